#pragma once

#include "engine/core/Color.h"
#include "engine/render/FrameTimeOverlay.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace tb {

class World;
class Object;
class Camera;
class RenderDevice;
class SpriteLibrary;
class TextCache;
struct Sprite;
struct Vertex;

// What a renderer needs while it draws: the device, the assets and the camera's projection.
struct DrawContext {
    RenderDevice& device;
    SpriteLibrary& sprites;
    TextCache& text;
    glm::vec2 cameraCenter{0};
    float pixelsPerUnit = 72;   // screen pixels per world unit
    glm::vec2 screen{1280, 720};
    float uiScale = 1;          // screen pixels per reference UI pixel (reference height 720)

    glm::vec2 toScreen(glm::vec3 world) const {
        return {screen.x * 0.5f + (world.x - cameraCenter.x) * pixelsPerUnit,
                screen.y * 0.5f - (world.y - cameraCenter.y) * pixelsPerUnit};
    }
    // A textured quad given by its four world corners (bottom-left, bottom-right, top-right, top-left).
    void quad(uint32_t texture, const glm::vec3 corners[4], Color color, bool flipX = false, bool flipY = false) const;
    void screenQuad(uint32_t texture, glm::vec2 topLeft, glm::vec2 size, Color color) const;
    void screenRect(glm::vec2 topLeft, glm::vec2 size, Color color) const { screenQuad(0, topLeft, size, color); }
    void worldLine(const std::vector<glm::vec3>& points, float startWidth, float endWidth, Color a, Color b, bool loop) const;
    void screenCircle(glm::vec2 center, float radius, Color color) const;
};

// Draws the world through the main camera, then the screen-space UI on top.
class RenderSystem {
public:
    RenderSystem(RenderDevice& device, SpriteLibrary& sprites, TextCache& text);

    void draw(World& world);
    RenderDevice& device() { return device_; }
    SpriteLibrary& sprites() { return sprites_; }
    TextCache& text() { return text_; }
    glm::vec2 screenSize() const;
    float uiScale() const;
    // Reference UI height: UI sizes in content are pixels of a 720-pixel-high screen.
    static constexpr float kReferenceHeight = 720;
    // Drawing order key for picking: higher is drawn later (on top).
    float drawOrderOf(const Object& o) const;
    uint64_t framesDrawn() const { return frames_; }
    // Drawn over everything while it is visible.
    FrameTimeOverlay& frameTimeOverlay() { return overlay_; }

private:
    RenderDevice& device_;
    SpriteLibrary& sprites_;
    TextCache& text_;
    uint64_t frames_ = 0;
    FrameTimeOverlay overlay_;
};

}  // namespace tb
