#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Image.h"

struct SDL_Window;

namespace tb {

using TextureId = uint32_t;  // 0 = no texture: triangles take their vertex colours only

// Screen pixels, top-left origin; u, v in 0..1 of the texture. The texture colour is multiplied by
// the vertex colour, so white text or sprites can be tinted.
struct Vertex {
    float x = 0, y = 0;
    Color color;
    float u = 0, v = 0;
};

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where triangles end up: a window, an offscreen picture, or nowhere (headless runs). Everything the
// game draws goes through drawTriangles, so the three behave alike apart from the pixels.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Output size in pixels (the window's drawable size, which follows resizes at beginFrame).
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Linear filtering, alpha blended. Returns 0 for an empty image or when the backend refuses.
    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    // Size the texture was created with; {0, 0} for an unknown id.
    virtual PixelSize textureSize(TextureId id) const = 0;

    virtual void beginFrame(Color clear) = 0;
    // indices may be null (then every three vertices make a triangle).
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // Limits drawing to a rectangle until reset with nullopt; reset at every beginFrame.
    virtual void setClipRect(std::optional<PixelRect> rect) = 0;
    // Presents (window) or finishes (offscreen) the frame.
    virtual void endFrame() = 0;

    // The last finished frame. False on the null device, or when called between beginFrame and endFrame.
    virtual bool readPixels(Image& out) = 0;
    virtual std::string backendName() const = 0;

    // Views drawn ahead of time. A device that keeps pictures of earlier frames (to draw only what
    // differs from them) may take another view's frame between two frames: the commands given
    // between beginViewAhead and endViewAhead. It draws them a little at a time over the next
    // frames, while they leave time, and keeps the picture, so that the first frame showing that
    // view costs only what differs from it. Devices that keep no pictures never want one.
    virtual bool wantsViewAhead() const { return false; }
    // view: which of the caller's views it is (a later frame of the same view replaces it).
    virtual void beginViewAhead(Color /*clear*/, int /*view*/) {}
    virtual void endViewAhead() {}
};

// An SDL_Renderer around a window the caller created and keeps alive longer than the device.
// software = true asks for SDL's software renderer; otherwise an accelerated one, falling back to
// software. nullptr when no renderer can be made.
std::unique_ptr<RenderDevice> makeWindowRenderDevice(SDL_Window* window, bool vsync, bool software);
// SDL's software renderer drawing into a picture in memory: needs no display and no SDL_Init.
std::unique_ptr<RenderDevice> makeOffscreenRenderDevice(int width, int height);
// Draws nothing; textures are ids with sizes. For headless runs and tests.
std::unique_ptr<RenderDevice> makeNullRenderDevice(int width, int height);

}  // namespace tb
