/*
 * Writes mono samples behind a header that is rewritten in place as the sample count grows. The
 * constructor writes it with a count of zero, so the samples follow it directly; Flush and Close
 * then bring its sizes up to date from samples_. After Close, Write and Flush do nothing.
 */
#include "runtime/tone/wav_writer.h"

#include <algorithm>
#include <vector>

namespace lum {
namespace {

// Little-endian fields, byte by byte.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // 48,000 (BB80h) in four bytes goes out as 80 BB 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

WavWriter::WavWriter(const std::string& path, uint32_t sample_rate, bool float_samples, bool dither,
                     RunFailure* failure)
    : file_(path, failure), rate_(sample_rate), float_(float_samples), dither_(dither) {
  WriteHeader();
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
  // The bytes after this field besides the samples: WAVE 4, fmt 24 and the data head 8 make 36;
  // fact adds 12.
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
  // The first header is appended, later ones overwrite it from offset 0. Its length depends only
  // on float_ (44 or 56 bytes), so no sample is touched.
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
    // Converted in pieces, since pcm_ has a fixed size that count may exceed.
    for (size_t done = 0; done < count; done += pcm_.size()) {
      const size_t n = std::min(pcm_.size(), count - done);
      if (dither_) {
        dithered_.Convert(samples + done, n, pcm_.data());
      } else {
        ToPcm16(samples + done, n, pcm_.data());
      }
      file_.Write(pcm_.data(), sizeof(int16_t) * n);
    }
  }
  samples_ += count;
}

void WavWriter::Flush() {
  if (closed_) return;
  // The header goes first, so that the flushed file states the samples it holds.
  WriteHeader();
  file_.Flush();
}

void WavWriter::Close() {
  if (closed_) return;
  // Set before the writes, so a second Close does nothing even if one of them throws.
  closed_ = true;
  WriteHeader();
  file_.Finish();
}

}  // namespace lum
