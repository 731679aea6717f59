// PlotPoint and ReadPoint over a whole screen in every mode, beside a memcpy
// of one byte a pixel, so the cost per pixel reads against plain copying.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/headless/headless_host.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"

namespace lum {
namespace {

// Members are built in declaration order, and display's initialiser uses ending, so ending has to
// stay declared above display.
struct Screen {
  explicit Screen(int mode) : host(MachineOptions{}) {
    display.SetScreenMode(static_cast<int16_t>(mode));
  }
  HeadlessHost host;
  ProgramEnding ending;
  Display display{AdapterProfile{}, ending};
};

void PlotEveryPixel(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  const int w = s.display.mode().width_px, h = s.display.mode().height_px;
  // The counter lives outside the timed loop, so it carries on from pass to pass and neighbouring
  // pixels get different values. Past 32767 the cast to int16_t wraps to negative numbers.
  int colour = 0;
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        s.display.PlotPoint(static_cast<float>(x), static_cast<float>(y),
                            static_cast<int16_t>(colour++));
      }
    }
  }
  // One item is one pixel, and a pixel counts as one byte, so both rates match CopySameBytes. A
  // 320 x 200 screen adds 64,000 per iteration.
  state.SetItemsProcessed(state.iterations() * w * h);
  state.SetBytesProcessed(state.iterations() * w * h);
}

void ReadEveryPixel(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  const int w = s.display.mode().width_px, h = s.display.mode().height_px;
  for (auto _ : state) {
    // Adding up the results and handing the sum to DoNotOptimize keeps the compiler from dropping
    // the reads.
    int sum = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        sum += s.display.ReadPoint(static_cast<float>(x), static_cast<float>(y));
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * w * h);
  state.SetBytesProcessed(state.iterations() * w * h);
}

// One byte for each pixel of the mode's screen.
void CopySameBytes(benchmark::State& state) {
  // Built only to learn the mode's size; the copy runs between two plain vectors.
  Screen s(static_cast<int>(state.range(0)));
  const size_t bytes = static_cast<size_t>(s.display.mode().width_px) * s.display.mode().height_px;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// Each mode becomes a separate run, which reads it back as state.range(0).
void EveryMode(benchmark::internal::Benchmark* b) {
  for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13}) b->Arg(mode);
}

BENCHMARK(PlotEveryPixel)->Apply(EveryMode);
BENCHMARK(ReadEveryPixel)->Apply(EveryMode);
BENCHMARK(CopySameBytes)->Apply(EveryMode);

}  // namespace
}  // namespace lum

BENCHMARK_MAIN();
