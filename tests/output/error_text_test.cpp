// The system's words for an errno value, on any thread at once.
#include "output/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace lum {
namespace {

struct Known {
  int error;
  const char* text;
};
constexpr Known kKnown[] = {
    {ENOSPC, "No space left on device"},
    {EACCES, "Permission denied"},
    {ENOENT, "No such file or directory"},
    {EISDIR, "Is a directory"},
};

TEST(ErrorText, SaysTheSystemsWordsForAnError) {
  for (const Known& k : kKnown) {
    EXPECT_EQ(ErrorText(k.error), k.text);
    char buffer[64];
    // The longest text in the table has 25 characters, so 64 bytes hold each one whole with its
    // terminator.
    EXPECT_STREQ(ErrorText(k.error, buffer, sizeof buffer), k.text);
  }
}

TEST(ErrorText, AnUnknownNumberIsCutToTheBuffer) {
  EXPECT_NE(ErrorText(12345), "");
  char buffer[8];
  const char* text = ErrorText(12345, buffer, sizeof buffer);
  EXPECT_GT(std::strlen(text), 0u);
  // Strictly less leaves room for the terminator: at most 7 characters in the 8 bytes.
  EXPECT_LT(std::strlen(text), sizeof buffer);
}

// Each thread asks for its own error over and over: no thread sees another's.
TEST(ErrorText, ThreadsAskingAtOnceEachGetTheirOwnText) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(std::size(kKnown), 0);
  for (size_t t = 0; t < std::size(kKnown); ++t) {
    // The loop goes on changing t while the threads run, so each takes a copy; each counts only in
    // its own element of wrong, which needs no lock.
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 2000; ++i) {
        if (ErrorText(kKnown[t].error) != kKnown[t].text) ++wrong[t];
        // Numbers differ by thread too: thread 2 expects "Unknown error 1002".
        if (ErrorText(1000 + static_cast<int>(t)) != "Unknown error " + std::to_string(1000 + t))
          ++wrong[t];
      }
    });
  }
  // The counts may be read only once every thread has ended.
  for (auto& thread : threads) thread.join();
  for (size_t t = 0; t < std::size(kKnown); ++t) EXPECT_EQ(wrong[t], 0) << kKnown[t].text;
}

}  // namespace
}  // namespace lum
