#pragma once

namespace hv {

class Prompter;

// First start of an installed program: no data set is configured yet. Offers
// to create one (with the demo data or empty) in the per-user data folder.
// True when a data set now exists and the start can go on.
bool offerFirstDataSet(Prompter& prompter);

} // namespace hv
