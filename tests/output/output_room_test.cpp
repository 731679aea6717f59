// Room inserted at an output's start, on a file system that inserts ranges
// itself and on one that does not (tmpfs), into a new file and into the
// temporary file that replaces an old one; a pipe takes none.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "output/output_file.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

TEST(OutputFile, RoomInsertedAtTheStartMovesEveryByteOn) {
  test::TempDir disk;
  std::string bytes(3 * 1024 * 1024 + 5, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  // tmpfs inserts no ranges; mounted where we may.
  const fs::path tmpfs = disk / "tmpfs";
  fs::create_directories(tmpfs);
  const bool mounted = ::mount("tmpfs", tmpfs.c_str(), "tmpfs", 0, "size=16m") == 0;
  for (const fs::path& folder : {disk.path(), tmpfs}) {
    for (const bool replacing : {false, true}) {
      const fs::path name = folder / ("room-" + std::to_string(getpid()) + ".bin");
      if (replacing) test::WriteFile(name, "old");
      {
        OutputFile out(name.string());
        out.Write(bytes.data(), bytes.size());
        ASSERT_TRUE(out.InsertAtStart(8192)) << name << ": " << out.failure().line();
        out.WriteAt(0, "head", 4);
        out.Finish();
        EXPECT_FALSE(out.failed()) << out.failure().line();
      }
      const std::string got = test::ReadFile(name);
      fs::remove(name);
      ASSERT_EQ(got.size(), bytes.size() + 8192) << name;
      EXPECT_EQ(got.substr(0, 4), "head");
      EXPECT_TRUE(got.substr(4, 8188) == std::string(8188, '\0')) << name;
      EXPECT_TRUE(got.substr(8192) == bytes) << name << (replacing ? " replacing" : " new");
    }
  }
  if (mounted) ::umount2(tmpfs.c_str(), MNT_DETACH);
  OutputFile null("/dev/null");
  null.Write("x", 1);
  EXPECT_FALSE(null.InsertAtStart(4096));
  EXPECT_FALSE(null.failed());
}

}  // namespace
}  // namespace lum
