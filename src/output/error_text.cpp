#include "output/error_text.h"

#include <cstring>

namespace lum {

namespace {

// strerror_r comes in two shapes: the GNU one returns the text, the POSIX
// one returns 0 and fills the buffer.
[[maybe_unused]] const char* TextOf(const char* text, const char*) noexcept {
  return text;
}
[[maybe_unused]] const char* TextOf(int result, const char* buffer) noexcept {
  return result == 0 ? buffer : "Unknown error";
}

}  // namespace

const char* ErrorText(int error, char* buffer, size_t size) noexcept {
  buffer[0] = '\0';
  return TextOf(::strerror_r(error, buffer, size), buffer);
}

std::string ErrorText(int error) {
  char buffer[256];
  return ErrorText(error, buffer, sizeof buffer);
}

}  // namespace lum
