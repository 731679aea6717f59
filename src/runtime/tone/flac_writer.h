#pragma once
// A mono 16-bit FLAC file written as it goes, through libsndfile, with the
// 16-bit samples a WAV of the same run holds (the same TPDF dither, or
// plain rounding). libsndfile writes through the run's own OutputFile
// (sf_open_virtual), so the file takes its place whole at Close, a pipe is
// written through and every write is checked as for the WAV. In a pipe the
// stream's header keeps its sizes unknown: it cannot be patched.
#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "runtime/tone/pcm16.h"

namespace lum {

class FlacWriter {
 public:
  // Throws OutputError when the file cannot be created.
  FlacWriter(const std::string& path, uint32_t sample_rate, bool dither = true,
             RunFailure* failure = nullptr);
  ~FlacWriter();
  FlacWriter(const FlacWriter&) = delete;
  FlacWriter& operator=(const FlacWriter&) = delete;

  void Write(const float* samples, size_t count);
  // The bytes so far pushed to the file.
  void Flush();
  // The stream ended, its header completed, the file finished and in place
  // (abandoned after a failure of the run).
  void Close();
  // The file left as it was, unfinished.
  void Abandon();

  uint64_t samples_written() const { return samples_; }
  const std::string& name() const { return file_.name(); }

  // libsndfile's view of the file.
  sf_count_t Length() const { return static_cast<sf_count_t>(length_); }
  sf_count_t Seek(sf_count_t offset, int whence);
  sf_count_t Put(const void* bytes, sf_count_t count);
  sf_count_t Tell() const { return static_cast<sf_count_t>(position_); }

 private:
  void Fail(const char* what, const char* why);

  OutputFile file_;
  RunFailure* failure_;
  Pcm16Stream pcm16_;
  SNDFILE* sound_ = nullptr;
  uint64_t position_ = 0;
  uint64_t length_ = 0;
  uint64_t samples_ = 0;
  bool closed_ = false;
  std::vector<int16_t> pcm_ = std::vector<int16_t>(4096);  // 16-bit samples on their way
};

}  // namespace lum
