#pragma once
// Putting a new file in place of an old one so that the old one is never
// lost: the bytes go to a temporary file beside the target, are flushed to
// the disk, and the temporary file is renamed over the target. While this
// happens the target is held with an exclusive advisory lock; another holder
// of a lock on it refuses the save (error 70).
#include <cstdint>
#include <vector>

#include "picture/drive_lookup.h"

namespace lum {

// Errors as the operating system's failures map to them: 75 for a file or
// folder that may not be written, 70 for a lock or a write-protected disk,
// 67 when no file can be created, 61 when the disk fills up. On any failure
// the temporary file is removed and the target is as it was.
void ReplaceFile(const DriveFile& target, const std::vector<uint8_t>& bytes);

}  // namespace lum
