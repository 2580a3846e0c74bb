#pragma once

namespace hv {

struct StartupEnvironment;

// The price list "Einzel Preis", the article group selection, and in the order
// window the manual list ("Ware einnahmen") and the choice of a line's article.
void wireManualSearch(StartupEnvironment& env);

} // namespace hv
