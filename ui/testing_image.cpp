/*
 * Copies rectangle r of an image, row by row, into a new image of r's size.
 */
#include "ui/testing.h"

namespace ui::testing {

Image Image::Crop(const Rect& r) const {
  Image out;
  out.width = r.width;
  out.height = r.height;
  for (int y = r.top; y < r.top + r.height; ++y)
    for (int x = r.left; x < r.left + r.width; ++x) out.pixels.push_back(At(x, y));
  return out;
}

}  // namespace ui::testing
