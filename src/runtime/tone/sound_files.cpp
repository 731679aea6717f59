/*
 * Hands the same samples to a WAV writer, a FLAC writer or both, the WAV first; a null pointer
 * stands for a file not asked for.
 */
#include "runtime/tone/sound_files.h"

#if LUMINOTA_FLAC
#include "runtime/tone/flac_writer.h"
#endif

namespace lum {

#if !LUMINOTA_FLAC
// The page writes WAV alone; nothing there asks for FLAC.
class FlacWriter {
 public:
  FlacWriter(const std::string& path, uint32_t, bool, RunFailure*) {
    // No object ever comes to exist, so the empty methods below only let the calls compile.
    throw OutputError(path + ": FLAC is not written in this build");
  }
  void Write(const float*, size_t) {}
  void Flush() {}
  void Close() {}
  void Abandon() {}
};
#endif

SoundFiles::SoundFiles(const SoundFileOptions& o, RunFailure* failure) {
  if (!o.wav_file.empty()) {
    wav_ = std::make_unique<WavWriter>(o.wav_file, o.sample_rate, o.wav_float, o.dither, failure);
  }
  if (!o.flac_file.empty()) {
    flac_ = std::make_unique<FlacWriter>(o.flac_file, o.sample_rate, o.dither, failure);
  }
  name_ = o.wav_file.empty() ? o.flac_file : o.wav_file;
}

// Defined here, where FlacWriter is a complete type, as unique_ptr needs to delete it.
SoundFiles::~SoundFiles() = default;

void SoundFiles::Write(const float* samples, size_t count) {
  if (wav_) wav_->Write(samples, count);
  if (flac_) flac_->Write(samples, count);
  // Counted once even with two files, and not if a writer throws.
  samples_ += count;
}

void SoundFiles::Flush() {
  if (wav_) wav_->Flush();
  if (flac_) flac_->Flush();
}

void SoundFiles::Close() {
  if (wav_) wav_->Close();
  if (flac_) flac_->Close();
}

void SoundFiles::Abandon() {
  if (wav_) wav_->Abandon();
  if (flac_) flac_->Abandon();
}

}  // namespace lum
