/*
 * Parses a WAV file held whole in memory: ReadWav checks the RIFF and WAVE marks, walks the
 * chunks, takes the sample layout from "fmt " and returns as soon as it has converted "data".
 * Field does the little-endian reads and throws when one would run past the end of the file.
 * 16-bit samples are scaled to floats, while 32-bit floats keep their bits.
 */
#include "support/audio/wav_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lum {
namespace {

uint32_t Field(const std::string& b, size_t at, int bytes) {
  if (at + bytes > b.size()) throw std::runtime_error("WAV file cut short");
  uint32_t v = 0;
  // The cast to uint8_t keeps a byte of 80h or more from spreading its sign over the higher bits;
  // the bytes 34h 12h give 1234h.
  for (int i = 0; i < bytes; ++i) v |= uint32_t{static_cast<uint8_t>(b[at + i])} << (8 * i);
  return v;
}

}  // namespace

WavData ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    throw std::runtime_error(path + " is not a WAV file");
  }
  WavData wav;
  int bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string tag = b.substr(at, 4);
    const uint32_t size = Field(b, at + 4, 4);
    const size_t body = at + 8;
    if (tag == "fmt ") {
      const uint32_t format = Field(b, body, 2);
      if (Field(b, body + 2, 2) != 1) throw std::runtime_error(path + ": not mono");
      wav.sample_rate = Field(b, body + 4, 4);
      bits = static_cast<int>(Field(b, body + 14, 2));
      wav.float_samples = format == 3;
      if (!(format == 1 && bits == 16) && !(format == 3 && bits == 32)) {
        throw std::runtime_error(path + ": neither 16-bit PCM nor 32-bit float");
      }
    } else if (tag == "data") {
      // A stated size beyond the end of the file is cut to the bytes present.
      const size_t bytes = std::min<size_t>(size, b.size() - body);
      const size_t count = bytes / (bits / 8);
      wav.samples.resize(count);
      for (size_t i = 0; i < count; ++i) {
        if (wav.float_samples) {
          const uint32_t raw = Field(b, body + 4 * i, 4);
          std::memcpy(&wav.samples[i], &raw, 4);
        } else {
          wav.samples[i] =
              static_cast<float>(static_cast<int16_t>(Field(b, body + 2 * i, 2))) / 32768.0f;
        }
      }
      return wav;
    }
    // An odd chunk is followed by a pad byte that its size leaves out: a body at 20 with size 5
    // puts the next header at 26.
    at = body + size + (size & 1);
  }
  throw std::runtime_error(path + ": no data");
}

}  // namespace lum
