/*
 * Runs ffprobe and ffmpeg through the shell and turns what they print into numbers, pictures and
 * samples a test can compare. All that is read from a video passes through CommandOutput, which
 * records a failed command as a test failure but still returns the bytes it got, so its callers
 * carry on with whatever text there is. For the expected side, a snapshot PNG is scaled into RGB
 * bytes and can be reduced to luma, and PsnrDb then tells how far two such byte strings lie apart.
 */
#include "record/decoded_video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "display/png_reader.h"
#include "host/record/picture_scale.h"

namespace lum::test {

std::string CommandOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return "";
  }
  std::string out;
  char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // pclose waits for the command and gives its status, so it comes after the pipe has been read to
  // its end.
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

double FormatSeconds(const std::filesystem::path& video) {
  // std::stod throws on text without a number, so a probe that prints nothing ends the test here.
  return std::stod(CommandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                                 video.string() + "'"));
}

double PicturesEndSeconds(const std::filesystem::path& video, int fps) {
  std::istringstream lines(
      CommandOutput("ffprobe -v error -select_streams v -show_entries "
                    "packet=pts_time -of csv=p=0 '" +
                    video.string() + "'"));
  // From the first picture: a container may shift every time so that the
  // sound's encoder delay starts at zero.
  double first = 1e300, last = -1;
  // Takes the smallest and largest time instead of the first and last line, since packets need not
  // be listed in display order. At 10 fps, times 0.5, 0.6 and 0.7 give 0.2 + 0.1 = 0.3 seconds.
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    first = std::min(first, std::stod(line));
    last = std::max(last, std::stod(line));
  }
  return last - first + 1.0 / fps;
}

std::vector<std::string> DecodedPictures(const std::filesystem::path& video, int width_px,
                                         int height_px, bool luma) {
  const std::string raw = CommandOutput("ffmpeg -v error -i '" + video.string() +
                                        "' -map 0:v -vsync passthrough -f rawvideo " +
                                        (luma ? "-pix_fmt yuv420p -" : "-pix_fmt rgb24 -"));
  const size_t pixels = static_cast<size_t>(width_px) * height_px;
  // In yuv420p the full Y plane is followed by two chroma planes of a quarter its size, hence 3/2
  // bytes per pixel: 640 × 480 takes 460800 bytes.
  const size_t size = luma ? pixels * 3 / 2 : pixels * 3;
  // A remainder means that the given size is not the size of the decoded pictures; the loop below
  // would then cut them at the wrong places.
  EXPECT_EQ(raw.size() % size, 0u);
  std::vector<std::string> pictures;
  for (size_t at = 0; at + size <= raw.size(); at += size) {
    // The Y plane comes first, so keeping the first `pixels` bytes drops the chroma.
    pictures.push_back(raw.substr(at, luma ? pixels : size));
  }
  return pictures;
}

std::string Luma(const std::string& rgb) {
  std::string y(rgb.size() / 3, '\0');
  for (size_t i = 0; i < y.size(); ++i) {
    const double r = static_cast<uint8_t>(rgb[3 * i]), g = static_cast<uint8_t>(rgb[3 * i + 1]),
                 b = static_cast<uint8_t>(rgb[3 * i + 2]);
    // The three weights add up to 219, so black gives 16 and white 16 + 219 = 235.
    y[i] = static_cast<char>(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
  }
  return y;
}

std::string DecodedSound(const std::filesystem::path& video, const std::string& format) {
  return CommandOutput("ffmpeg -v error -i '" + video.string() + "' -map 0:a -f " + format + " -");
}

std::string ScaledSnapshot(const std::filesystem::path& png, int width_px, int height_px) {
  const IndexedPng shot = ReadIndexedPng(png);
  Frame frame;
  frame.width_px = shot.width_px;
  frame.height_px = shot.height_px;
  frame.pixels = shot.indices;
  // Copies only as many colours as both palettes hold; a PNG may carry fewer than the frame has
  // room for.
  for (size_t i = 0; i < shot.palette.size() && i < frame.palette.size(); ++i) {
    frame.palette[i] = shot.palette[i];
  }
  std::vector<uint8_t> rgb;
  PictureScale(width_px, height_px).Draw(frame, rgb);
  return std::string(rgb.begin(), rgb.end());
}

double PsnrDb(const std::string& a, const std::string& b) {
  // Pictures that cannot be compared get 0 dB, a score that fails a check for a minimum.
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    sum += d * d;
  }
  if (sum == 0) return std::numeric_limits<double>::infinity();
  // A difference of 1 in each byte has a mean square of 1 and gives about 48.1 dB.
  return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

std::vector<std::filesystem::path> KeySnapshots(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> shots;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().find("-key.png") != std::string::npos) {
      shots.push_back(e.path());
    }
  }
  // directory_iterator promises no order, so the paths are sorted by name.
  std::sort(shots.begin(), shots.end());
  return shots;
}

}  // namespace lum::test
