#pragma once
// A mono WAV file written as it goes: 16-bit PCM (with TPDF dither unless
// asked for plain rounding) or 32-bit float. The sizes in the header are
// brought up to date at every flush and at the end; the file takes its place
// whole at Close (see OutputFile). One whose sizes pass 32 bits becomes an
// RF64 file at Close; a pipe keeps the header it began with. A failed write
// goes to the run's RunFailure and the file is then left as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "runtime/tone/pcm16.h"

namespace lum {

class WavWriter {
 public:
  // Throws OutputError when the file cannot be created.
  WavWriter(const std::string& path, uint32_t sample_rate, bool float_samples, bool dither = true,
            RunFailure* failure = nullptr);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void Write(const float* samples, size_t count);
  // Header sizes brought up to date and the data pushed to the file.
  void Flush();
  // The file finished and in place (abandoned after a failure of the run).
  void Close();
  // The file left as it was, unfinished.
  void Abandon() { file_.Abandon(); }

  uint64_t samples_written() const { return samples_; }
  const std::string& name() const { return file_.name(); }

 private:
  uint32_t HeaderBytes() const;  // before the samples, while 32-bit sizes do
  void WriteHeader(bool last);

  OutputFile file_;
  uint32_t rate_;
  bool float_;
  Pcm16Stream pcm16_;
  uint64_t samples_ = 0;
  bool header_written_ = false;
  bool closed_ = false;
  std::vector<int16_t> pcm_ = std::vector<int16_t>(4096);  // 16-bit samples on their way
};

}  // namespace lum
