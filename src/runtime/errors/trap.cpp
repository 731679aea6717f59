/*
 * Formats a location as fixed-width hex text, nine characters plus the terminator.
 */
#include "runtime/errors/trap.h"

namespace lum {

std::string FormatLocation(Location location) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", location.segment, location.offset);
  return text;
}

}  // namespace lum
