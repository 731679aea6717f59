#pragma once
// Numbered run-time errors and the conditions that end the program whatever
// the error trap says.
#include <exception>
#include <string>

namespace lum {

// A numbered error (1..255). Trappable: once the trap is armed the failing
// statement is abandoned and the program goes on.
class RunTimeError : public std::exception {
 public:
  explicit RunTimeError(int number) : number_(number) {}
  int number() const { return number_; }
  const char* what() const noexcept override { return "run-time error"; }

 private:
  int number_;
};

[[noreturn]] void RaiseError(int number);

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
