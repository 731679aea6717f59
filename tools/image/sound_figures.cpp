/*
 * Computes two independent measures of a prepared picture. FiguresOfToneLog parses a tone log line
 * by line, collects the notes and summarises their pitches, lengths and repeats. BlurredDeltaE
 * brings photograph and prepared picture to the same size in linear light, blurs both alike and
 * averages their distance pixel by pixel.
 */
#include "image/sound_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "host/machine_time.h"
#include "image/colour_space.h"
#include "image/tool_error.h"

namespace lum::image {
namespace {

// The tone service's clock: 1,193,182 Hz counted down 2048 at a tick.
constexpr double kTickSeconds =
    static_cast<double>(lum::kClocksPerTick) / static_cast<double>(lum::kInputHz);
// A higher tone still counts as a note and towards lengths and repeats, but not as a pitch.
constexpr int kHighestAudibleHz = 20'000;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline yields nothing after a final comma, so "a,b," would give two fields; the empty third
  // is added here to keep the count of columns right.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// The whole text has to be digits: an empty field, a sign, a fraction or a value beyond 64 bits is
// an error that names the line.
uint64_t Number(const std::string& text, size_t line) {
  uint64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw ToolError("tone log line " + std::to_string(line) + ": '" + text + "' is no number");
  }
  return n;
}

struct Note {
  uint64_t frequency = 0;
  double seconds = 0;
};

// Weights out to three sigma on either side, so sigma 2 gives a reach of 6 and 13 weights. They
// are scaled to sum to 1, which keeps a flat area's colour unchanged. sigma must be above 0, as it
// is divided by.
std::vector<float> GaussianWeights(float sigma) {
  const int reach = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
  std::vector<float> w(2 * reach + 1);
  float sum = 0;
  for (int i = -reach; i <= reach; ++i) {
    w[i + reach] = std::exp(-static_cast<float>(i * i) / (2 * sigma * sigma));
    sum += w[i + reach];
  }
  for (float& v : w) v /= sum;
  return w;
}

// One pass along x (or y, with the picture's axes swapped by the strides);
// the edge pixel stands in for what lies beyond.
void BlurPass(std::vector<Linear>& pixels, int length, int lines, size_t step, size_t line_step,
              const std::vector<float>& w) {
  const int reach = static_cast<int>(w.size() / 2);
  std::vector<Linear> line(length);
  for (int l = 0; l < lines; ++l) {
    // Works from a copy of the line, because results overwrite pixels that later sums still need
    // unblurred.
    for (int i = 0; i < length; ++i) line[i] = pixels[l * line_step + i * step];
    for (int i = 0; i < length; ++i) {
      Linear sum;
      for (int k = -reach; k <= reach; ++k) {
        const Linear& c = line[std::clamp(i + k, 0, length - 1)];
        sum.r += c.r * w[k + reach];
        sum.g += c.g * w[k + reach];
        sum.b += c.b * w[k + reach];
      }
      pixels[l * line_step + i * step] = sum;
    }
  }
}

// A Gaussian is separable, so a pass along the rows and one down the columns equal the full
// two-dimensional blur at far less cost.
void Blur(LinearImage& image, float sigma) {
  const auto w = GaussianWeights(sigma);
  const auto width = static_cast<size_t>(image.width_px);
  BlurPass(image.pixels, image.width_px, image.height_px, 1, width, w);
  BlurPass(image.pixels, image.height_px, image.width_px, width, 1, w);
}

}  // namespace

WalkFigures FiguresOfToneLog(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  if (!std::getline(in, line) || line.rfind("index,tick,frequency,duration,outcome", 0) != 0) {
    throw ToolError("not a tone log: its first line is no header");
  }
  std::vector<Note> notes;
  uint64_t last_tick = 0;
  for (size_t number = 2; std::getline(in, line); ++number) {
    const auto f = Fields(line);
    // Makes the indices below valid; a blank line has no fields and is refused too.
    if (f.size() != 7) throw ToolError("tone log line " + std::to_string(number) + " is cut");
    // Taken before rests are skipped, so they count towards the minutes; the maximum makes the
    // order of lines irrelevant.
    last_tick = std::max(last_tick, Number(f[1], number));
    if (f[4] != "tone") continue;
    notes.push_back(
        Note{Number(f[2], number), static_cast<double>(Number(f[5], number)) * kTickSeconds});
  }
  WalkFigures figures;
  figures.minutes = static_cast<double>(last_tick) * kTickSeconds / 60;
  figures.notes = notes.size();
  if (notes.empty()) return figures;
  std::vector<uint64_t> heard;
  std::vector<double> lengths;
  size_t repeats = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].frequency <= kHighestAudibleHz) heard.push_back(notes[i].frequency);
    lengths.push_back(notes[i].seconds);
    // Compares neighbouring notes, with any rests between them ignored. 440, 440, 523, 523 has two
    // repeats in three pairs, a share of 0.67.
    if (i > 0 && notes[i].frequency == notes[i - 1].frequency) ++repeats;
  }
  std::sort(heard.begin(), heard.end());
  figures.pitches = static_cast<size_t>(std::unique(heard.begin(), heard.end()) - heard.begin());
  std::sort(lengths.begin(), lengths.end());
  const size_t n = lengths.size();
  // An even count takes the mean of the middle two: 1, 2, 4 and 8 give 3.
  figures.median_s = n % 2 == 1 ? lengths[n / 2] : (lengths[n / 2 - 1] + lengths[n / 2]) / 2;
  figures.longest_s = lengths.back();
  figures.repeat_share = n > 1 ? static_cast<double>(repeats) / static_cast<double>(n - 1) : 0;
  return figures;
}

double BlurredDeltaE(const RgbImage& photograph, FitMode fit, const IndexedPicture& prepared,
                     float sigma_px) {
  LinearImage seen = FitPicture(photograph, prepared.width_px, prepared.height_px, fit);
  // Copied for its dimensions only; the loop replaces every pixel. The at() calls throw if there
  // are too few colours or a number lies outside the palette.
  LinearImage shown = seen;
  for (size_t i = 0; i < shown.pixels.size(); ++i) {
    shown.pixels[i] = ToLinear(prepared.palette.at(prepared.colours.at(i)));
  }
  // Blurred before the change to Lab, since a dither's colours mix as linear light.
  Blur(seen, sigma_px);
  Blur(shown, sigma_px);
  double sum = 0;
  for (size_t i = 0; i < seen.pixels.size(); ++i) {
    sum += std::sqrt(DistanceSquared(ToLab(seen.pixels[i]), ToLab(shown.pixels[i])));
  }
  return seen.pixels.empty() ? 0 : sum / static_cast<double>(seen.pixels.size());
}

}  // namespace lum::image
