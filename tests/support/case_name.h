#pragma once
// A parameterised case's name from what it is: its place in the table, then
// the words of its row, so that a name is the same in every build and says
// which row failed. gtest takes only letters, digits and '_' in a name.
#include <cctype>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

namespace lum::test {

inline std::string CaseName(size_t index, std::string_view what) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (const char c : what) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

// The words of a row made of several values, each as a stream prints it.
template <typename... Parts>
std::string CaseName(size_t index, const Parts&... parts) {
  std::ostringstream words;
  ((words << parts << ' '), ...);
  return CaseName(index, std::string_view(words.str()));
}

}  // namespace lum::test
