#pragma once
// What a video file holds, chosen by its name: .mp4 H.264 + AAC (plays
// everywhere), .webm VP9 + Opus, .mkv FFV1 + FLAC (lossless).
#include <cstdint>
#include <optional>
#include <string>

namespace lum {

struct VideoFormat {
  const char* container;      // the muxer's name
  const char* video_encoder;  // the encoders' names
  const char* audio_encoder;
  bool lossless;
};

// The format of `path` by its extension (any case); nothing for another one.
std::optional<VideoFormat> VideoFormatOf(const std::string& path);

struct VideoSettings {
  int width_px = 960;
  int height_px = 720;
  int fps = 60;
  uint32_t sample_rate = 48000;
  bool verbose = false;  // FFmpeg's own reports let through
  int threads = 0;       // each encoder's threads: 0, as many as the machine has
};

// "960x720": two even whole numbers in 4:3, 160x120 to 3840x2880; nothing
// for anything else.
std::optional<std::pair<int, int>> ParseVideoSize(const std::string& text);

}  // namespace lum
