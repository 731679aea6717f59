// Full-screen CaptureBlock and PasteBlock in every mode (the top 200 rows
// where the whole 16-colour screen does not fit the array), beside a memcpy
// of the block's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/headless/headless_host.h"
#include "picture/block.h"
#include "picture/block_packing.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"

namespace lum {
namespace {

struct Screen {
  explicit Screen(int mode) : host(MachineOptions{}) {
    display.SetScreenMode(static_cast<int16_t>(mode));
    array.Create();
    const ScreenModeInfo& i = display.mode();
    rows = BlockPacking::Of(i).Size(BlockPacking::Of(i).Word0(i.width_px), i.height_px) >
                   PictureArray::kBytes
               ? 200
               : i.height_px;
    for (int y = 0; y < i.height_px; ++y) {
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
  uint32_t BlockBytes() const {
    const BlockPacking p = BlockPacking::Of(display.mode());
    return p.Size(p.Word0(display.mode().width_px), rows);
  }
  HeadlessHost host;
  ProgramEnding ending;
  Display display{AdapterProfile{}, ending};
  PictureArray array;
  int rows = 0;
};

void CaptureFullScreen(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.Capture();
  state.SetBytesProcessed(state.iterations() * s.BlockBytes());
}

void PasteFullScreen(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  s.Capture();
  for (auto _ : state) {
    s.display.SetStartPoint(0, 0);
    PasteBlock(s.display, s.array, 0, static_cast<int16_t>(PasteAction::kXor));
  }
  state.SetBytesProcessed(state.iterations() * s.BlockBytes());
}

void CopyBlockBytes(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  const uint32_t bytes = s.BlockBytes();
  std::vector<uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), s.array.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void EveryMode(benchmark::internal::Benchmark* b) {
  for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13}) b->Arg(mode);
}

BENCHMARK(CaptureFullScreen)->Apply(EveryMode);
BENCHMARK(PasteFullScreen)->Apply(EveryMode);
BENCHMARK(CopyBlockBytes)->Apply(EveryMode);

}  // namespace
}  // namespace lum

BENCHMARK_MAIN();
