#include "engine/render/CoverageMask.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Path.h"

namespace tb {

namespace {

struct Edge {
    float x0, y0, x1, y1;  // y0 < y1
    int winding;           // +1 going down the screen, -1 going up
    float slope() const { return (x1 - x0) / (y1 - y0); }
};

struct Crossing {
    float x;
    int winding;
};

// Adds weight * (the part of [xa, xb) inside each pixel) to a row. The two end pixels are added to
// directly; the whole pixels between go into a running-sum row as a +weight / -weight pair, so a
// long span costs the same as a short one. [lo, hi] grows to take in every index written.
void addSpan(float* partial, float* runs, int width, float xa, float xb, float weight, int& lo, int& hi) {
    xa = std::max(xa, 0.f);
    xb = std::min(xb, static_cast<float>(width));
    if (xb <= xa) return;
    const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
    lo = std::min(lo, ia);
    hi = std::max(hi, ib);
    if (ia == ib) {
        partial[ia] += (xb - xa) * weight;
        return;
    }
    partial[ia] += (ia + 1 - xa) * weight;
    runs[ia + 1] += weight;
    runs[ib] -= weight;
    if (ib < width) partial[ib] += (xb - ib) * weight;
}

}  // namespace

CoverageMask::CoverageMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      coverage_(static_cast<size_t>(width_) * height_, 0.f) {}

CoverageMask::CoverageMask(int width, int height, std::vector<float> storage)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), coverage_(std::move(storage)) {
    coverage_.assign(static_cast<size_t>(width_) * height_, 0.f);
}

std::vector<float> CoverageMask::release() {
    width_ = height_ = 0;
    box_ = Box{};
    return std::move(coverage_);
}

void CoverageMask::fill(const Path& path, FillRule rule) {
    // Only the last fill's box can hold anything.
    for (int y = box_.y0; y < box_.y1; ++y) {
        float* row = coverage_.data() + static_cast<size_t>(y) * width_;
        std::fill(row + box_.x0, row + box_.x1, 0.f);
    }
    box_ = Box{width_, height_, 0, 0};
    if (width_ == 0 || height_ == 0) return;

    std::vector<Edge> edges;
    for (const Path::Contour& c : path.contours()) {
        for (size_t i = 0, n = c.size(); i < n; ++i) {
            const glm::vec2 a = c[i], b = c[(i + 1) % n];
            if (a.y == b.y) continue;  // horizontal edges never cross a sample row
            if (a.y < b.y) {
                edges.push_back({a.x, a.y, b.x, b.y, +1});
            } else {
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            }
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });

    const float weight = 1.f / kSubRows;
    std::vector<float> runs(static_cast<size_t>(width_) + 1);
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    size_t next = 0;
    for (int py = 0; py < height_; ++py) {
        if (active.empty() && (next == edges.size() || edges[next].y0 >= py + 1)) continue;  // nothing here
        float* row = coverage_.data() + static_cast<size_t>(py) * width_;
        int lo = width_, hi = -1;   // the indices of row and runs written in this row
        for (int s = 0; s < kSubRows; ++s) {
            const float y = py + (s + 0.5f) * weight;
            while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
            std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
            crossings.clear();
            for (const Edge* e : active) {
                if (e->y0 > y) continue;
                crossings.push_back({e->x0 + (y - e->y0) * e->slope(), e->winding});
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].winding;
                const bool inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
                if (inside) addSpan(row, runs.data(), width_, crossings[i].x, crossings[i + 1].x, weight, lo, hi);
            }
        }
        if (hi < lo) continue;
        // Before lo the running sum is 0 and so is the row. Every run entry is a sum of +-1/8, exact
        // in float, so the sum is exactly 0 again after hi.
        float run = 0;
        const int end = std::min(hi, width_ - 1);
        for (int x = lo; x <= end; ++x) {
            run += runs[x];
            row[x] = std::min(row[x] + run, 1.f);
        }
        std::fill(runs.begin() + lo, runs.begin() + hi + 1, 0.f);
        box_.x0 = std::min(box_.x0, lo);
        box_.x1 = std::max(box_.x1, end + 1);
        box_.y0 = std::min(box_.y0, py);
        box_.y1 = py + 1;
    }
}

void CoverageMask::multiply(const CoverageMask& other) {
    if (other.width_ != width_ || other.height_ != height_) return;
    // Outside the box this mask is 0 already, and stays 0.
    for (int y = box_.y0; y < box_.y1; ++y) {
        const size_t row = static_cast<size_t>(y) * width_;
        for (int x = box_.x0; x < box_.x1; ++x) coverage_[row + x] *= other.coverage_[row + x];
    }
}

}  // namespace tb
