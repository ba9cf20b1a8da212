#pragma once

#include <vector>

namespace tb {

class Path;

// Nonzero fills everything a contour winds around at least once (self-overlaps stay filled); even-odd
// leaves a hole wherever contours overlap an even number of times (the centre of a five-point star).
enum class FillRule { NonZero, EvenOdd };

// How much of each pixel a path covers, 0..1. Pixel (x, y) is the square [x, x+1) x [y, y+1).
// Coverage is exact across each scanline and sampled at kSubRows heights per pixel row, which keeps
// edges smooth at any angle without the cost of full supersampling.
class CoverageMask {
public:
    static constexpr int kSubRows = 8;

    CoverageMask(int width, int height);
    // The same, its pixels in `storage` (whatever it held; its memory is used again).
    CoverageMask(int width, int height, std::vector<float> storage);
    // The memory of the pixels, for another mask; this one is left empty (0 by 0).
    std::vector<float> release();

    // Replaces the mask with the coverage of path under rule.
    void fill(const Path& path, FillRule rule);
    // Keeps only what both masks cover: an inner outline is a shape's fill times a wide stroke.
    void multiply(const CoverageMask& other);

    int width() const { return width_; }
    int height() const { return height_; }
    float at(int x, int y) const { return coverage_[static_cast<size_t>(y) * width_ + x]; }

    // Every pixel outside [x0, x1) x [y0, y1) is 0 (empty when x0 >= x1 or y0 >= y1).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const Box& box() const { return box_; }

private:
    int width_, height_;
    std::vector<float> coverage_;
    Box box_;
};

}  // namespace tb
