#include "runtime/tone/wav_writer.h"

#include <algorithm>
#include <vector>

namespace lum {
namespace {

constexpr uint32_t kUnknown32 = 0xFFFFFFFFu;
// Room inserted before the header when the file outgrows 32-bit sizes.
constexpr uint32_t kRf64Room = 4096;

// Little-endian fields, byte by byte.
void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

WavWriter::WavWriter(const std::string& path, uint32_t sample_rate, bool float_samples, bool dither,
                     RunFailure* failure)
    : file_(path, failure), rate_(sample_rate), float_(float_samples), pcm16_(dither) {
  WriteHeader(false);
}

uint32_t WavWriter::HeaderBytes() const {
  return float_ ? 56 : 44;
}

//  RIFF <size> WAVE
//  fmt  <16>   format(1 PCM, 3 float) channels(1) rate bytes/s block bits
//  fact <4>    samples                                 (float only)
//  data <size> samples
//
// Beyond 32-bit sizes, at the end, an RF64 file of the same samples: room
// is inserted before them and the header becomes
//  RF64 <-1> WAVE
//  ds64 <28>   RIFF size, data size, samples (64-bit each), table(0)
//  fmt  ...    fact ... as above
//  JUNK <n>    zeros, so that the samples stay where the room left them
//  data <-1>   samples
// While the run goes such a file says -1 for its sizes: read to its end.
void WavWriter::WriteHeader(bool last) {
  const uint32_t bytes_per_sample = float_ ? 4 : 2;
  const uint64_t data = samples_ * bytes_per_sample;
  const uint64_t riff = data + HeaderBytes() - 8;
  const bool wide = riff > kUnknown32;
  std::vector<uint8_t> h;
  if (wide && last) {
    if (!file_.InsertAtStart(kRf64Room)) return;
    Put(h, "RF64");
    Put(h, kUnknown32, 4);
    Put(h, "WAVE");
    Put(h, "ds64");
    Put(h, 28, 4);
    Put(h, riff + kRf64Room, 8);
    Put(h, data, 8);
    Put(h, samples_, 8);
    Put(h, 0, 4);
  } else {
    Put(h, "RIFF");
    Put(h, wide ? kUnknown32 : riff, 4);
    Put(h, "WAVE");
  }
  Put(h, "fmt ");
  Put(h, 16, 4);
  Put(h, float_ ? 3 : 1, 2);
  Put(h, 1, 2);
  Put(h, rate_, 4);
  Put(h, uint64_t{rate_} * bytes_per_sample, 4);
  Put(h, bytes_per_sample, 2);
  Put(h, uint64_t{bytes_per_sample} * 8, 2);
  if (float_) {
    Put(h, "fact");
    Put(h, 4, 4);
    Put(h, std::min<uint64_t>(samples_, kUnknown32), 4);
  }
  if (wide && last) {
    const size_t junk = HeaderBytes() + kRf64Room - h.size() - 16;
    Put(h, "JUNK");
    Put(h, junk, 4);
    h.resize(h.size() + junk, 0);
  }
  Put(h, "data");
  Put(h, wide ? kUnknown32 : data, 4);
  if (!header_written_) {
    file_.Write(h.data(), h.size());
    header_written_ = true;
  } else {
    file_.WriteAt(0, h.data(), h.size());
  }
}

void WavWriter::Write(const float* samples, size_t count) {
  if (closed_ || count == 0) return;
  if (float_) {
    file_.Write(samples, sizeof(float) * count);
  } else {
    for (size_t done = 0; done < count; done += pcm_.size()) {
      const size_t n = std::min(pcm_.size(), count - done);
      pcm16_.Convert(samples + done, n, pcm_.data());
      file_.Write(pcm_.data(), sizeof(int16_t) * n);
    }
  }
  samples_ += count;
}

void WavWriter::Flush() {
  if (closed_) return;
  WriteHeader(false);
  file_.Flush();
}

void WavWriter::Close() {
  if (closed_) return;
  closed_ = true;
  WriteHeader(true);
  file_.Finish();
}

}  // namespace lum
