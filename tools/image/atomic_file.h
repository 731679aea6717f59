#pragma once
// Output files appear whole or not at all, through the program's own output
// writer (host/output_file.h): the bytes go to a temporary file beside the
// target, are flushed, and the temporary file is renamed over it. A pipe or
// a device is written through, never replaced.
#include <filesystem>
#include <vector>

namespace lum::image {

// ToolError naming the file when it cannot be written; the target is then
// as it was and no temporary file is left behind.
void WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);  // ToolError if unreadable

}  // namespace lum::image
