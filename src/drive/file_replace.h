#pragma once
// Putting a new file in place of an old one so that the old one is never
// lost: the bytes go to a nameless file in the target's folder (host
// AtomicFile), are flushed to the disk and renamed over the target. While
// this happens the target is held with an exclusive advisory lock; another
// holder of a lock on it refuses the save (error 70).
#include <cstdint>
#include <vector>

#include "drive/drive_lookup.h"

namespace lum {

// `target` as FindOnDrive gives it for DriveAccess::kWrite. Errors as the
// operating system's failures map to them: 75 for a file or folder that may
// not be written, 70 for a lock or a write-protected disk, 67 when no file
// can be created, 61 when the disk fills up. On any failure nothing is left
// beside the target and the target is as it was.
void ReplaceFile(const DriveFile& target, const std::vector<uint8_t>& bytes);

}  // namespace lum
