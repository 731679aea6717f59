#pragma once
// What FFmpeg's own tools read back from a video: durations, the pictures
// as RGB, the sound as samples. Test dependencies only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lum::test {

// The standard output of a shell command; fails the test when it fails.
std::string CommandOutput(const std::string& command);

// The file's duration, and the end of its last picture (its time plus one
// picture at `fps`), in seconds.
double FormatSeconds(const std::filesystem::path& video);
double PicturesEndSeconds(const std::filesystem::path& video, int fps);

// Every picture the file holds, in order: as width × height × 3 bytes of
// RGB, or (`luma`) width × height bytes of its Y plane.
std::vector<std::string> DecodedPictures(const std::filesystem::path& video, int width_px,
                                         int height_px, bool luma = false);
// The Y plane of an RGB picture, as a 4:2:0 video of the standard
// definition codes it (BT.601, 16..235).
std::string Luma(const std::string& rgb);
// The sound as raw samples: "s16le" or "f32le".
std::string DecodedSound(const std::filesystem::path& video, const std::string& format);

// A snapshot PNG as the video shows it at `width_px` × `height_px`.
std::string ScaledSnapshot(const std::filesystem::path& png, int width_px, int height_px);

// Peak signal to noise of two RGB pictures, in dB (infinite when equal).
double PsnrDb(const std::string& a, const std::string& b);

// The key-wait snapshots of a folder, in the order taken.
std::vector<std::filesystem::path> KeySnapshots(const std::filesystem::path& dir);

}  // namespace lum::test
