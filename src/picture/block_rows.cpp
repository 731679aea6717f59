// Blocks by whole plane rows. A pixel row of one plane is a run of bits in
// display memory (RowLayout) and a plane row of the block is the same run
// moved to the top of its first byte, so a row goes as bytes: a plain copy
// where the rectangle's left edge falls on a byte boundary, a shift of two
// neighbouring bytes where it does not, and at the edge bytes a mask that
// keeps the bits of the pixels beside the rectangle.
#include <cstring>
#include <type_traits>

#include "picture/block_raster.h"

namespace lum {
namespace {

uint32_t BytesOf(uint32_t bits) {
  return (bits + 7) / 8;
}

// The actions on whole bytes or words: every bit of a pixel's colour number
// is combined on its own, so the bytes of many pixels combine at once.
struct Or {
  template <class T>
  T operator()(T screen, T block) const {
    return screen | block;
  }
};
struct And {
  template <class T>
  T operator()(T screen, T block) const {
    return screen & block;
  }
};
struct InverseCopy {
  template <class T>
  T operator()(T, T block) const {
    return static_cast<T>(~block);
  }
};
struct Copy {
  template <class T>
  T operator()(T, T block) const {
    return block;
  }
};
struct Xor {
  template <class T>
  T operator()(T screen, T block) const {
    return screen ^ block;
  }
};

// Rows are tens of bytes: too short for a call to the library's copy to
// pay, so they go sixteen bytes at a time, each group loaded before it is
// stored.
struct Chunk {
  uint64_t word[2];
};

Chunk Load(const uint8_t* at) {
  Chunk c;
  std::memcpy(c.word, at, 16);
  return c;
}
void Store(uint8_t* at, const Chunk& c) {
  std::memcpy(at, c.word, 16);
}

void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t count) {
  if (count < 16) {
    for (uint32_t i = 0; i < count; ++i) to[i] = from[i];
    return;
  }
  uint32_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const Chunk a = Load(from + i), b = Load(from + i + 16);
    Store(to + i, a);
    Store(to + i + 16, b);
  }
  if (i + 16 <= count) Store(to + i, Load(from + i));
  // The last sixteen again, overlapping what went before.
  if (count % 16 != 0) Store(to + count - 16, Load(from + count - 16));
}

// Calls body(count) with `bytes` as a constant for the rows of whole
// screens (40, 80 and 320 bytes), so that their copies unroll.
template <class Body>
void WithRowBytes(uint32_t bytes, Body body) {
  switch (bytes) {
    case 40:
      return body(std::integral_constant<uint32_t, 40>{});
    case 80:
      return body(std::integral_constant<uint32_t, 80>{});
    case 320:
      return body(std::integral_constant<uint32_t, 320>{});
    default:
      return body(bytes);
  }
}

// to[i] = op(to[i], from[i]) for `count` bytes.
template <class Op>
void CombineBytes(uint8_t* to, const uint8_t* from, uint32_t count, Op op) {
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    Chunk screen = Load(to + i);
    const Chunk block = Load(from + i);
    screen.word[0] = op(screen.word[0], block.word[0]);
    screen.word[1] = op(screen.word[1], block.word[1]);
    Store(to + i, screen);
  }
  for (; i + 8 <= count; i += 8) {
    uint64_t screen, block;
    std::memcpy(&screen, to + i, 8);
    std::memcpy(&block, from + i, 8);
    screen = op(screen, block);
    std::memcpy(to + i, &screen, 8);
  }
  for (; i < count; ++i) to[i] = op(to[i], from[i]);
}

void CombineBytes(uint8_t* to, const uint8_t* from, uint32_t count, Copy) {
  CopyBytes(to, from, count);
}

// The `bits` bits from bit `first_bit` (1-7, from the top) of `from` on, to
// the top of `to`: BytesOf(bits) bytes.
void TakeShiftedBits(const uint8_t* from, int first_bit, uint32_t bits, uint8_t* to) {
  const uint32_t bytes = BytesOf(bits);
  const int low = 8 - first_bit;
  // Each byte takes the tail of one screen byte and the head of the next,
  // while there is a next that holds bits of the run.
  const uint32_t spanned = BytesOf(first_bit + bits);
  const uint32_t pairs = spanned - 1 < bytes ? spanned - 1 : bytes;
  for (uint32_t i = 0; i < pairs; ++i) {
    to[i] = static_cast<uint8_t>(from[i] << first_bit | from[i + 1] >> low);
  }
  if (pairs < bytes) to[pairs] = static_cast<uint8_t>(from[pairs] << first_bit);
}

// Combines the top `bits` bits of `from` (BytesOf(bits) bytes) with the
// bits of `to` from bit `first_bit` (0-7, from the top) on; the other bits
// of the first and last byte of `to` stay.
template <class Op>
void PutBits(uint8_t* to, int first_bit, uint32_t bits, const uint8_t* from, Op op) {
  const uint32_t bytes = BytesOf(bits);
  const uint32_t end_bit = first_bit + bits;
  const uint32_t spanned = BytesOf(end_bit);
  const int high = 8 - first_bit;
  // The block's bits lined up with to[j].
  auto lined_up = [&](uint32_t j) -> uint8_t {
    if (first_bit == 0) return from[j];
    const int head = j > 0 ? from[j - 1] << high : 0;
    const int tail = j < bytes ? from[j] >> first_bit : 0;
    return static_cast<uint8_t>(head | tail);
  };
  auto merge = [&](uint32_t j, uint8_t mask) {
    to[j] = static_cast<uint8_t>((to[j] & ~mask) | (op(to[j], lined_up(j)) & mask));
  };
  const auto last_mask = static_cast<uint8_t>(0xFF << (7 - (end_bit - 1) % 8));
  if (first_bit == 0) {
    // Whole bytes up to the last, which may hold pixels beside the block.
    CombineBytes(to, from, spanned - 1, op);
    merge(spanned - 1, last_mask);
    return;
  }
  const auto first_mask = static_cast<uint8_t>(0xFF >> first_bit);
  if (spanned == 1) {
    merge(0, first_mask & last_mask);
    return;
  }
  merge(0, first_mask);
  for (uint32_t j = 1; j + 1 < spanned; ++j) {
    to[j] = op(to[j], static_cast<uint8_t>(from[j - 1] << high | from[j] >> first_bit));
  }
  merge(spanned - 1, last_mask);
}

// Calls row(screen, block) for every plane row of the block, a plane at a
// time: the screen's rows of the rectangle in that plane, and the block's
// plane rows `row_bytes` apart from `raster` on. The layout is a copy, so
// that the stores through byte pointers are not taken to change it.
template <class Screen, class Block, class Row>
void EachPlaneRow(const RowLayout rows, Screen* const (&plane)[4], const BlockRect& r,
                  const BlockPacking& p, uint32_t row_bytes, Block* raster, Row row) {
  const size_t stride = static_cast<size_t>(row_bytes) * p.planes;
  for (int k = 0; k < p.planes; ++k) {
    Block* block = raster + static_cast<size_t>(k) * row_bytes;
    for (int y = r.top; y < r.top + r.height; ++y, block += stride) {
      row(plane[k] + rows.Offset(y), block);
    }
  }
}

template <class Op>
void UnpackRowsBy(Display& display, const BlockRect& r, const BlockPacking& p, uint32_t row_bytes,
                  const uint8_t* raster, Op op) {
  const uint32_t first = static_cast<uint32_t>(r.left) * p.bits_per_pixel;
  const int first_bit = static_cast<int>(first % 8);
  const uint32_t bits = p.Word0(r.width);
  uint8_t* plane[4] = {};
  for (int k = 0; k < p.planes; ++k) plane[k] = display.DrawPlaneBytes(k) + first / 8;
  if (first_bit == 0 && bits % 8 == 0) {
    // Whole bytes from edge to edge.
    WithRowBytes(bits / 8, [&](auto bytes) {
      EachPlaneRow(
          display.rows(), plane, r, p, row_bytes, raster,
          [&](uint8_t* screen, const uint8_t* block) { CombineBytes(screen, block, bytes, op); });
    });
    return;
  }
  EachPlaneRow(
      display.rows(), plane, r, p, row_bytes, raster,
      [&](uint8_t* screen, const uint8_t* block) { PutBits(screen, first_bit, bits, block, op); });
}

}  // namespace

void PackRows(const Display& display, const BlockRect& r, const BlockPacking& p, uint8_t* raster) {
  const uint32_t first = static_cast<uint32_t>(r.left) * p.bits_per_pixel;
  const int first_bit = static_cast<int>(first % 8);
  const uint32_t bits = p.Word0(r.width);
  const uint32_t bytes = BytesOf(bits);
  const uint8_t* plane[4] = {};
  for (int k = 0; k < p.planes; ++k) plane[k] = display.PlaneBytes(k) + first / 8;
  if (first_bit == 0) {
    WithRowBytes(bytes, [&](auto count) {
      EachPlaneRow(display.rows(), plane, r, p, bytes, raster,
                   [&](const uint8_t* screen, uint8_t* block) { CopyBytes(block, screen, count); });
    });
  } else {
    EachPlaneRow(display.rows(), plane, r, p, bytes, raster,
                 [&](const uint8_t* screen, uint8_t* block) {
                   TakeShiftedBits(screen, first_bit, bits, block);
                 });
  }
  if (bits % 8 == 0) return;
  // The bits after the last pixel of each plane row are 0.
  const auto tail = static_cast<uint8_t>(0xFF << (8 - bits % 8));
  const uint32_t plane_rows = static_cast<uint32_t>(r.height) * p.planes;
  for (uint32_t i = 1; i <= plane_rows; ++i) raster[i * bytes - 1] &= tail;
}

void UnpackRows(Display& display, const BlockRect& r, const BlockPacking& p, uint32_t row_bytes,
                const uint8_t* raster, PasteAction action) {
  switch (action) {
    case PasteAction::kOr:
      return UnpackRowsBy(display, r, p, row_bytes, raster, Or{});
    case PasteAction::kAnd:
      return UnpackRowsBy(display, r, p, row_bytes, raster, And{});
    case PasteAction::kInverseCopy:
      return UnpackRowsBy(display, r, p, row_bytes, raster, InverseCopy{});
    case PasteAction::kCopy:
      return UnpackRowsBy(display, r, p, row_bytes, raster, Copy{});
    case PasteAction::kXor:
      return UnpackRowsBy(display, r, p, row_bytes, raster, Xor{});
  }
}

}  // namespace lum
