#include "runtime/tone/flac_writer.h"

#include <algorithm>
#include <cstdio>

namespace lum {
namespace {

FlacWriter& Of(void* user) {
  return *static_cast<FlacWriter*>(user);
}

sf_count_t Length(void* user) {
  return Of(user).Length();
}
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  return Of(user).Seek(offset, whence);
}
// Nothing is read back from a file being written.
sf_count_t Read(void* /*bytes*/, sf_count_t /*count*/, void* /*user*/) {
  return 0;
}
sf_count_t Put(const void* bytes, sf_count_t count, void* user) {
  return Of(user).Put(bytes, count);
}
sf_count_t Tell(void* user) {
  return Of(user).Tell();
}

SF_VIRTUAL_IO kCalls = {&Length, &Seek, &Read, &Put, &Tell};

}  // namespace

FlacWriter::FlacWriter(const std::string& path, uint32_t sample_rate, bool dither,
                       RunFailure* failure)
    : file_(path, failure), failure_(failure), pcm16_(dither) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(sample_rate);
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  sound_ = sf_open_virtual(&kCalls, SFM_WRITE, &info, this);
  if (!sound_) throw OutputError(path + ": " + sf_strerror(nullptr));
  // The band-limited squares leave the slower levels little to gain (under
  // 1 % on a long walk, dithered or not): the fastest, at half the time.
  double level = 0.0;
  sf_command(sound_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  // The stream begun now, not at the first sample: a run that ends before
  // any still leaves a whole (empty) FLAC file.
  sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
}

FlacWriter::~FlacWriter() {
  if (sound_) sf_close(sound_);
}

sf_count_t FlacWriter::Seek(sf_count_t offset, int whence) {
  const auto base = static_cast<sf_count_t>(whence == SEEK_CUR   ? position_
                                            : whence == SEEK_END ? length_
                                                                 : 0);
  if (base + offset < 0) return -1;
  position_ = static_cast<uint64_t>(base + offset);
  return static_cast<sf_count_t>(position_);
}

// Appended, or written over what is there (the stream's header at its end;
// a pipe drops such bytes). A failure is the OutputFile's to report.
sf_count_t FlacWriter::Put(const void* bytes, sf_count_t count) {
  if (count <= 0) return 0;
  const auto* b = static_cast<const uint8_t*>(bytes);
  auto n = static_cast<uint64_t>(count);
  if (position_ < length_) {
    const uint64_t over = std::min(n, length_ - position_);
    file_.WriteAt(position_, b, over);
    position_ += over;
    b += over;
    n -= over;
  }
  if (n > 0) {
    // A hole left by a seek past the end is filled with zeros.
    static constexpr uint8_t kZeros[256] = {};
    while (length_ < position_) {
      const uint64_t z = std::min<uint64_t>(sizeof kZeros, position_ - length_);
      file_.Write(kZeros, z);
      length_ += z;
    }
    file_.Write(b, n);
    position_ += n;
  }
  length_ = std::max(length_, position_);
  return count;
}

void FlacWriter::Fail(const char* what, const char* why) {
  char line[256];
  std::snprintf(line, sizeof line, "%s: %s: %s", name().c_str(), what, why);
  if (failure_) failure_->Report(line);
  file_.Abandon();
}

void FlacWriter::Write(const float* samples, size_t count) {
  if (closed_ || count == 0) return;
  for (size_t done = 0; done < count; done += pcm_.size()) {
    const size_t n = std::min(pcm_.size(), count - done);
    pcm16_.Convert(samples + done, n, pcm_.data());
    if (sf_write_short(sound_, pcm_.data(), static_cast<sf_count_t>(n)) !=
        static_cast<sf_count_t>(n)) {
      closed_ = true;
      return Fail("encoding", sf_strerror(sound_));
    }
  }
  samples_ += count;
}

void FlacWriter::Flush() {
  if (closed_) return;
  file_.Flush();
}

void FlacWriter::Close() {
  if (closed_) return;
  closed_ = true;
  SNDFILE* sound = sound_;
  sound_ = nullptr;
  // The file's own error, as the closed file can no longer tell it.
  if (const int error = sf_close(sound); error != 0) {
    return Fail("closing", sf_error_number(error));
  }
  file_.Finish();
}

void FlacWriter::Abandon() {
  file_.Abandon();
}

}  // namespace lum
