// The sound preparation's colours: which numbers it uses in a mode, and how
// its pattern places them.
#include "image/sound_ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "image/emulated_screen.h"
#include "image/mode_picture.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

struct ModeColours {
  std::vector<uint8_t> loadable;
  std::vector<Rgb> palette;
  int colours = 0;
};

ModeColours ColoursOf(int mode) {
  EmulatedScreen screen(mode);
  return {screen.LoadableColours(), screen.Palette(), screen.info().colours};
}

std::vector<ColourChain> ChainsOf(int mode) {
  const ModeColours m = ColoursOf(mode);
  return SoundChains(m.colours, m.loadable, m.palette);
}

LinearImage Picture(int w, int h, Linear (*colour)(int x, int y, int w, int h)) {
  LinearImage img;
  img.width_px = w;
  img.height_px = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) img.pixels.push_back(colour(x, y, w, h));
  }
  return img;
}

Linear GreyRamp(int x, int /*y*/, int w, int /*h*/) {
  const float v = static_cast<float>(x) / static_cast<float>(w - 1);
  return Linear{v, v, v};
}

std::vector<uint8_t> Dither(int mode, const LinearImage& picture) {
  const ModeColours m = ColoursOf(mode);
  return LadderDither(picture, SoundChains(m.colours, m.loadable, m.palette), m.palette);
}

TEST(SoundChains, InTheFourColourModeTheColoursGoFromDarkToLightEachAlsoWithSilence) {
  const auto chains = ChainsOf(1);
  ASSERT_EQ(chains.size(), 4u);
  // Black, light magenta, light cyan, white.
  EXPECT_EQ(chains[0].colours, (std::vector<uint8_t>{0, 2, 1, 3}));
  EXPECT_FALSE(chains[0].closed);
  for (uint8_t c = 1; c <= 3; ++c) {
    EXPECT_EQ(chains[c].colours, (std::vector<uint8_t>{0, chains[0].colours[c]}));
  }
}

TEST(SoundChains, InTwoHundredFiftySixColoursNumbersStepByOneExceptOutOfSilence) {
  const auto chains = ChainsOf(13);
  // Silence and the grey ramp without its black; then the three bright
  // hue rings; then the dark standard colours against silence.
  ASSERT_EQ(chains.size(), 1u + 3 + 8);
  std::vector<uint8_t> greys = {0};
  for (int c = 17; c <= 31; ++c) greys.push_back(static_cast<uint8_t>(c));
  EXPECT_EQ(chains[0].colours, greys);
  for (int ring = 0; ring < 3; ++ring) {
    const ColourChain& hues = chains[1 + ring];
    ASSERT_EQ(hues.colours.size(), 24u);
    EXPECT_TRUE(hues.closed);
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(hues.colours[i], 32 + 24 * ring + i);
  }
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(chains[3 + c].colours, (std::vector<uint8_t>{0, static_cast<uint8_t>(c)}));
  }
  // No dark ring: the walk would count each tile's first step as its number.
  for (const auto& chain : chains) {
    for (uint8_t c : chain.colours) EXPECT_LT(c, 104) << int(c);
  }
}

TEST(SoundChains, EveryStepOfAChainIsToALighterOrNearColour) {
  // The grey ramp's steps only get lighter; a ring's steps stay close.
  const ModeColours m = ColoursOf(13);
  const auto chains = SoundChains(m.colours, m.loadable, m.palette);
  const auto lab = [&](uint8_t c) { return ToLab(ToLinear(m.palette[c])); };
  for (size_t i = 1; i < chains[0].colours.size(); ++i) {
    EXPECT_GT(lab(chains[0].colours[i]).l, lab(chains[0].colours[i - 1]).l) << i;
  }
  for (int ring = 1; ring <= 3; ++ring) {
    const auto& c = chains[ring].colours;
    for (size_t i = 0; i < c.size(); ++i) {
      const float step = DistanceSquared(lab(c[i]), lab(c[(i + 1) % c.size()]));
      const float across = DistanceSquared(lab(c[i]), lab(c[(i + 12) % c.size()]));
      EXPECT_LT(step * 4, across) << int(c[i]);
    }
  }
}

TEST(LadderDither, ExactColoursStayThemselves) {
  struct Case {
    int mode;
    Rgb colour;
    uint8_t number;
  };
  const Case cases[] = {
      {1, {0, 0, 0}, 0},     {1, {255, 255, 255}, 3},   {1, {255, 85, 255}, 2},
      {13, {0, 0, 0}, 0},    {13, {255, 255, 255}, 31}, {13, {0, 0, 170}, 1},
      {13, {0, 0, 255}, 32}, {2, {255, 255, 255}, 1},
  };
  for (const Case& c : cases) {
    const auto out = Dither(c.mode, test::FlatPicture(24, 10, ToLinear(c.colour)));
    EXPECT_EQ(std::count(out.begin(), out.end(), c.number), 240) << c.mode << " " << int(c.number);
  }
}

TEST(LadderDither, AGreyIsWhiteAndSilenceInTheShareOfItsLight) {
  const ModeColours m = ColoursOf(1);
  for (const float light : {0.05f, 0.2f, 0.5f, 0.8f}) {
    const auto out = Dither(1, test::FlatPicture(320, 200, Linear{light, light, light}));
    double sum = 0;
    for (uint8_t c : out) {
      ASSERT_TRUE(c == 0 || c == 3) << int(c) << " at " << light;
      sum += ToLinear(m.palette[c]).g;
    }
    EXPECT_NEAR(sum / static_cast<double>(out.size()), light, 0.01) << light;
  }
}

TEST(LadderDither, TheShareOfSilenceFallsAsTheLightRises) {
  const auto out = Dither(1, Picture(320, 200, GreyRamp));
  std::vector<double> silent;
  for (int band = 0; band < 8; ++band) {
    size_t zeros = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = band * 40; x < band * 40 + 40; ++x) zeros += out[y * 320 + x] == 0;
    }
    silent.push_back(static_cast<double>(zeros) / (40 * 200));
  }
  EXPECT_GT(silent.front(), 0.9);
  EXPECT_LT(silent.back(), 0.15);
  for (size_t i = 1; i < silent.size(); ++i) EXPECT_LT(silent[i], silent[i - 1]) << i;
}

TEST(LadderDither, NeighboursDifferByOneNumberOrBySilence) {
  const auto out = Dither(13, Picture(320, 200, GreyRamp));
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1 || a == 0 || b == 0; };
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int c = out[y * 320 + x];
      const int right = x + 1 < 320 ? out[y * 320 + x + 1] : c;
      const int below = y + 1 < 200 ? out[(y + 1) * 320 + x] : c;
      ASSERT_TRUE(near(c, right) && near(c, below)) << x << "," << y;
    }
  }
}

TEST(LadderDither, AcrossTheLargeStepOutOfSilenceAnAreaIsSilentOrGreyAsAWhole) {
  // Mode 13's darkest grey is colour 17: a pattern of 0 and 17 would make
  // every dark tile a long note. Mode 1's steps are small: a pattern there.
  struct Case {
    int mode;
    uint8_t grey;  // sRGB
    std::set<uint8_t> numbers;
  };
  const Case cases[] = {
      {13, 8, {0}},
      {13, 16, {17}},
      {1, 60, {0, 3}},
  };
  for (const Case& c : cases) {
    const auto out =
        Dither(c.mode, test::FlatPicture(64, 40, ToLinear(Rgb{c.grey, c.grey, c.grey})));
    EXPECT_EQ(std::set<uint8_t>(out.begin(), out.end()), c.numbers) << c.mode << " " << int(c.grey);
  }
}

TEST(LadderDither, TilesOfOneFlatToneHoldDifferentCountsOfSilence) {
  // The walk's pitch is the count of pixels that are not silent in a tile
  // of 8 x 5: a flat tone must not give every tile the same count.
  const auto out = Dither(1, test::FlatPicture(320, 200, Linear{0.3f, 0.3f, 0.3f}));
  std::set<int> counts;
  double sum = 0;
  for (int ty = 0; ty < 40; ++ty) {
    for (int tx = 0; tx < 40; ++tx) {
      int lit = 0;
      for (int y = ty * 5; y < ty * 5 + 5; ++y) {
        for (int x = tx * 8; x < tx * 8 + 8; ++x) lit += out[y * 320 + x] != 0;
      }
      counts.insert(lit);
      sum += lit;
    }
  }
  EXPECT_GE(counts.size(), 3u);
  EXPECT_NEAR(sum / 1600, 0.3 * 40, 1.0);
}

// The count of lit (not silent) pixels of each 8 x 5 tile, row by row of
// tiles from the top.
std::vector<int> LitCounts(const std::vector<uint8_t>& colours, int w, int h) {
  std::vector<int> counts;
  for (int ty = 0; ty < h / 5; ++ty) {
    for (int tx = 0; tx < w / 8; ++tx) {
      int lit = 0;
      for (int y = ty * 5; y < ty * 5 + 5; ++y) {
        for (int x = tx * 8; x < tx * 8 + 8; ++x) lit += colours[y * w + x] != 0;
      }
      counts.push_back(lit);
    }
  }
  return counts;
}

size_t Distinct(const std::vector<int>& counts) {
  return std::set<int>(counts.begin(), counts.end()).size();
}

std::vector<uint8_t> Diffuse(const LinearImage& picture, double minutes = 50) {
  const ModeColours m = ColoursOf(13);
  return WalkDiffusion(picture, SoundChains(m.colours, m.loadable, m.palette), m.palette, minutes);
}

TEST(WalkDiffusion, ExactColoursStayThemselvesButForTheSilentStartsOfTiles) {
  // A tile's walk (from its bottom left corner, upwards) starts from
  // silence: its first pixels silent cost it nothing, and a brighter
  // neighbour of the colour's may make up for their light.
  struct Case {
    Rgb colour;
    uint8_t number;
  };
  const Case cases[] = {{{255, 255, 255}, 15},
                        {{0, 0, 170}, 1},
                        {{0, 0, 255}, 32},
                        {{85, 85, 85}, 8},
                        {{255, 0, 0}, 40}};
  for (const Case& c : cases) {
    const auto out = Diffuse(test::FlatPicture(320, 200, ToLinear(c.colour)));
    size_t silent = 0, same = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const uint8_t got = out[y * 320 + x];
        same += got == c.number;
        if (got == 0) {
          ++silent;
          ASSERT_TRUE(x % 8 == 0 && (199 - y) % 5 < 2) << x << "," << y << " " << int(c.number);
        }
      }
    }
    EXPECT_GT(silent, 1000u) << int(c.number);
    EXPECT_GT(same, 320u * 200 * 2 / 3) << int(c.number);
  }
  const auto white = Diffuse(test::FlatPicture(320, 200, Linear{1, 1, 1}));
  EXPECT_EQ(std::count(white.begin(), white.end(), 15) + std::count(white.begin(), white.end(), 0),
            320 * 200);
  const auto black = Diffuse(test::FlatPicture(320, 200, Linear{}));
  EXPECT_EQ(std::count(black.begin(), black.end(), 0), 320 * 200);
}

TEST(WalkDiffusion, AFlatToneKeepsItsLightAndItsTilesDifferInPitch) {
  for (const Linear tone :
       {Linear{0.03f, 0.03f, 0.03f}, Linear{0.3f, 0.3f, 0.3f}, Linear{0.7f, 0.7f, 0.7f}}) {
    const ModeColours m = ColoursOf(13);
    const auto out = Diffuse(test::FlatPicture(320, 200, tone));
    Linear sum;
    for (const uint8_t c : out) {
      const Linear l = ToLinear(m.palette[c]);
      sum.r += l.r, sum.g += l.g, sum.b += l.b;
    }
    const auto n = static_cast<float>(out.size());
    EXPECT_NEAR(sum.r / n, tone.r, 0.01) << tone.r << " " << tone.g;
    EXPECT_NEAR(sum.g / n, tone.g, 0.01) << tone.r << " " << tone.g;
    EXPECT_NEAR(sum.b / n, tone.b, 0.01) << tone.r << " " << tone.g;
    // Neighbouring tiles of the walk seldom play the same pitch.
    const auto counts = LitCounts(out, 320, 200);
    EXPECT_GE(Distinct(counts), 3u) << tone.r;
    size_t repeats = 0;
    for (size_t i = 1; i < counts.size(); ++i) repeats += counts[i] == counts[i - 1];
    EXPECT_LT(static_cast<double>(repeats) / static_cast<double>(counts.size()), 0.5) << tone.r;
  }
}

TEST(WalkDiffusion, ItUsesOnlyTheChainsColoursAndTheStandardOnes) {
  const ModeColours m = ColoursOf(13);
  const auto chains = SoundChains(m.colours, m.loadable, m.palette);
  std::set<uint8_t> allowed;
  for (const auto& chain : chains) allowed.insert(chain.colours.begin(), chain.colours.end());
  for (int c = 0; c < 16; ++c) allowed.insert(static_cast<uint8_t>(c));
  const RgbImage photo = test::PhotoLikePicture(320, 200);
  const auto out = WalkDiffusion(ToLinear(photo), chains, m.palette, 50);
  std::set<uint8_t> used(out.begin(), out.end());
  for (const uint8_t c : used) EXPECT_TRUE(allowed.count(c)) << int(c);
  // The bright standard colours among them.
  EXPECT_TRUE(std::any_of(used.begin(), used.end(), [](uint8_t c) { return c >= 9 && c <= 15; }));
}

TEST(Darkness, FromNoneAtAMeanGreyOf64ToAllForBlack) {
  struct Case {
    uint8_t grey;
    float darkness;
  };
  const Case cases[] = {{0, 1.0f}, {16, 0.75f}, {32, 0.5f}, {64, 0.0f}, {200, 0.0f}};
  for (const Case& c : cases) {
    const auto picture = test::FlatPicture(16, 10, ToLinear(Rgb{c.grey, c.grey, c.grey}));
    EXPECT_NEAR(Darkness(picture), c.darkness, 0.01) << int(c.grey);
  }
  EXPECT_EQ(Darkness(LinearImage{}), 0.0f);
}

TEST(SoundLadder, APictureThatIsNotDarkIsTheLaddersOwn) {
  const ModeColours m = ColoursOf(1);
  const auto chains = SoundChains(m.colours, m.loadable, m.palette);
  const LinearImage ramp = Picture(320, 200, GreyRamp);
  EXPECT_EQ(SoundLadder(ramp, chains, m.palette), LadderDither(ramp, chains, m.palette));
}

TEST(SoundLadder, ADarkPictureIsLitInMoreCountsOfItsTiles) {
  // Dark greys (sRGB 0-50) from left to right: the ladder alone lights few
  // pixels of each tile and alike counts; lifted and spread, more counts.
  const ModeColours m = ColoursOf(1);
  const auto chains = SoundChains(m.colours, m.loadable, m.palette);
  const LinearImage dark = Picture(320, 200, [](int x, int, int w, int) {
    const float v = ToLinear(Rgb{static_cast<uint8_t>(50 * x / (w - 1)), 0, 0}).r;
    return Linear{v, v, v};
  });
  const auto plain = LitCounts(LadderDither(dark, chains, m.palette), 320, 200);
  const auto sound = LitCounts(SoundLadder(dark, chains, m.palette), 320, 200);
  SCOPED_TRACE(std::to_string(Distinct(plain)) + " counts, then " +
               std::to_string(Distinct(sound)));
  EXPECT_GE(Distinct(sound), Distinct(plain) + 5);
  double plain_lit = 0, sound_lit = 0;
  for (size_t i = 0; i < plain.size(); ++i) plain_lit += plain[i], sound_lit += sound[i];
  // The darkest tones are lifted most: a gamma below 1 on linear light.
  EXPECT_GT(sound_lit, plain_lit);
  EXPECT_LT(sound_lit, 4 * plain_lit);
}

}  // namespace
}  // namespace lum::image
