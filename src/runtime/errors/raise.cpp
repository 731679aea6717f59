#include "runtime/errors/raise.h"

namespace lum {

void RaiseError(int number) {
  throw RunTimeError(number);
}

}  // namespace lum
