#pragma once
// The program-wide error trap, the label numbers and the location of the
// statement that is running.
//
// The program runs as a sequence of statements. Each statement names its
// location; a numbered error raised inside it abandons the rest of the
// statement. Before the trap is armed the error goes on to end the program;
// once armed, the program carries on with its next statement. Conditions that
// are not RunTimeErrors (the stop, an interruption, a host shutdown) always
// pass through.
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/errors/raise.h"

namespace lum {

struct Location {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// "XXXX:XXXX", upper-case hexadecimal.
std::string FormatLocation(Location location);

class ErrorTrap {
 public:
  static constexpr uint16_t kCodeSegment = 0x1B4C;

  void Arm() { armed_ = true; }
  bool armed() const { return armed_; }

  void SetLabel(uint16_t label) { label_ = label; }
  uint16_t label() const { return label_; }

  // The statement running now, as reported when it fails.
  Location location() const { return {kCodeSegment, offset_}; }

  // Runs one statement at `offset`. Returns true when it ran to its end,
  // false when a trapped error abandoned it.
  template <class Body>
  bool Statement(uint16_t offset, Body&& body) {
    offset_ = offset;
    try {
      body();
      return true;
    } catch (const RunTimeError&) {
      if (!armed_) throw;
      return false;
    }
  }

 private:
  bool armed_ = false;
  uint16_t label_ = 0;
  uint16_t offset_ = 0;
};

}  // namespace lum
