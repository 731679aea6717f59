#pragma once
// Numbered run-time errors and the conditions that end the program whatever
// the error trap says.
#include <exception>
#include <string>

#include "runtime/errors/error_number.h"

namespace lum {

// A numbered error. Trappable: once the trap is armed the failing
// statement is abandoned and the program goes on.
class RunTimeError : public std::exception {
 public:
  explicit RunTimeError(ErrorNumber number) : number_(number) {}
  ErrorNumber number() const { return number_; }
  const char* what() const noexcept override { return "run-time error"; }

 private:
  ErrorNumber number_;
};

[[noreturn]] void RaiseError(ErrorNumber number);

// The conditions below are never trapped. They are not std::exceptions so
// that no catch-all of the program can swallow them by accident.

// StopProgram: the report says "STOP".
struct ProgramStop {};

// Ctrl+C or Ctrl+Break in a line entry; "*Interruzione*" is already written.
struct ProgramInterrupted {};

// Exhausted or damaged internal storage: ends with its own text (CP437).
struct FatalCondition {
  std::string text;
};

}  // namespace lum
