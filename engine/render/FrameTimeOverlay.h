#pragma once

#include <string>

namespace tb {

struct DrawContext;

// Frames per second and what a frame costs, in the top-left corner over everything else: for
// players who wonder and testers who measure. F3 switches it, --show-fps starts with it on.
// The label is renewed twice a second (or every 30 frames, for runs faster than the screen)
// from the frames in between, so it stays readable.
class FrameTimeOverlay {
public:
    static constexpr double kRefreshMs = 500;
    static constexpr int kRefreshFrames = 30;

    bool visible = false;

    // A frame has run: `intervalMs` of real time since the one before began, `costMs` spent
    // running it (components, physics, drawing; not the wait for the screen).
    void record(double intervalMs, double costMs);
    // "60 fps  frame 3.6 ms, at most 8.1": empty until the first renewal.
    const std::string& label() const { return label_; }
    void draw(const DrawContext& ctx) const;

private:
    double windowMs_ = 0, costSumMs_ = 0, costMaxMs_ = 0;
    int frames_ = 0;
    std::string label_;
};

}  // namespace tb
