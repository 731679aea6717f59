#pragma once
// Reading a number from a finished line entry.
#include "host/cp437.h"
#include "runtime/numeric/real.h"

namespace lum {

struct EntryReading {
  enum Kind { kAccepted, kRefused, kFailed };
  Kind kind = kRefused;
  int error = 0;  // kFailed: 6 (beyond single precision) or 13 (type mark)
};

struct NumberReading : EntryReading {
  Single value = 0;
};

//   blanks, then &H hex / &O octal / & octal     (a whole number)
//            or [sign] digits [. digits] [E|D [sign] digits]  (blanks ignored)
//   then one optional type mark ! # % &, then only blanks.
NumberReading ReadNumberEntry(const Bytes& entry);

}  // namespace lum
