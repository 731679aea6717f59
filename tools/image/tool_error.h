#pragma once
// A failure of the converter: one line for stderr, exit code 2.
#include <stdexcept>

namespace lum::image {

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lum::image
