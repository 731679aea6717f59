#pragma once
// Reading a number from a finished line entry.
#include "base/cp437.h"
#include "runtime/errors/error_number.h"
#include "runtime/numeric/real.h"

namespace lum {

struct EntryReading {
  enum Kind { kAccepted, kRefused, kFailed };
  Kind kind = kRefused;
  ErrorNumber error{};  // kFailed: kOverflow (beyond a single) or kTypeMismatch (type mark)
};

struct NumberReading : EntryReading {
  Single value = 0;
};

//   blanks, then &H hex / &O octal / & octal     (a whole number)
//            or [sign] digits [. digits] [E|D [sign] digits]  (blanks ignored)
//   then one optional type mark ! # % &, then only blanks.
NumberReading ReadNumberEntry(const Bytes& entry);

}  // namespace lum
