#pragma once
// Who watches the walk from outside (the piano roll): told of each tile
// as the walk comes to it, before its pixels are read and repainted. The
// walk's statements, their order and every output stay as they are.
namespace lum {

// The pixels a tile covers, corners included, in the walk's order.
struct TileArea {
  int index = 0;  // tiles counted from 0
  int left_px = 0, top_px = 0, right_px = 0, bottom_px = 0;
};

class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // On the program thread; the tile's note is the next tone call.
  virtual void OnTile(const TileArea& tile) = 0;
};

}  // namespace lum
