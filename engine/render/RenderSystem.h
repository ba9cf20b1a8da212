#pragma once

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Ref.h"
#include "engine/render/FrameTimeOverlay.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tb {

class World;
class Object;
class Camera;
class RenderDevice;
class SpriteLibrary;
class TextCache;
class TextMesh;
struct Sprite;
struct Vertex;

// What a renderer needs while it draws: the device, the assets and the camera's projection.
struct DrawContext {
    RenderDevice& device;
    SpriteLibrary& sprites;
    TextCache& text;
    glm::vec2 cameraCenter{0};
    float pixelsPerUnit = 72;   // screen pixels per world unit
    glm::vec2 screen{1280, 720};   // the whole screen, pixels
    glm::vec2 viewMin{0};          // the game's view within it (see RenderSystem::setInsets)
    glm::vec2 viewSize{0};         // zero: the whole screen
    float uiScale = 1;          // screen pixels per reference UI pixel (the view's height is 720 of them)

    glm::vec2 view() const { return viewSize.x > 0 && viewSize.y > 0 ? viewSize : screen; }
    glm::vec2 toScreen(glm::vec3 world) const {
        glm::vec2 v = view();
        return {viewMin.x + v.x * 0.5f + (world.x - cameraCenter.x) * pixelsPerUnit,
                viewMin.y + v.y * 0.5f - (world.y - cameraCenter.y) * pixelsPerUnit};
    }
    // A textured quad given by its four world corners (bottom-left, bottom-right, top-right, top-left).
    void quad(uint32_t texture, const glm::vec3 corners[4], Color color, bool flipX = false, bool flipY = false) const;
    void screenQuad(uint32_t texture, glm::vec2 topLeft, glm::vec2 size, Color color) const;
    void screenRect(glm::vec2 topLeft, glm::vec2 size, Color color) const { screenQuad(0, topLeft, size, color); }
    void worldLine(const std::vector<glm::vec3>& points, float startWidth, float endWidth, Color a, Color b, bool loop) const;
    void screenCircle(glm::vec2 center, float radius, Color color) const;
};

// Strips at the top and bottom of the screen that a layer above the game keeps for itself (the ad
// banners), in reference UI pixels (720 of them to the screen's height).
struct ScreenInsets {
    float top = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// Draws the world through the main camera, then the screen-space UI on top.
class RenderSystem {
public:
    RenderSystem(RenderDevice& device, SpriteLibrary& sprites, TextCache& text);

    void draw(World& world);
    // Notes what an object and everything under it will draw later, shown or not (a screen just
    // built): its sprites for painting ahead (SpriteLibrary::prefetch), its hidden world texts for
    // layOutTextAhead. prepareAhead then does both while a frame leaves time.
    void prefetch(const Object& root);
    // Paints the noted sprites, then lays out the noted texts, while haveTime says so.
    void prepareAhead(const std::function<bool()>& haveTime);
    // Renders into the text cache, while haveTime says so, the noted world texts that are still
    // hidden, at the size the main camera of the last frame would draw them: a panel shown later
    // then finds its labels laid out. Texts shown by then, or gone, are passed over.
    void layOutTextAhead(const std::function<bool()>& haveTime);
    RenderDevice& device() { return device_; }
    SpriteLibrary& sprites() { return sprites_; }
    TextCache& text() { return text_; }
    glm::vec2 screenSize() const;
    // The game's view: the screen less the insets. The camera maps its visible height onto it and
    // screen-space UI is laid out in it, so nothing the game places in view lies under a strip;
    // what lies beyond the view is still drawn. The whole screen without insets.
    void setInsets(ScreenInsets insets) { insets_ = insets; }
    ScreenInsets insets() const { return insets_; }
    glm::vec2 viewMin() const;
    glm::vec2 viewSize() const;
    // Screen pixels per reference UI pixel in the view.
    float uiScale() const;
    // Reference UI height: UI sizes in content are pixels of a 720-pixel-high screen.
    static constexpr float kReferenceHeight = 720;
    // Drawing order key for picking: higher is drawn later (on top).
    float drawOrderOf(const Object& o) const;
    uint64_t framesDrawn() const { return frames_; }
    // Drawn over everything while it is visible.
    FrameTimeOverlay& frameTimeOverlay() { return overlay_; }

private:
    void drawView(World& world, const DrawContext& ctx);
    void drawViewAhead(World& world, Camera& cam, const DrawContext& main);

    RenderDevice& device_;
    SpriteLibrary& sprites_;
    TextCache& text_;
    uint64_t frames_ = 0;
    ScreenInsets insets_;
    FrameTimeOverlay overlay_;
    // Views drawn ahead (Camera::drawAheadAt): whose they are, and the frame each was last given.
    ObjectId aheadCamera_;
    glm::vec2 aheadScreen_{0};
    std::vector<uint64_t> aheadGiven_;   // 0: not yet
    size_t aheadNext_ = 0;
    // World texts noted by prefetch, and the last frame's main camera scale (0: none yet).
    std::vector<Ref<TextMesh>> textsAhead_;
    float textAheadPixelsPerUnit_ = 0;
};

}  // namespace tb
