#pragma once
// What a poll of the keyboard makes of one buffered key: one byte for an
// ordinary key, 0 and the scan code for the special keys the program may
// see, nothing for the keys that are taken out and dropped.
#include "base/cp437.h"
#include "host/key.h"

namespace lum {

// "" for a dropped key (Ctrl+Break, Ctrl+Up, Alt+Enter, ...).
Bytes PolledBytes(Key key);

}  // namespace lum
