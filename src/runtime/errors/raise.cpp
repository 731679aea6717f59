/*
 * Throws a numbered error as a RunTimeError; the call never returns.
 */
#include "runtime/errors/raise.h"

namespace lum {

void RaiseError(ErrorNumber number) {
  throw RunTimeError(number);
}

}  // namespace lum
