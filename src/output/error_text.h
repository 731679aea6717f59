#pragma once
// The system's words for an errno value ("No space left on device"). The
// C library's own strerror() may hand every thread one shared buffer; the
// timer and audio threads report failures too, so these fill the caller's.
#include <cstddef>
#include <string>

namespace lum {

std::string ErrorText(int error);

// The same without allocating (the path of a full memory): the text, in
// `buffer` of `size` bytes or in the library's constant storage.
const char* ErrorText(int error, char* buffer, size_t size) noexcept;

}  // namespace lum
