/*
 * Stores an integer rectangle as a corner and a size, deriving the other edges and the centre on
 * demand.
 */
#pragma once

namespace kestrune {

// Integer rectangle; right = x + width, bottom = y + height.
class Rectangle2D {
public:
  Rectangle2D() = default;
  // Mind the argument order: (10, 20, 40, 60) gives x 20, y 10, width 40, height 30.
  Rectangle2D(int top, int left, int bottom, int right) : x(left), y(top), width(right - left), height(bottom - top) {}
  virtual ~Rectangle2D() = default;

  int left() const { return x; }
  int top() const { return y; }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  int centerX() const { return left() + width / 2; }
  int centerY() const { return top() + height / 2; }

  // Touching edges count as overlap.
  bool overlaps(const Rectangle2D& o) const {
    return x + width >= o.x && o.x + o.width >= x && y + height >= o.y && o.y + o.height >= y;
  }
  bool sameSize(const Rectangle2D& o) const { return width == o.width && height == o.height; }
  // Each field truncates separately, so edges can shift: x 3 and width 3 divided by 2 put right()
  // at 2, though 6 / 2 is 3. d must not be 0.
  void divide(int d) {
    x /= d;
    y /= d;
    width /= d;
    height /= d;
  }

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace kestrune
