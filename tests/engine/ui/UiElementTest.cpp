// Where screen-space elements land on screens of every shape.

#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tb;

namespace {

// A camera that keeps a 16:9 view whole (half height 5.4, at least 9.6 half width, as the
// menu's): the world point under a screen pixel.
glm::vec2 worldUnder(glm::vec2 pixel, glm::vec2 screen) {
    float halfHeight = std::max(5.4f, 9.6f * screen.y / screen.x);
    float pixelsPerUnit = screen.y / (2 * halfHeight);
    return {(pixel.x - screen.x / 2) / pixelsPerUnit, (screen.y / 2 - pixel.y) / pixelsPerUnit};
}

TEST(UiElement, AFramedElementStaysOverTheSameWorldSpotOnEveryScreenShape) {
    UiImage field;  // the menu's name field: top centre, under the gold and gem counts
    field.inFrame = true;
    field.anchor = {0.5f, 0};
    field.pivot = {0.5f, 0};
    field.offset = {0, 82};
    field.size = {460, 62};
    const glm::vec2 reference{1280, 720};
    UiElement::Rect at16x9 = field.screenRect(reference, 1);
    const glm::vec2 topLeft = worldUnder(at16x9.min, reference);
    const glm::vec2 bottomRight = worldUnder(at16x9.min + at16x9.size, reference);

    const glm::vec2 screens[] = {{1280, 720}, {800, 600}, {400, 700}, {200, 150}, {2560, 720}, {1920, 1080}};
    for (glm::vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        float uiScale = screen.y / 720;  // what the whole-screen layout uses
        UiElement::Rect r = field.screenRect(screen, uiScale);
        glm::vec2 a = worldUnder(r.min, screen), b = worldUnder(r.min + r.size, screen);
        EXPECT_NEAR(a.x, topLeft.x, 1e-3);
        EXPECT_NEAR(a.y, topLeft.y, 1e-3);
        EXPECT_NEAR(b.x, bottomRight.x, 1e-3);
        EXPECT_NEAR(b.y, bottomRight.y, 1e-3);
        EXPECT_NEAR(field.scaleOn(screen, uiScale), r.size.y / field.size.y, 1e-4) << "its text scales with it";

        UiImage loose;  // laid out on the whole screen, as before
        loose.anchor = field.anchor;
        loose.pivot = field.pivot;
        loose.offset = field.offset;
        loose.size = field.size;
        UiElement::Rect whole = loose.screenRect(screen, uiScale);
        EXPECT_NEAR(whole.min.y, 82 * uiScale, 1e-3);
        EXPECT_NEAR(whole.size.x, 460 * uiScale, 1e-3);
        EXPECT_FLOAT_EQ(loose.scaleOn(screen, uiScale), uiScale);
    }
}

}  // namespace
