#pragma once
// Reading a text from a finished line entry.
#include "base/cp437.h"
#include "runtime/console/number_entry.h"

namespace lum {

struct TextReading : EntryReading {
  Bytes value;
};

//   blanks, then "quoted text" [blanks]   (everything between the quotes)
//             or text up to the end      (trailing blanks removed; no comma)
TextReading ReadTextEntry(const Bytes& entry);

}  // namespace lum
