// The bundled example as the build makes it, played by each of its key
// scripts on the headless machine from the banner to the exit prompt.
#include <gtest/gtest.h>

#include "image/atomic_file.h"
#include "image/memory_image_bytes.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

const std::filesystem::path kBuiltPicture =
    std::filesystem::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv";

TEST(Example, TheBuildMakesAModeThirteenInputPicture) {
  const MemoryImage image = ParseMemoryImage(ReadWholeFile(kBuiltPicture), "luminota.bsv");
  EXPECT_EQ(image.segment, 0xA000);
  EXPECT_EQ(image.offset, 0);
  EXPECT_EQ(image.data.size(), 64'000u);
  // Drawn in the sixteen standard colours, the lowest colour numbers.
  for (size_t i = 0; i < image.data.size(); ++i) ASSERT_LT(image.data[i], 16) << i;
}

class KeyScript : public testing::TestWithParam<std::string> {};

TEST_P(KeyScript, PlaysThePictureToTheEnd) {
  test::TempDir dir;
  std::filesystem::copy_file(kBuiltPicture, dir / "luminota.bsv");
  const auto keys =
      std::filesystem::path(LUMINOTA_SOURCE_DIR) / "examples" / (GetParam() + ".keys");
  const auto r = lum::test::RunLuminota(
      {"--headless", "--keys", keys.string(), "--dir", dir.path().string(), "--tone-log",
       (dir / "tones.csv").string(), "--transcript", (dir / "screen.txt").string()},
      dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string screen = lum::test::ReadFile(dir / "screen.txt");
  EXPECT_NE(screen.find("Schermo N° (1..2, 7..11, 13): 13"), std::string::npos);
  EXPECT_NE(screen.find("STOP nel riga 8888 del modulo LUMINOTA"), std::string::npos);
  const std::string tones = lum::test::ReadFile(dir / "tones.csv");
  EXPECT_GT(std::count(tones.begin(), tones.end(), '\n'), 10);
  EXPECT_EQ(std::filesystem::file_size(dir / "LUMINOTA.TON"), 64'011u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeyScript, testing::Values("tour", "columns", "quick"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lum::image
