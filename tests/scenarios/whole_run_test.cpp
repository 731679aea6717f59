// Whole runs of the program on the headless machine, from the first key to
// the exit code: transcript, tone log, WAV, snapshots and the .TON copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/png_reader.h"
#include "support/case_name.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunLuminota;
using test::TempDir;

// The answers of a run: the mode, then the seven questions; then the key
// waits of steps 16 and 18, the walk, and the four keys after it (step 20,
// two in the closing sequence, the exit prompt) long after the melody.
std::string Script(int mode, const std::string& letters, int silence = 0) {
  std::string s = std::to_string(mode) + "\n" + "k" /* step 7 */ + "k" /* step 11 */ +
                  std::to_string(silence) + "\n";
  for (const char c : letters) s += std::string(1, c) + "\n";
  s += "kk{wait 3000}abcd";
  return s;
}

struct Outputs {
  int exit_code = -1;
  std::string stderr_text, transcript, tone_log, wav, copy, picture;
  std::vector<std::string> snapshots;
};

Outputs RunWhole(const TempDir& dir, const std::string& keys) {
  const auto out = dir / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  const auto r =
      RunLuminota({"--headless", "--type", keys, "--transcript", (out / "t.txt").string(),
                   "--tone-log", (out / "tones.csv").string(), "--wav", (out / "out.wav").string(),
                   "--sample-rate", "8000", "--snapshot-dir", (out / "shots").string()},
                  dir.path());
  Outputs o;
  o.exit_code = r.exit_code;
  o.stderr_text = r.stderr_text;
  o.transcript = ReadFile(out / "t.txt");
  o.tone_log = ReadFile(out / "tones.csv");
  o.wav = ReadFile(out / "out.wav");
  if (fs::exists(dir / "LUMINOTA.TON")) o.copy = ReadFile(dir / "LUMINOTA.TON");
  std::vector<fs::path> shots;
  for (const auto& e : fs::directory_iterator(out / "shots")) shots.push_back(e.path());
  std::sort(shots.begin(), shots.end());
  for (const auto& p : shots) o.snapshots.push_back(ReadFile(p));
  return o;
}

// Colour numbers of a full-screen block as saved in a .TON file, read with
// the packing of `mode` (1: 2 bits, 13: 8 bits, else 1 bit in one plane).
int BlockPixel(const std::string& file, int mode, int x, int y) {
  const auto* b = reinterpret_cast<const unsigned char*>(file.data()) + 7;
  const int bits = mode == 13 ? 8 : mode == 1 ? 2 : 1;
  const int word0 = b[0] | b[1] << 8;
  const int row_bytes = (word0 + 7) / 8;
  const int bit = x * bits;
  const unsigned char byte = b[4 + y * row_bytes + bit / 8];
  return (byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
}

class WholeRun : public ::testing::TestWithParam<int> {};

TEST_P(WholeRun, PlaysToTheEndAndRepeatsByteForByte) {
  const int mode = GetParam();
  const int w = test::ModeWidthPx(mode), h = test::ModeHeightPx(mode);
  // Few colours with small steps keep the melody short.
  const int colours = mode == 2 || mode == 11 ? 2 : 4;
  auto colour = [&](int x, int y) { return ((x / 5) * 3 + (y / 7) * 5) % colours; };
  TempDir dir;
  test::WriteFile(dir / "luminota.bsv", test::MakeInputPicture(mode, colour));

  const Outputs first = RunWhole(dir, Script(mode, "ASARRS"));
  ASSERT_EQ(first.exit_code, 0) << first.stderr_text;
  EXPECT_NE(first.transcript.find("\"trasformerò l'immagine in SUONI!\""), std::string::npos);
  EXPECT_NE(first.transcript.find("STOP nel riga 8888 del modulo LUMINOTA"), std::string::npos);
  // Every tile called PlayTone once, every tile row rested once.
  const int tiles = ((w + 7) / 8) * ((h + 9) / 10);
  const int rows = (h + 9) / 10;
  EXPECT_EQ(std::count(first.tone_log.begin(), first.tone_log.end(), '\n'),
            1 /* header */ + 1 /* silence */ + tiles + rows);
  // The copy after the walk holds the partners of the picture's colours.
  ASSERT_EQ(first.copy.size(), 7u + (mode == 13 ? 64004u : mode == 11 ? 38404u : 16004u));
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 3, h / 2}}) {
    EXPECT_EQ(BlockPixel(first.copy, mode, x, y), colour(x, y) ^ 1) << x << "," << y;
  }
  EXPECT_GE(first.snapshots.size(), 10u);
  EXPECT_GT(first.wav.size(), 44u);

  const Outputs second = RunWhole(dir, Script(mode, "ASARRS"));
  EXPECT_EQ(second.transcript, first.transcript);
  EXPECT_EQ(second.tone_log, first.tone_log);
  EXPECT_EQ(second.wav, first.wav);
  EXPECT_EQ(second.copy, first.copy);
  EXPECT_EQ(second.snapshots, first.snapshots);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeRun, ::testing::Values(1, 2, 11, 13), [](const auto& info) {
  return test::CaseName(info.index, "Mode", info.param);
});

TEST(WholeRunEnd, TheEndKeyInTheFirstTileRowKeepsThePictureFromBeforeTheWalk) {
  TempDir dir;
  auto colour = [](int x, int y) { return (x + y) % 256; };
  test::WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, colour));
  // "/" is seen by the poll of the first tile; two keys for the closing
  // sequence, a third for the exit prompt.
  const auto r = RunLuminota({"--headless", "--type", "13\nkk0\nA\nS\nA\nR\nR\nS\nkk/xyz",
                              "--transcript", (dir / "t.txt").string()},
                             dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string copy = ReadFile(dir / "LUMINOTA.TON");
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 5}, std::pair{319, 199}}) {
    EXPECT_EQ(BlockPixel(copy, 13, x, y), colour(x, y)) << x << "," << y;
  }
  const std::string t = ReadFile(dir / "t.txt");
  EXPECT_NE(t.find("STOP nel riga 8888"), std::string::npos);
}

TEST(WholeRunEnd, FourKeysAfterTheWalkAreNeeded) {
  TempDir dir;
  test::WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int, int) { return 0; }));
  const std::string walk = "13\nkk0\nA\nS\nA\nR\nR\nS\nkk{wait 3000}";
  EXPECT_EQ(RunLuminota({"--headless", "--type", walk + "abc"}, dir.path()).exit_code, 3);
  EXPECT_EQ(RunLuminota({"--headless", "--type", walk + "abcd"}, dir.path()).exit_code, 0);
}

TEST(WholeRunEnd, AMissingPictureIsReportedAfterTheModeIsSet) {
  TempDir dir;
  const auto r = RunLuminota({"--headless", "--type", "13\nkk", "--transcript",
                              (dir / "t.txt").string(), "--snapshot-dir", (dir / "s").string()},
                             dir.path());
  EXPECT_EQ(r.exit_code, 4);  // an error's report
  EXPECT_EQ(r.stderr_text.substr(0, 46), "luminota: File non trovato nel riga 0 del modu");
  const std::string t = ReadFile(dir / "t.txt");
  const std::string waited = "\"ma, solo alla fine, scambier\xC3\xB2 i COLORI pari/dispari.\"\n";
  const std::string report =
      "\nFile non trovato nel riga 0 del modulo LUMINOTA all'indirizzo 1B4C:00B0\n"
      "\nPremere un tasto per tornare al sistema\n";
  const size_t at = t.find(waited);
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_EQ(t.substr(at + waited.size()), report);
  // The mode was set before the load failed: the exit prompt waits on it.
  const auto prompt = test::ReadIndexedPng(dir / "s" / "0003-key.png");
  EXPECT_EQ(prompt.width_px, 320);
  EXPECT_EQ(prompt.height_px, 200);
  EXPECT_FALSE(fs::exists(dir / "LUMINOTA.TON"));
}

TEST(WholeRunEnd, ModeZeroIsRefusedByTheFirstCapture) {
  TempDir dir;
  test::WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int, int) { return 1; }));
  const auto r = RunLuminota({"--headless", "--type", "0\nkk"}, dir.path());
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_NE(r.stderr_text.find("Chiamata di funzione non lecita nel riga 0"), std::string::npos);
}

}  // namespace
}  // namespace lum
