#pragma once
// What each mode can carry in a loaded picture, told for the user.
#include <string>

namespace lum::image {

// One line per supported mode: resolution and the loadable colours.
std::string DescribeModes();
// "0 black, 15 white" and the like; the 256-colour palette in short.
std::string DescribeColours(int mode);

}  // namespace lum::image
