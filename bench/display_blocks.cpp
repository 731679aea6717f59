// Full-screen CaptureBlock and PasteBlock in every mode (the top 200 rows
// where the whole 16-colour screen does not fit the array), beside a memcpy
// of the block's bytes; the whole-screen frame copy that the window and the
// snapshots take; a memory image of display memory stored through the
// memory space, beside a memcpy of its bytes.
//
// Arguments: the mode and the display memory in KB (64: the 4-colour mode 9).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture/block.h"
#include "picture/block_packing.h"
#include "picture/memory_space.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"

namespace lum {
namespace {

AdapterProfile ProfileOf(int64_t kb) {
  return *AdapterFromName(kb == 64 ? "ega64" : "vga");
}

struct Screen {
  explicit Screen(const benchmark::State& state) : display(ProfileOf(state.range(1)), ending) {
    display.SetScreenMode(static_cast<int16_t>(state.range(0)));
    array.Create();
    const ScreenModeInfo& i = display.mode();
    rows = BlockPacking::Of(i).Size(BlockPacking::Of(i).Word0(i.width_px), i.height_px) >
                   PictureArray::kBytes
               ? 200
               : i.height_px;
    for (int y = 0; y < i.height_px && !i.text(); ++y) {
      for (int x = 0; x < i.width_px; ++x) {
        display.PlotPoint(static_cast<float>(x), static_cast<float>(y),
                          static_cast<int16_t>(x ^ y));
      }
    }
  }
  void Capture() {
    display.SetStartPoint(0, 0);
    CaptureBlock(display, array, static_cast<float>(display.mode().width_px - 1),
                 static_cast<float>(rows - 1), 0);
  }
  void Paste(PasteAction action) {
    display.SetStartPoint(0, 0);
    PasteBlock(display, array, 0, static_cast<int16_t>(action));
  }
  uint32_t BlockBytes() const {
    const BlockPacking p = BlockPacking::Of(display.mode());
    return p.Size(p.Word0(display.mode().width_px), rows);
  }
  ProgramEnding ending;
  Display display;
  PictureArray array;
  int rows = 0;
};

void CaptureFullScreen(benchmark::State& state) {
  Screen s(state);
  for (auto _ : state) {
    s.Capture();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * s.BlockBytes());
}

// kCopy replaces the screen; kXor mixes block and screen, as the closing
// sequence does.
template <PasteAction kAction>
void PasteFullScreen(benchmark::State& state) {
  Screen s(state);
  s.Capture();
  for (auto _ : state) {
    s.Paste(kAction);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * s.BlockBytes());
}

void CopyBlockBytes(benchmark::State& state) {
  Screen s(state);
  const uint32_t bytes = s.BlockBytes();
  std::vector<uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), s.array.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The frame the window shows and a snapshot writes: display memory copied
// under the lock and turned into one palette index a pixel.
void CopyWholeFrame(benchmark::State& state) {
  Screen s(state);
  Frame frame;
  for (auto _ : state) {
    s.display.CopyFrame(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.pixels.size()));
}

// A memory image of the mode's display memory page as a load stores it.
constexpr uint32_t kImageBytes = 64'000;

uint16_t DisplaySegment(const ScreenModeInfo& info) {
  if (info.layout == MemoryLayout::kMono720x348) return 0xB000;
  return info.mode <= 4 ? 0xB800 : 0xA000;
}

void StoreDisplayImage(benchmark::State& state) {
  Screen s(state);
  MemorySpace memory(s.array, s.display);
  std::vector<uint8_t> image(kImageBytes);
  for (uint32_t i = 0; i < kImageBytes; ++i) image[i] = static_cast<uint8_t>(i * 7);
  const uint16_t segment = DisplaySegment(s.display.mode());
  for (auto _ : state) {
    memory.Store(segment, 0, image.data(), kImageBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void CopyImageBytes(benchmark::State& state) {
  std::vector<uint8_t> from(kImageBytes, 7), to(kImageBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kImageBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void EveryMode(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "kb"});
  for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13}) b->Args({mode, 256});
  b->Args({9, 64});
}

void EveryScreen(benchmark::internal::Benchmark* b) {
  EveryMode(b);
  b->Args({0, 256});
}

BENCHMARK(CaptureFullScreen)->Apply(EveryMode);
BENCHMARK_TEMPLATE(PasteFullScreen, PasteAction::kCopy)->Apply(EveryMode);
BENCHMARK_TEMPLATE(PasteFullScreen, PasteAction::kXor)->Apply(EveryMode);
BENCHMARK(CopyBlockBytes)->Apply(EveryMode);
BENCHMARK(CopyWholeFrame)->Apply(EveryScreen);
BENCHMARK(StoreDisplayImage)->Apply(EveryMode);
BENCHMARK(CopyImageBytes);

}  // namespace
}  // namespace lum

BENCHMARK_MAIN();
