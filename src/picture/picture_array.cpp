/*
 * Allocates the zero-filled picture array once and turns a second call or exhausted memory into
 * the program's numbered errors.
 */
#include "picture/picture_array.h"

#include <new>

#include "runtime/errors/raise.h"

namespace lum {

void PictureArray::Create() {
  if (bytes_) RaiseError(ErrorNumber::kDuplicateDefinition);
  try {
    bytes_ = std::make_unique<std::array<uint8_t, kBytes>>();  // zero in every byte
  } catch (const std::bad_alloc&) {
    RaiseError(ErrorNumber::kOutOfMemory);
  }
}

}  // namespace lum
