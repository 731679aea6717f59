#include "runtime/tone/wav_writer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace lum {
namespace {

// Little-endian fields, byte by byte.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

WavWriter::WavWriter(const std::string& path, uint32_t sample_rate, bool float_samples, bool dither)
    : rate_(sample_rate), float_(float_samples), dither_(dither) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot write the WAV file " + path);
  WriteHeader();
}

WavWriter::~WavWriter() {
  Close();
}

//  RIFF <size> WAVE
//  fmt  <16>   format(1 PCM, 3 float) channels(1) rate bytes/s block bits
//  fact <4>    samples                                 (float only)
//  data <size> samples
void WavWriter::WriteHeader() {
  const uint32_t bytes_per_sample = float_ ? 4 : 2;
  const uint64_t data = samples_ * bytes_per_sample;
  const uint32_t data_bytes = data > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(data);
  std::vector<uint8_t> h;
  Put(h, "RIFF");
  Put(h, data_bytes + (float_ ? 48 : 36), 4);
  Put(h, "WAVE");
  Put(h, "fmt ");
  Put(h, 16, 4);
  Put(h, float_ ? 3 : 1, 2);
  Put(h, 1, 2);
  Put(h, rate_, 4);
  Put(h, rate_ * bytes_per_sample, 4);
  Put(h, bytes_per_sample, 2);
  Put(h, bytes_per_sample * 8, 2);
  if (float_) {
    Put(h, "fact");
    Put(h, 4, 4);
    Put(h, static_cast<uint32_t>(samples_ > 0xFFFFFFFFu ? 0xFFFFFFFFu : samples_), 4);
  }
  Put(h, "data");
  Put(h, data_bytes, 4);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), file_);
  std::fseek(file_, 0, SEEK_END);
}

void WavWriter::Write(const float* samples, size_t count) {
  if (!file_ || count == 0) return;
  if (float_) {
    std::fwrite(samples, sizeof(float), count, file_);
  } else {
    for (size_t done = 0; done < count; done += pcm_.size()) {
      const size_t n = std::min(pcm_.size(), count - done);
      if (dither_) {
        dithered_.Convert(samples + done, n, pcm_.data());
      } else {
        ToPcm16(samples + done, n, pcm_.data());
      }
      std::fwrite(pcm_.data(), sizeof(int16_t), n, file_);
    }
  }
  samples_ += count;
}

void WavWriter::Flush() {
  if (!file_) return;
  WriteHeader();
  std::fflush(file_);
}

void WavWriter::Close() {
  if (!file_) return;
  WriteHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace lum
