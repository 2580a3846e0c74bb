/*
 * Passes the command line to runApplication and exits with its result.
 */
#include "shell/gui/Application.h"

int main(int argc, char** argv) { return hv::runApplication(argc, argv); }
