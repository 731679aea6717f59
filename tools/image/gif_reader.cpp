// GIF through giflib, record by record up to the first frame: the screen
// and the frame are checked before a line is decoded, and later frames are
// never read.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/picture_formats.h"

namespace lum::image {
namespace {

// A read position over the caller's bytes, which are not copied and must outlive the decoding. at
// never passes size, so size - at cannot wrap.
struct GifSource {
  const uint8_t* data;
  size_t size;
  size_t at;
};

// giflib's read callback: it hands over what is left when fewer than count bytes remain, and
// giflib takes the short count as a failed read. With 10 bytes left and 16 asked for, it copies 10
// and returns 10.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), source->size - source->at);
  std::memcpy(out, source->data + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

std::string GifMessage(int code) {
  if (code == D_GIF_ERR_READ_FAILED) return "the file ends early";
  // GifErrorString returns null for a code it does not know, hence the number as a fallback.
  const char* text = GifErrorString(code);
  return text ? text : "error " + std::to_string(code);
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    // DGifCloseFile wants somewhere to put its error, but by then the picture is decoded or a
    // failure is already being reported.
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifFile = std::unique_ptr<GifFileType, CloseGif>;

// The extensions before the first frame; returns its transparent colour.
int SkipToFirstFrame(GifFileType* gif, const PictureCheck& check) {
  // This value is -1, which no pixel index can equal, so without a control block no pixel counts
  // as transparent.
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) check.Broken("GIF", GifMessage(gif->Error));
    if (type == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (type != EXTENSION_RECORD_TYPE) check.Broken("GIF", "no frame in the file");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
      check.Broken("GIF", GifMessage(gif->Error));
    }
    GraphicsControlBlock control{};
    // block[0] is the length of the sub-block and its data starts at block + 1. A graphics control
    // needs four data bytes, so the length is tested before they are parsed.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 &&
        DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      transparent = control.TransparentColor;
    }
    // An extension's sub-blocks must be read to the end, where giflib sets block to null;
    // otherwise the next record type would be read from the middle of the extension.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
        check.Broken("GIF", GifMessage(gif->Error));
      }
    }
  }
}

// The rows of a frame in the order the file holds them.
std::vector<int> RowOrder(int height_px, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(height_px);
  if (!interlaced) {
    for (int y = 0; y < height_px; ++y) rows.push_back(y);
    return rows;
  }
  // The four interlace passes as first row and step. For 10 rows the order is 0, 8, then 4, then
  // 2, 6, then 1, 3, 5, 7, 9.
  for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = first; y < height_px; y += step) rows.push_back(y);
  }
  return rows;
}

}  // namespace

RgbImage DecodeGif(std::span<const uint8_t> bytes, const PictureCheck& check) {
  GifSource source{bytes.data(), bytes.size(), 0};
  int error = 0;
  const GifFile gif(DGifOpen(&source, ReadGifBytes, &error));
  // The code after each Broken call relies on it not returning; here gif would be null.
  if (!gif) check.Broken("GIF", GifMessage(error));
  check.Size(gif->SWidth, gif->SHeight);
  const int transparent = SkipToFirstFrame(gif.get(), check);
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) check.Broken("GIF", GifMessage(gif->Error));
  const GifImageDesc frame = gif->Image;
  // The frame has its own size, separate from the screen's, and sets the length of the line buffer
  // below.
  check.Size(frame.Width, frame.Height);
  // A frame's own table replaces the screen's for its pixels, while the background colour below is
  // looked up in the screen's table.
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours) check.Broken("GIF", "no colour table");

  // Outside the frame the screen shows its background colour (black for
  // colour 0); a transparent pixel shows black.
  RgbImage image = check.Allocate(gif->SWidth, gif->SHeight);
  const ColorMapObject* screen = gif->SColorMap;
  if (screen && gif->SBackGroundColor > 0 && gif->SBackGroundColor < screen->ColorCount) {
    const GifColorType c = screen->Colors[gif->SBackGroundColor];
    std::fill(image.pixels.begin(), image.pixels.end(), Rgb{c.Red, c.Green, c.Blue});
  }
  std::vector<GifPixelType> line(frame.Width);
  for (const int y : RowOrder(frame.Height, frame.Interlace)) {
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) {
      check.Broken("GIF", GifMessage(gif->Error));
    }
    const int screen_y = frame.Top + y;
    // Goes on instead of stopping, because in an interlaced frame a later line can lie higher up:
    // row 4 comes after row 8. The line had to be decoded anyway, as the compressed data runs on
    // from one line to the next.
    if (screen_y >= image.height_px) continue;
    for (int x = 0; x < frame.Width && frame.Left + x < image.width_px; ++x) {
      const int index = line[x];
      // A table of 4 colours has indices 0 to 3, so a pixel of 5 would read past its end.
      if (index >= colours->ColorCount) {
        check.Broken("GIF", "colour " + std::to_string(index) + " is not in its colour table");
      }
      const GifColorType c = colours->Colors[index];
      image.at(frame.Left + x, screen_y) =
          index == transparent ? Rgb{} : Rgb{c.Red, c.Green, c.Blue};
    }
  }
  return image;
}

}  // namespace lum::image
