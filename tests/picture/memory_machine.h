#pragma once
// The part of the machine that loads and saves need: a screen, the picture
// array and the memory they are reached through, with a drive root of its own.
#include <gtest/gtest.h>

#include <functional>

#include "picture/memory_space.h"
#include "picture/picture_array.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"
#include "runtime/errors/raise.h"
#include "support/test_support.h"

namespace lum::test {

struct MemoryMachine {
  TempDir dir;
  ProgramEnding ending;
  Display display{AdapterProfile{}, ending};
  PictureArray array;
  MemorySpace memory{array, display};

  MemoryMachine() { array.Create(); }
  const std::filesystem::path& root() const { return dir.path(); }
};

// The number of the RunTimeError that `body` raises; 0 when it raises none.
inline int ErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const RunTimeError& e) {
    return static_cast<int>(e.number());
  }
  return 0;
}

}  // namespace lum::test
