// to-bsv end to end with pictures from outside: broken files of every
// format, files that claim huge sizes, and the --max-pixels limit. A refusal
// is one line naming the file, exit code 2, and the output left as it was.
#include <gtest/gtest.h>

#include <functional>

#include "image/atomic_file.h"
#include "tools/image_tool_support.h"
#include "tools/picture_bytes.h"

namespace lum::image {
namespace {

using test::PictureFixture;
using test::RunImageTool;
using test::TempDir;

// Each call reads the file afresh and returns its own string, so a case may spoil its copy without
// touching the fixture.
std::string Fixture(const std::string& name) {
  return lum::test::ReadFile(PictureFixture(name));
}

// Where `tag` first appears in `bytes`, past `from`.
size_t Find(const std::string& bytes, const std::string& tag, size_t from = 0) {
  // A missing tag throws instead of returning npos, because the callers add offsets to the result:
  // npos + 8 would wrap round to 7 and quietly spoil a byte of the file header instead.
  const size_t at = bytes.find(tag, from);
  if (at == std::string::npos) throw std::logic_error("no " + tag + " in the fixture");
  return at;
}

// One way to break a good fixture. `what` becomes the end of the test's name, so it may hold only
// letters, digits and underscores.
struct Broken {
  const char* what;
  std::string file;  // written as in.<ext of file>
  std::function<std::string(std::string)> spoil;
};

// An odd length rounds down, so 101 bytes leave 50.
std::string FirstHalf(const std::string& bytes) {
  return bytes.substr(0, bytes.size() / 2);
}

// The output already there, the whole folder afterwards: in, out, nothing else.
void ExpectRefused(const test::RunResult& r, const TempDir& dir, const std::string& input) {
  // Everything here is an EXPECT, so one broken refusal reports its exit code, text and files
  // together.
  EXPECT_EQ(r.exit_code, 2);
  // With 0 as its start, rfind can match only at the beginning, so this asks whether the text
  // starts with the tool's name and the input's.
  EXPECT_EQ(r.stderr_text.rfind("luminota-image: " + input + ": ", 0), 0u) << r.stderr_text;
  // One newline in all, together with a newline as the last character below, means exactly one
  // complete line.
  EXPECT_EQ(std::count(r.stderr_text.begin(), r.stderr_text.end(), '\n'), 1) << r.stderr_text;
  EXPECT_EQ(r.stderr_text.back(), '\n');
  EXPECT_EQ(r.stdout_text, "");
  // The caller has to write "previous" to out.bsv before the run; an emptied, replaced or deleted
  // output fails here.
  EXPECT_EQ(lum::test::ReadFile(dir / "out.bsv"), "previous");
  // A default-made iterator is the end of the folder, so the distance is the number of entries. A
  // temporary file left behind by the refused conversion would make it 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

class BrokenPicture : public testing::TestWithParam<Broken> {};

TEST_P(BrokenPicture, IsOneLineNamingTheFile) {
  const Broken& c = GetParam();
  TempDir dir;
  // The extension follows the fixture, so picture-interlaced.png is tried as in.png and the
  // contents still match the name.
  const std::string input = "in" + std::filesystem::path(c.file).extension().string();
  lum::test::WriteFile(dir / input, c.spoil(Fixture(c.file)));
  lum::test::WriteFile(dir / "out.bsv", "previous");
  // The input is passed as a bare name, since the refusal is expected to repeat it in that form.
  ExpectRefused(RunImageTool({"to-bsv", input, "out.bsv", "--mode", "13"}, dir.path()), dir, input);
}

// The list holds only names and functions; a fixture is read and spoiled when its own test runs.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPicture,
    testing::Values(Broken{"png_truncated", "picture.png", FirstHalf},
                    Broken{"png_corrupt", "picture.png",
                           [](std::string b) {
                             // Four bytes of tag and four of data are skipped, so the change lands
                             // in the compressed data that the checksum covers. XOR with a value
                             // other than zero is sure to change the byte, which a fixed value
                             // would not be.
                             b.at(Find(b, "IDAT") + 8) ^= 0x55;  // the chunk's check fails
                             return b;
                           }},
                    Broken{"png_interlaced_truncated", "picture-interlaced.png", FirstHalf},
                    Broken{"jpeg_truncated", "picture.jpg", FirstHalf},
                    Broken{"jpeg_progressive_truncated", "picture-progressive.jpg", FirstHalf},
                    Broken{"jpeg_corrupt", "picture.jpg",
                           [](std::string b) {
                             // After the two marker bytes and the two length bytes of the frame
                             // header comes the sample precision, which is 8 in a baseline JPEG.
                             b.at(Find(b, "\xFF\xC0") + 4) = 13;  // 13-bit samples
                             return b;
                           }},
                    Broken{"jpeg_scan_cut_short", "picture.jpg",
                           [](const std::string& b) {
                             // The 40 bytes kept from the marker on hold the scan header, 14 bytes
                             // with three components, and a little coded data. The end marker is
                             // then put back, so the file closes properly and only the scan itself
                             // is too short.
                             const size_t scan = Find(b, "\xFF\xDA");
                             return b.substr(0, scan + 40) + "\xFF\xD9";
                           }},
                    Broken{"gif_truncated", "picture.gif", FirstHalf},
                    Broken{"gif_corrupt", "picture.gif",
                           [](std::string b) {
                             // The low three bits of byte 10 give the size of the global colour
                             // table: a value of 7 means 3 << 8 = 768 bytes. The fixture must have
                             // such a table for the next offset to be right.
                             const size_t table = 3 << ((b[10] & 7) + 1);
                             // The header and screen description take 13 bytes and the table
                             // follows, so this is the first byte of the first block: offset 781
                             // with a table of 768 bytes.
                             b.at(13 + table) = 'x';  // neither an extension nor a frame
                             return b;
                           }},
                    Broken{"webp_truncated", "picture.webp", FirstHalf},
                    Broken{"webp_corrupt", "picture.webp",
                           [](std::string b) {
                             // The tag and the chunk's length take four bytes each, so the
                             // signature is the first byte after them.
                             b.at(Find(b, "VP8L") + 8) = 0;  // not the lossless signature
                             return b;
                           }},
                    Broken{"webp_lossy_truncated", "picture-lossy.webp", FirstHalf},
                    Broken{"bmp_truncated", "picture.bmp", FirstHalf},
                    Broken{"bmp_corrupt", "picture.bmp",
                           [](std::string b) {
                             // The depth stands 14 bytes into the header that follows the 14-byte
                             // file header; 7 is not a depth that BMP has.
                             b.at(28) = 7;  // bits a pixel
                             return b;
                           }},
                    Broken{"bmp_palette_truncated", "picture-palette.bmp", FirstHalf},
                    Broken{"bmp_compressed", "picture-palette.bmp",
                           [](std::string b) {
                             // This is the low byte of the compression field. The pixels stay as
                             // they were, so the refusal has to come from the header's claim.
                             b.at(30) = 1;  // run-length coded
                             return b;
                           }}),
    [](const auto& info) { return std::string(info.param.what); });

// A small file with a large claim. `message` is the text after the input's name, without the line
// end.
struct Bomb {
  const char* what;
  const char* input;
  std::string bytes;
  std::string message;
};

// The release build keeps a refusal within this; the sanitizers' own memory
// is counted too, so there the bound is wider.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostRssKb = 400 << 10;
#else
// In kilobytes, 102400 or 100 MiB. A claim of 23000 x 23000 is 529 million pixels, so even one
// byte for each would break the bound: the refusal must come before memory is taken for the
// picture.
constexpr long kMostRssKb = 100 << 10;
#endif

class Bombs : public testing::TestWithParam<Bomb> {};

TEST_P(Bombs, AreRefusedWithLittleMemory) {
  const Bomb& c = GetParam();
  TempDir dir;
  lum::test::WriteFile(dir / c.input, c.bytes);
  lum::test::WriteFile(dir / "out.bsv", "previous");
  // The measured run gives the usual result in `run` and the peak memory beside it.
  const auto r =
      test::RunImageToolMeasured({"to-bsv", c.input, "out.bsv", "--mode", "13"}, dir.path());
  ExpectRefused(r.run, dir, c.input);
  // ExpectRefused checks only how the line starts; this pins the whole of it, so a refusal for
  // another reason fails.
  EXPECT_EQ(r.run.stderr_text, "luminota-image: " + std::string(c.input) + ": " + c.message + "\n");
  EXPECT_LT(r.peak_rss_kb, kMostRssKb);
}

// Starts with a space because each case puts its own "W x H pixels" in front.
const std::string kOverLimit = " is more than the limit of 64000000 pixels (--max-pixels)";

// The sides all stay below 32768, so the pixel limit answers and not the limit on a side.
// gif_frame has a 2 x 2 screen with a huge frame, so the frame needs its own check. bmp_short
// claims 8000 x 8000 = 64000000 pixels, exactly the limit and so allowed; the short file must then
// be noticed before the pixels' memory is taken.
INSTANTIATE_TEST_SUITE_P(
    Claims, Bombs,
    testing::Values(
        Bomb{"gif", "x.gif", test::ClaimedGif(23000, 23000, 23000, 23000),
             "23000 x 23000 pixels" + kOverLimit},
        Bomb{"gif_frame", "x.gif", test::ClaimedGif(2, 2, 23000, 23000),
             "23000 x 23000 pixels" + kOverLimit},
        Bomb{"bmp", "x.bmp", test::ClaimedBmp(30000, 30000, 32 << 10),
             "30000 x 30000 pixels" + kOverLimit},
        Bomb{"bmp_short", "x.bmp", test::ClaimedBmp(8000, 8000, 32 << 10),
             "broken BMP picture (the file ends early)"},
        Bomb{"png", "x.png", test::ClaimedPng(30000, 30000), "30000 x 30000 pixels" + kOverLimit},
        Bomb{"jpeg", "x.jpg", test::ClaimedJpeg(20000, 20000), "20000 x 20000 pixels" + kOverLimit},
        Bomb{"webp", "x.webp", test::ClaimedWebp(16000, 16000),
             "16000 x 16000 pixels" + kOverLimit}),
    [](const auto& info) { return std::string(info.param.what); });

// `extra` holds the arguments under test and `stderr_text` the whole expected text, empty on
// success.
struct Limit {
  const char* what;
  std::string input;
  std::string bytes;
  std::vector<std::string> extra;
  int exit_code;
  std::string stderr_text;
};

class MaxPixels : public testing::TestWithParam<Limit> {};

TEST_P(MaxPixels, MovesTheLimit) {
  const Limit& c = GetParam();
  TempDir dir;
  lum::test::WriteFile(dir / c.input, c.bytes);
  std::vector<std::string> args = {"to-bsv", c.input, "out.bsv", "--mode", "13"};
  // The extra arguments go last, after the files and the mode, so the option is also read from
  // behind the file names.
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  const auto r = RunImageTool(args, dir.path());
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(r.stderr_text, c.stderr_text);
  // No output is written beforehand, so the file may exist only after a success.
  EXPECT_EQ(std::filesystem::exists(dir / "out.bsv"), c.exit_code == 0);
}

// Read once as the program starts and shared by the cases that need a good picture.
const std::string kPicture = Fixture("picture.png");  // 24 x 16 = 384 pixels
// 81000000 pixels are over the default limit, and the file is far too short for them, so either
// refusal can be drawn from the same bytes.
const std::string kTruncated81M = test::ClaimedBmp(9000, 9000, 1000);
// The case adds the argument as typed and the line end. The upper bound equals 32768 x 32768, the
// largest picture the limit on a side leaves.
const std::string kNotANumber =
    "luminota-image: --max-pixels needs a whole number from 1 to 1073741824, not ";

// A count equal to the limit passes: 384 converts and 383 refuses. In the same way 81000000 lets
// the large BMP through to the next check, where its length fails. side_stays has only 80000
// pixels, yet one side is too long at any limit. The big.bmp case asks for 16777225 bytes, one
// more than its message allows.
INSTANTIATE_TEST_SUITE_P(
    Limits, MaxPixels,
    testing::Values(
        Limit{"just_enough", "p.png", kPicture, {"--max-pixels", "384"}, 0, ""},
        Limit{"one_short",
              "p.png",
              kPicture,
              {"--max-pixels=383"},
              2,
              "luminota-image: p.png: 24 x 16 pixels is more than the limit of 383 pixels "
              "(--max-pixels)\n"},
        Limit{"default_refuses",
              "b.bmp",
              kTruncated81M,
              {},
              2,
              "luminota-image: b.bmp: 9000 x 9000 pixels" + kOverLimit + "\n"},
        Limit{"raised_reads_on",
              "b.bmp",
              kTruncated81M,
              {"--max-pixels", "81000000"},
              2,
              "luminota-image: b.bmp: broken BMP picture (the file ends early)\n"},
        Limit{"side_stays",
              "w.gif",
              test::ClaimedGif(40000, 2, 1, 1),
              {"--max-pixels", "1073741824"},
              2,
              "luminota-image: w.gif: 40000 x 2 pixels is more than 32768 on a side\n"},
        Limit{"file_larger_than_any_such_picture",
              "big.bmp",
              test::ClaimedBmp(1, 1, (16u << 20) + 9),
              {"--max-pixels", "1"},
              2,
              "luminota-image: big.bmp: more than 16777224 bytes, more than a picture of at "
              "most 1 pixels needs (--max-pixels)\n"},
        Limit{"zero", "p.png", kPicture, {"--max-pixels", "0"}, 2, kNotANumber + "0\n"},
        Limit{"negative", "p.png", kPicture, {"--max-pixels", "-5"}, 2, kNotANumber + "-5\n"},
        Limit{"words", "p.png", kPicture, {"--max-pixels", "many"}, 2, kNotANumber + "many\n"},
        Limit{"too_many",
              "p.png",
              kPicture,
              {"--max-pixels=1073741825"},
              2,
              kNotANumber + "1073741825\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MaxPixelsHelp, NamesTheOptionAndItsDefault) {
  TempDir dir;
  const auto help = RunImageTool({"--help"}, dir.path());
  EXPECT_NE(help.stdout_text.find("[--max-pixels N]"), std::string::npos);
  // The line break and its indent are part of the expected text, so wrapping the help differently
  // fails here.
  EXPECT_NE(help.stdout_text.find("--max-pixels pixels (default 64000000) or more than 32768 on a\n"
                                  "        side is refused"),
            std::string::npos);
}

// Every format of the same picture makes the same input picture.
TEST(PictureFormats, LosslessOnesMakeTheSameInputPicture) {
  TempDir dir;
  // Converts one fixture and returns the bytes made. The checks inside are EXPECTs because an
  // ASSERT cannot be used in a function that returns a value.
  const auto convert = [&](const std::string& name) {
    lum::test::WriteFile(dir / name, Fixture(name));
    // The full name stays in the output's name, so picture.png and picture.gif do not write to the
    // same file.
    const auto r = RunImageTool({"to-bsv", name, name + ".bsv", "--mode", "13"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    // 64007 is a header of 7 bytes and 320 x 200 pixels of one byte each.
    EXPECT_EQ(r.stdout_text, name + ".bsv: mode 13, 320 x 200 pixels, 64007 bytes\n");
    return lum::test::ReadFile(dir / (name + ".bsv"));
  };
  const std::string from_png = convert("picture.png");
  // These are compared byte for byte with the plain PNG's result, so neither row order, palette
  // nor interlacing may show.
  for (const char* name : {"picture-interlaced.png", "picture-palette.png", "picture-16bit.png",
                           "picture.gif", "picture-interlaced.gif", "picture.webp", "picture.bmp",
                           "picture-palette.bmp", "picture-masks.bmp"}) {
    EXPECT_EQ(convert(name), from_png) << name;
  }
  // Lossy coding, CMYK and grey change the colours, so only a complete picture of the same size is
  // asked for.
  for (const char* name : {"picture.jpg", "picture-progressive.jpg", "picture-cmyk.jpg",
                           "picture-lossy.webp", "picture-gray.png"}) {
    EXPECT_EQ(convert(name).size(), from_png.size()) << name;
  }
}

}  // namespace
}  // namespace lum::image
