#pragma once
// What each mode can carry in a loaded picture, told for the user.
#include <string>

#include "runtime/display/adapter_profile.h"

namespace lum::image {

// One line per supported mode the adapter offers: resolution and the
// loadable colours.
std::string DescribeModes(const AdapterProfile& adapter = {});
// "0 black, 15 white" and the like; the 256-colour palette in short.
std::string DescribeColours(int mode, const AdapterProfile& adapter = {});

}  // namespace lum::image
