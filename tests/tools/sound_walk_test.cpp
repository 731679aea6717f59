// The project's photograph-like pictures (tests/tools/data/photos) walked
// on the headless machine with luminota-render's default answers, prepared
// for the look and for sound side by side: the sound preparation's walks
// are minutes long, play many pitches in short notes that seldom repeat,
// and keep the picture about as close to the photograph as the look does.
#include <gtest/gtest.h>

#include "image/atomic_file.h"
#include "image/display_memory.h"
#include "image/memory_image_bytes.h"
#include "image/mode_picture.h"
#include "image/picture_reader.h"
#include "image/sound_figures.h"
#include "render/render_options.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

namespace fs = std::filesystem;

const fs::path kPhotos = fs::path(LUMINOTA_SOURCE_DIR) / "tests" / "tools" / "data" / "photos";

struct Walk {
  WalkFigures figures;
  double delta_e = 0;
};

Walk Play(const RgbImage& photo, Preparation preparation, int mode) {
  test::TempDir dir;
  const render::RenderOptions defaults;
  const IndexedPicture picture =
      MakeModePicture(photo, mode, defaults.fit, defaults.dither, preparation);
  WriteFileAtomically(dir / "luminota.bsv", PackMemoryImage(EncodeDisplayMemory(picture)));
  render::Answers answers = defaults.answers;
  answers.mode = mode;
  lum::test::WriteFile(dir / "answers.keys", render::AnswerKeys(answers));
  const auto r = lum::test::RunLuminota(
      {"--headless", "--quiet", "--dir", dir.path().string(), "--keys",
       (dir / "answers.keys").string(), "--tone-log", (dir / "tones.csv").string()},
      dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  Walk walk;
  walk.figures = FiguresOfToneLog(lum::test::ReadFile(dir / "tones.csv"));
  walk.delta_e = BlurredDeltaE(photo, defaults.fit, picture);
  return walk;
}

std::string Describe(const char* what, const Walk& w) {
  const WalkFigures& f = w.figures;
  return std::string(what) + ": " + std::to_string(f.minutes) + " min, " +
         std::to_string(f.pitches) + " pitches, median " + std::to_string(f.median_s) +
         " s, longest " + std::to_string(f.longest_s) + " s, " +
         std::to_string(100 * f.repeat_share) + " % repeats, dE " + std::to_string(w.delta_e);
}

struct Photo {
  const char* file;
  size_t least_pitches;
};

class SoundWalk : public testing::TestWithParam<Photo> {};

TEST_P(SoundWalk, InItsOwnModeAMelodyOfMinutesThatStillLooksLikeThePhotograph) {
  const RgbImage photo = ReadPicture((kPhotos / GetParam().file).string(), kDefaultMaxPixels);
  const int mode = render::ParseRenderOptions({"p.png", "--out", "o"}).answers.mode;
  const Walk look = Play(photo, Preparation::kLook, mode);
  const Walk sound = Play(photo, Preparation::kSound, mode);
  const WalkFigures& f = sound.figures;
  SCOPED_TRACE(Describe("look", look));
  SCOPED_TRACE(Describe("sound", sound));
  EXPECT_GE(f.minutes, 2);
  EXPECT_LE(f.minutes, 30);
  EXPECT_GE(f.pitches, GetParam().least_pitches);
  EXPECT_GE(f.median_s, 0.1);
  EXPECT_LE(f.median_s, 1.5);
  EXPECT_LE(f.longest_s, 10);
  EXPECT_LE(f.repeat_share, 0.6);
  EXPECT_LE(sound.delta_e, 1.5 * look.delta_e);
}

TEST_P(SoundWalk, InModeThirteenFarShorterWithMorePitchesAndFewerRepeatsThanTheLook) {
  const RgbImage photo = ReadPicture((kPhotos / GetParam().file).string(), kDefaultMaxPixels);
  const Walk look = Play(photo, Preparation::kLook, 13);
  const Walk sound = Play(photo, Preparation::kSound, 13);
  SCOPED_TRACE(Describe("look", look));
  SCOPED_TRACE(Describe("sound", sound));
  EXPECT_LE(sound.figures.minutes * 5, look.figures.minutes);
  EXPECT_GE(sound.figures.pitches, look.figures.pitches);
  EXPECT_LE(sound.figures.repeat_share, look.figures.repeat_share);
}

// The night is nearly black (a mean grey of 20 of 255): its light makes
// few pitches in either preparation, the look's dither giving 21.
INSTANTIATE_TEST_SUITE_P(Photos, SoundWalk,
                         testing::Values(Photo{"landscape.jpg", 20}, Photo{"closeup.jpg", 20},
                                         Photo{"dusk.jpg", 20}, Photo{"night.jpg", 15},
                                         Photo{"snow.jpg", 20}),
                         [](const auto& info) {
                           const std::string f = info.param.file;
                           return f.substr(0, f.find('.'));
                         });

}  // namespace
}  // namespace lum::image
