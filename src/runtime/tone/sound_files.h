#pragma once
// The sound files of a run, fed the same samples: a WAV (16-bit or float)
// and a 16-bit FLAC, either or both.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/tone/wav_writer.h"

namespace lum {

class FlacWriter;

struct SoundFileOptions {
  std::string wav_file;  // empty: none
  std::string flac_file;
  uint32_t sample_rate = 48000;
  bool wav_float = false;
  bool dither = true;  // 16-bit: TPDF dither, or plain rounding
};

class SoundFiles {
 public:
  // Throws OutputError naming a file that cannot be created.
  SoundFiles(const SoundFileOptions& options, RunFailure* failure);
  ~SoundFiles();
  SoundFiles(const SoundFiles&) = delete;
  SoundFiles& operator=(const SoundFiles&) = delete;

  void Write(const float* samples, size_t count);
  void Flush();
  void Close();
  void Abandon();

  uint64_t samples_written() const { return samples_; }
  // The first file's name, for a fault's report.
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<WavWriter> wav_;
  std::unique_ptr<FlacWriter> flac_;
  std::string name_;
  uint64_t samples_ = 0;
};

}  // namespace lum
