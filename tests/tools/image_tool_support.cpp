/*
 * Helpers for the image tool tests: they run the converter as a child process and make pictures
 * that come out the same on each run. The measured run also reports the child's peak memory. The
 * picture makers range from a flat colour to a painted scene and a pattern that uses each
 * distinguishable colour a mode can load. Sizes, palettes and colours come from the emulated
 * screen, so the pattern follows the mode.
 */
#include "tools/image_tool_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "image/emulated_screen.h"

namespace lum::image::test {

RunResult RunImageTool(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  return lum::test::RunBinary(LUMINOTA_IMAGE_BINARY, args, cwd);
}

// Starts the child, waits for it, then reads its output back from files. Files are used instead of
// pipes, so a child that writes a lot cannot block on a full pipe while the parent is still
// waiting.
MeasuredRun RunImageToolMeasured(const std::vector<std::string>& args,
                                 const std::filesystem::path& cwd) {
  TempDir capture;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Actions run in the order they were added, so the child is already in cwd when the later opens
  // happen and when a relative program path is looked up.
  posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  const std::string out = (capture / "stdout").string(), err = (capture / "stderr").string();
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words = {LUMINOTA_IMAGE_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers lead into the strings in words, which must stay unchanged until the spawn is
  // done.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  // Released before the result is checked, so a failed start frees the actions too.
  posix_spawn_file_actions_destroy(&files);
  if (failed) throw std::runtime_error("cannot start the converter");
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  MeasuredRun r;
  // A child killed by a signal gets 128 plus the signal number, as in a shell: signal 9 gives 137.
  r.run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.run.stdout_text = lum::test::ReadFile(out);
  r.run.stderr_text = lum::test::ReadFile(err);
  // Linux reports this in kilobytes, and wait4 fills it in for this one child.
  r.peak_rss_kb = usage.ru_maxrss;
  return r;
}

namespace {

// Clamping comes first because the scene goes past 1 near the sun, and the narrowing cast would
// wrap: 1.2 * 255 is 306, which would become 50.
uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// A little grain, the same every time.
double Grain(int x, int y) {
  // The casts come before the multiplication, as unsigned overflow wraps by rule while signed
  // overflow is undefined. One byte of the hash becomes a value from -0.5 to 0.5.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h >> 8) & 0xFF) / 255.0 - 0.5;
}

}  // namespace

RgbImage PhotoLikePicture(int width_px, int height_px) {
  RgbImage img;
  img.width_px = width_px;
  img.height_px = height_px;
  img.pixels.resize(static_cast<size_t>(width_px) * height_px);
  for (int y = 0; y < height_px; ++y) {
    for (int x = 0; x < width_px; ++x) {
      // Positions are fractions of the size, so the scene keeps its layout at any resolution. The
      // grain goes by pixel and does not scale.
      const double u = double(x) / width_px, v = double(y) / height_px;
      // Sky from blue to a pale horizon, a warm sun with a glow.
      double r = 0.25 + 0.6 * v, g = 0.45 + 0.4 * v, b = 0.95 - 0.2 * v;
      const double sun = std::hypot(u - 0.75, v - 0.25);
      const double glow = std::exp(-sun * sun * 60);
      r += 0.8 * glow, g += 0.6 * glow, b += 0.2 * glow;
      // Rolling hills, shaded by their slope.
      const double hill = 0.62 + 0.08 * std::sin(u * 9) + 0.05 * std::sin(u * 23 + 1);
      // v grows downwards, so a larger v lies below the ridge. The hills replace the sky, and the
      // ball is painted last over both.
      if (v > hill) {
        const double shade = 0.6 + 0.4 * std::cos(u * 9) * 0.5 + 0.3 * (v - hill);
        r = 0.2 * shade, g = 0.5 * shade, b = 0.15 * shade;
      }
      // A red ball lit from the top left.
      const double dx = (u - 0.3) / 0.12, dy = (v - 0.55) / 0.16;
      // Inside the ellipse both offsets stay within -1 to 1. Radii of 0.12 of the width and 0.16
      // of the height make it round in a 4:3 picture.
      if (dx * dx + dy * dy < 1) {
        const double light = std::clamp(0.3 + 0.7 * (-0.5 * dx - 0.6 * dy + 0.6), 0.0, 1.0);
        r = 0.9 * light + 0.1, g = 0.15 * light, b = 0.1 * light;
      }
      const double grain = 0.04 * Grain(x, y);
      img.at(x, y) = Rgb{Channel(r + grain), Channel(g + grain), Channel(b + grain)};
    }
  }
  return img;
}

IndexedPicture LoadablePattern(int mode) {
  EmulatedScreen screen(mode);
  // Colours that look alike (the black ones at the end of the 256) are one
  // colour to a picture file; the first of them stands for all.
  std::vector<uint8_t> colours;
  const std::vector<Rgb> palette = screen.Palette();
  for (uint8_t c : screen.LoadableColours()) {
    const bool seen = std::any_of(colours.begin(), colours.end(),
                                  [&](uint8_t d) { return palette[d] == palette[c]; });
    if (!seen) colours.push_back(c);
  }
  IndexedPicture p;
  p.mode = mode;
  p.width_px = screen.info().width_px;
  p.height_px = screen.info().height_px;
  // The full palette is kept, since the chosen colours are still numbers into it.
  p.palette = palette;
  p.colours.resize(static_cast<size_t>(p.width_px) * p.height_px);
  const size_t n = colours.size();
  for (int y = 0; y < p.height_px; ++y) {
    for (int x = 0; x < p.width_px; ++x) {
      // Uneven steps avoid plain stripes. For x 10 and y 2 the sum is 70 + 6 + 1 + 0 = 77, which
      // with four colours picks entry 1.
      const size_t at =
          static_cast<size_t>(x) * 7 + static_cast<size_t>(y) * 3 + x / 9 + (x * y) % 5;
      p.at(x, y) = colours[at % n];
    }
  }
  return p;
}

LinearImage FlatPicture(int width_px, int height_px, Linear colour) {
  LinearImage img;
  img.width_px = width_px;
  img.height_px = height_px;
  img.pixels.assign(static_cast<size_t>(width_px) * height_px, colour);
  return img;
}

RgbImage ToRgb(const IndexedPicture& picture) {
  RgbImage img;
  img.width_px = picture.width_px;
  img.height_px = picture.height_px;
  // at() throws for a colour number beyond the palette, where plain indexing would read outside
  // it.
  for (uint8_t c : picture.colours) img.pixels.push_back(picture.palette.at(c));
  return img;
}

const std::vector<int>& AllModes() {
  static const std::vector<int> modes = {1, 2, 7, 8, 9, 10, 11, 12, 13};
  return modes;
}

}  // namespace lum::image::test
