/*
 * Converts between a picture's colour numbers and the bytes of its display page by passing both
 * through an emulated screen. Encoding plots the pixels and reads the page back byte by byte;
 * decoding writes the bytes and reads the pixels, so no memory layout is spelled out here.
 */
#include "image/display_memory.h"

#include <cstdio>

#include "image/emulated_screen.h"
#include "image/mode_table.h"
#include "image/tool_error.h"

namespace lum::image {
namespace {

std::string Address(uint16_t segment, uint32_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, static_cast<unsigned>(offset));
  return text;
}

}  // namespace

MemoryImage EncodeDisplayMemory(const IndexedPicture& picture) {
  EmulatedScreen screen(picture.mode, picture.adapter);
  screen.Draw(picture);
  const ModeMemory memory = *MemoryOfMode(picture.mode);
  MemoryImage image;
  image.segment = memory.segment;
  image.offset = 0;
  image.data.reserve(memory.page_bytes);
  for (uint32_t offset = 0; offset < memory.page_bytes; ++offset) {
    const auto byte = screen.display().ReadMemory(memory.segment, static_cast<uint16_t>(offset));
    // An address without display memory yields no value and ends the encoding, so a short page is
    // never returned.
    if (!byte) {
      throw ToolError("mode " + std::to_string(picture.mode) + " has no display memory at " +
                      Address(memory.segment, offset));
    }
    image.data.push_back(*byte);
  }
  return image;
}

IndexedPicture DecodeDisplayMemory(const MemoryImage& image, int mode, const std::string& name,
                                   const AdapterProfile& adapter) {
  EmulatedScreen screen(mode, adapter);
  for (size_t i = 0; i < image.data.size(); ++i) {
    // Data byte i belongs at the stored offset plus i: with offset 16 and i = 3 it goes to 19,
    // shown as 0013 in the message.
    const uint32_t offset = image.offset + static_cast<uint32_t>(i);
    if (!screen.display().WriteMemory(image.segment, static_cast<uint16_t>(offset),
                                      image.data[i])) {
      throw ToolError(name + ": inconsistent: " + Address(image.segment, offset) +
                      " is not display memory of mode " + std::to_string(mode));
    }
  }
  // Pixels whose bytes the image does not cover keep what the new screen held, so a partial page
  // still gives a full-size picture.
  return screen.Picture();
}

}  // namespace lum::image
