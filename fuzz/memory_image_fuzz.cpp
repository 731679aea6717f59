// Arbitrary memory-image files for the loader, in every screen mode, to the
// stored address or into the picture array; then the whole screen is read
// back, what reached the picture array is saved again and compared, and the
// picture array is pasted as a block. Arbitrary names for the normalisation
// and the lookup on the drive.
//
// Input: byte 0 the mode (an index into kModes, modulo) and in its top four
// bits the paste action, byte 1 the flags below,
// bytes 2-3 the offset of a load into the picture array, the rest the file
// (or the name).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drive/drive_lookup.h"
#include "drive/file_names.h"
#include "picture/memory_image.h"
#include "picture/memory_space.h"
#include "picture/picture_array.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"
#include "runtime/errors/raise.h"
#if __has_include("picture/block.h")
#include "picture/block.h"
#define LUMINOTA_FUZZ_BLOCK 1
#endif

namespace {

using namespace lum;
namespace fs = std::filesystem;

constexpr int16_t kModes[] = {0, 1, 2, 7, 8, 9, 10, 11, 12, 13};
constexpr uint8_t kName = 0x01;       // the rest is a name, not a file
constexpr uint8_t kIntoArray = 0x02;  // load at the array's segment and the offset
constexpr uint8_t kPaste = 0x04;      // paste the array as a block afterwards
constexpr uint8_t kSaveBack = 0x08;   // save what reached the array and compare

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

struct Machine {
  explicit Machine(const fs::path& drive) : root(drive) { array.Create(); }
  fs::path root;
  ProgramEnding ending;
  Display display{AdapterProfile{}, ending};
  PictureArray array;
  MemorySpace memory{array, display};
};

Machine& TheMachine() {
  static Machine* machine = [] {
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    const fs::path root = base / ("luminota-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root);
    static const fs::path remove_at_exit = root;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(remove_at_exit, ec);
    });
    return new Machine(root);
  }();
  return *machine;
}

template <class Body>
bool Runs(Body&& body) {
  try {
    body();
    return true;
  } catch (const RunTimeError&) {
    return false;
  }
}

void FuzzName(Machine& m, const std::string& name) {
  Bytes full;
  if (!Runs([&] { full = NormaliseFileName(name); })) return;
  Check(full.size() >= 4 && full.compare(0, 3, "C:\\") == 0);
  for (const Bytes& part : PathComponents(full)) {
    const size_t dot = part.find('.');
    Check(!part.empty() &&
          (dot == Bytes::npos ? part.size() <= 8 : dot <= 8 && part.size() - dot <= 4));
  }
  // A normalised name stays as it is, unless the 8.3 cut, which comes after
  // the length rule, put dots that took it past the limit.
  if (full.size() <= kMaxFullPathChars) Check(NormaliseFileName(full) == full);
  DriveFile file;
  if (Runs([&] { file = FindOnDrive(m.root, full); }) && file.exists) {
    const fs::path real = fs::weakly_canonical(file.path);
    const std::string root = fs::canonical(m.root).string();
    Check(real.string().compare(0, root.size(), root) == 0);
  }
}

void ReadWholeScreen(Machine& m) {
  const ScreenModeInfo& info = m.display.mode();
  if (info.text()) return;
  for (int y = 0; y < info.height_px; y += 7) {  // a sample of rows keeps the pace up
    for (int x = 0; x < info.width_px; ++x) {
      const int colour = m.display.PixelAt(x, y);
      Check(colour >= 0 && colour < info.colours);
    }
  }
}

void SaveBack(Machine& m, const std::string& file, uint16_t offset) {
  const uint16_t length = static_cast<uint16_t>(uint8_t(file[5]) | (uint8_t(file[6]) << 8));
  if (file.size() < 7u + length) return;  // the load stopped short
  Check(Runs([&] { SaveMemoryImage(m.memory, m.root, "COPY.TON", offset, length); }));
  std::ifstream in(m.root / "COPY.TON", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Check(saved.size() == 7u + length);
  Check(saved.compare(7, length, file, 7, length) == 0);
}

// Whatever the array holds now, read as a block with any action, at any
// start element; then a piece of the screen captured back into it.
void Paste([[maybe_unused]] Machine& m, [[maybe_unused]] uint8_t selector,
           [[maybe_unused]] uint16_t offset) {
#ifdef LUMINOTA_FUZZ_BLOCK
  const int16_t action = static_cast<int16_t>(selector >> 4) % 6;  // 5 is refused
  const int32_t start = offset % 4 == 0 ? offset / 4 : 0;
  Runs([&] {
    m.display.SetStartPoint(0, 0);
    PasteBlock(m.display, m.array, start, action);
  });
  ReadWholeScreen(m);
  // A small rectangle, its corners in either order.
  const int16_t x1 = selector & 0x3F, y1 = offset >> 10;
  Runs([&] {
    m.display.SetStartPoint(x1, y1);
    CaptureBlock(m.display, m.array, offset & 0x3F, (offset >> 6) & 0x0F, start);
  });
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Machine& m = TheMachine();
  const uint8_t flags = data[1];
  const std::string rest(reinterpret_cast<const char*>(data + 4), size - 4);
  if (flags & kName) {
    FuzzName(m, rest);
    return 0;
  }
  Runs([&] { m.display.SetScreenMode(kModes[(data[0] & 0x0F) % std::size(kModes)]); });
  {
    std::ofstream out(m.root / "LUMINOTA.BSV", std::ios::binary | std::ios::trunc);
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }
  const uint16_t offset = static_cast<uint16_t>(data[2] | (data[3] << 8));
  const bool into_array = flags & kIntoArray;
  m.memory.SetMemorySegment(PictureArray::kSegment);
  const bool loaded =
      Runs([&] { LoadMemoryImage(m.memory, m.root, "luminota.bsv", offset, into_array ? 1 : 0); });
  ReadWholeScreen(m);
  if (loaded && into_array && (flags & kSaveBack)) SaveBack(m, rest, offset);
  if (flags & kPaste) Paste(m, data[0], offset);
  m.memory.SetMemorySegment();
  return 0;
}
