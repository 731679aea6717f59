// The project's photograph-like pictures (tests/tools/data/photos) walked
// on the headless machine with luminota-render's default answers, prepared
// for the look and for sound side by side: the sound preparation's walks
// are minutes long, play many pitches in short notes that seldom repeat,
// and in its own mode keep the picture about as close to the photograph as
// the look does.
#include <gtest/gtest.h>

#include "image/atomic_file.h"
#include "image/display_memory.h"
#include "image/emulated_screen.h"
#include "image/memory_image_bytes.h"
#include "image/mode_picture.h"
#include "image/picture_reader.h"
#include "image/sound_figures.h"
#include "image/sound_ladder.h"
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

// The picture walked as luminota-render walks it, and its distance from the
// photograph.
Walk WalkOf(const RgbImage& photo, const IndexedPicture& picture) {
  test::TempDir dir;
  const render::RenderOptions defaults;
  WriteFileAtomically(dir / "luminota.bsv", PackMemoryImage(EncodeDisplayMemory(picture)));
  render::Answers answers = defaults.answers;
  answers.mode = picture.mode;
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

Walk Play(const RgbImage& photo, Preparation preparation, int mode) {
  const render::RenderOptions defaults;
  return WalkOf(photo, MakeModePicture(photo, mode, defaults.fit, defaults.dither, preparation));
}

std::string Describe(const char* what, const Walk& w) {
  const WalkFigures& f = w.figures;
  return std::string(what) + ": " + std::to_string(f.minutes) + " min, " +
         std::to_string(f.pitches) + " pitches, median " + std::to_string(f.median_s) +
         " s, longest " + std::to_string(f.longest_s) + " s, " +
         std::to_string(100 * f.repeat_share) + " % repeats, dE " + std::to_string(w.delta_e);
}

class SoundWalk : public testing::TestWithParam<const char*> {};

TEST_P(SoundWalk, InItsOwnModeAMelodyOfMinutesThatStillLooksLikeThePhotograph) {
  const RgbImage photo = ReadPicture((kPhotos / GetParam()).string(), kDefaultMaxPixels);
  const int mode = render::ParseRenderOptions({"p.png", "--out", "o"}).answers.mode;
  const Walk look = Play(photo, Preparation::kLook, mode);
  const Walk sound = Play(photo, Preparation::kSound, mode);
  const WalkFigures& f = sound.figures;
  SCOPED_TRACE(Describe("look", look));
  SCOPED_TRACE(Describe("sound", sound));
  EXPECT_GE(f.minutes, 2);
  EXPECT_LE(f.minutes, 30);
  EXPECT_GE(f.pitches, 20u);
  EXPECT_GE(f.median_s, 0.1);
  EXPECT_LE(f.median_s, 1.5);
  EXPECT_LE(f.longest_s, 10);
  EXPECT_LE(f.repeat_share, 0.6);
  EXPECT_LE(sound.delta_e, 1.5 * look.delta_e);
}

TEST_P(SoundWalk, InModeThirteenWithinAnHourWithManyPitchesAndFewRepeatsFarShorterThanTheLook) {
  const RgbImage photo = ReadPicture((kPhotos / GetParam()).string(), kDefaultMaxPixels);
  const Walk look = Play(photo, Preparation::kLook, 13);
  const Walk sound = Play(photo, Preparation::kSound, 13);
  const WalkFigures& f = sound.figures;
  SCOPED_TRACE(Describe("look", look));
  SCOPED_TRACE(Describe("sound", sound));
  EXPECT_LE(f.minutes, 60);
  EXPECT_GE(f.pitches, 12u);
  EXPECT_LE(f.repeat_share, 0.8);
  EXPECT_LE(f.minutes * 5, look.figures.minutes);
  EXPECT_GE(f.pitches, look.figures.pitches);
  EXPECT_LE(f.repeat_share, look.figures.repeat_share);
  // Error diffusion in all 256 colours stays closer still: the walk's time
  // buys only so much of it.
  EXPECT_LE(sound.delta_e, 6.5 * look.delta_e);
}

TEST(SoundWalkTime, InModeThirteenTheWalkTakesNearlyAllTheTimeItIsGivenAndNoMore) {
  // The price of a number step is the lowest whose walk fits: more time, a
  // closer picture.
  const RgbImage photo = ReadPicture((kPhotos / "landscape.jpg").string(), kDefaultMaxPixels);
  EmulatedScreen screen(13);
  IndexedPicture picture;
  picture.mode = 13;
  picture.width_px = screen.info().width_px;
  picture.height_px = screen.info().height_px;
  picture.palette = screen.Palette();
  const LinearImage fitted =
      FitPicture(photo, picture.width_px, picture.height_px, render::RenderOptions{}.fit);
  const auto chains = SoundChains(256, screen.LoadableColours(), picture.palette);
  double last_delta_e = 1;
  for (const double minutes : {15.0, 30.0, 45.0}) {
    picture.colours = WalkDiffusion(fitted, chains, picture.palette, minutes);
    const Walk walk = WalkOf(photo, picture);
    SCOPED_TRACE(Describe("sound", walk));
    EXPECT_LE(walk.figures.minutes, minutes);
    EXPECT_GE(walk.figures.minutes, 0.9 * minutes);
    EXPECT_LT(walk.delta_e, last_delta_e);
    last_delta_e = walk.delta_e;
  }
}

// The night is nearly black (a mean grey of 20 of 255): it is lifted and
// spread by tile for its light to make as many pitches as the others'.
INSTANTIATE_TEST_SUITE_P(Photos, SoundWalk,
                         testing::Values("landscape.jpg", "closeup.jpg", "dusk.jpg", "night.jpg",
                                         "snow.jpg"),
                         [](const auto& info) {
                           const std::string f = info.param;
                           return f.substr(0, f.find('.'));
                         });

}  // namespace
}  // namespace lum::image
