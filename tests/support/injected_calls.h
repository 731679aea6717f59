#pragma once
// Swaps the table of file calls for one test (to make a disk fill up, a
// flush or a rename fail) and puts the old one back.
#include "output/file_calls.h"

namespace lum::test {

class InjectedCalls {
 public:
  explicit InjectedCalls(FileCalls calls) : saved_(CurrentFileCalls()) {
    CurrentFileCalls() = calls;
  }
  ~InjectedCalls() { CurrentFileCalls() = saved_; }
  InjectedCalls(const InjectedCalls&) = delete;
  InjectedCalls& operator=(const InjectedCalls&) = delete;

 private:
  FileCalls saved_;
};

}  // namespace lum::test
