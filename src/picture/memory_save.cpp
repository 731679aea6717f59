/*
 * Builds the complete file in memory, header first and data after it, and hands it over in one
 * piece. The range is checked before anything is fetched, and the drive is searched only once the
 * data are ready, so a bad range raises its error before the drive is searched.
 */
#include <algorithm>
#include <vector>

#include "drive/drive_lookup.h"
#include "drive/file_names.h"
#include "drive/file_replace.h"
#include "picture/memory_image.h"

namespace lum {

void SaveMemoryImage(const MemorySpace& memory, const std::filesystem::path& drive_root,
                     const Bytes& name, uint16_t offset, uint16_t length) {
  const Bytes full_path = NormaliseFileName(name);
  const uint16_t segment = memory.CurrentSegment();
  memory.CheckRange(segment, offset, length);
  // A length of 0 gives a file of the 7 header bytes alone.
  std::vector<uint8_t> file(MemoryImageHeader::kBytes + length);
  const MemoryImageHeader header{MemoryImageHeader::kMarker, segment, offset, length};
  const auto packed = header.Pack();
  std::copy(packed.begin(), packed.end(), file.begin());
  memory.Fetch(segment, offset, file.data() + MemoryImageHeader::kBytes, length);
  ReplaceFile(FindOnDrive(drive_root, full_path, DriveAccess::kWrite), file);
}

}  // namespace lum
