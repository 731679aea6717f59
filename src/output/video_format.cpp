/*
 * Picks container and encoders from a file name's ending, and reads a picture size from text. Both
 * give nothing for input that does not fit, never a default.
 */
#include "output/video_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lum {
namespace {

std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A slash after the last dot puts the dot in a folder's name: "out.d/clip" has no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end check refuses "720p".
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<VideoFormat> VideoFormatOf(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".mp4") return VideoFormat{"mp4", "libx264", "aac", false};
  if (ext == ".webm") return VideoFormat{"webm", "libvpx-vp9", "libopus", false};
  if (ext == ".mkv") return VideoFormat{"matroska", "ffv1", "flac", true};
  return std::nullopt;
}

std::optional<std::pair<int, int>> ParseVideoSize(const std::string& text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto w = WholeNumber(std::string_view(text).substr(0, x));
  const auto h = WholeNumber(std::string_view(text).substr(x + 1));
  if (!w || !h) return std::nullopt;
  if (*w % 2 != 0 || *h % 2 != 0 || *w * 3 != *h * 4) return std::nullopt;
  // The ratio ties the height to the width, 120 to 2880, so only the width is checked; "-960x-720"
  // passes the ratio and fails here.
  if (*w < 160 || *w > 3840) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace lum
