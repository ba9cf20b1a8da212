#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DamageRegion.h"
#include "engine/render/FrameCommands.h"
#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Color;

namespace tb {

// Both the window and the offscreen device: SDL_Renderer does the drawing either way, they differ
// only in where the output lives. A window device draws each frame into a target texture first, so
// the finished frame can still be read after it was presented (the back buffer is undefined by then).
//
// A frame is drawn at endFrame, from the commands it was given. The output keeps the last frame's
// pixels, so only where this frame's commands differ from the last one's (DamageRegion.h: a pulsing
// button, a spinner, a ticking countdown) is drawn again, clipped to that region. When a frame
// differs from the last all over (a menu jumping to another screen), the pictures of the last few
// such frames are looked at too, and the closest is copied in and drawn over; so are pictures of
// views drawn ahead of time (RenderDevice::wantsViewAhead), a few commands after each frame while
// the frame left time, so that even the first frame of a view seldom draws much. Whatever leading
// part of the commands stayed the same over the last frames (a menu's panels and labels, an arena's
// floor and walls under a still camera) is drawn once into a texture of its own; later frames
// copy from that texture, without blending, and draw only the rest. The pixels are the same as
// drawing it all again. Whatever covers what lies below it entirely (an opaque texture, or none,
// under opaque vertex colours) is drawn without blending too: the same pixels, for less work.
class SdlRenderDevice final : public RenderDevice {
public:
    // Takes ownership of renderer and surface. window is null for an offscreen device; surface is null
    // for a window device.
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override;
    PixelSize textureSize(TextureId id) const override;
    void beginFrame(Color clear) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void setClipRect(std::optional<PixelRect> rect) override;
    void endFrame() override;
    bool readPixels(Image& out) override;
    std::string backendName() const override { return backendName_; }
    bool wantsViewAhead() const override;
    void beginViewAhead(Color clear, int view) override;
    void endViewAhead() override;

    // On by default; off, every frame is drawn in full, from nothing (for comparing the two).
    void setReuse(bool on) { layerCacheOn_ = reuseOn_ = on; }
    // On by default; off, every pixel is drawn by SDL (for comparing the two). Lists that SDL
    // would draw as one-coloured triangles (textured or not) and unscaled copies of the kinds
    // SoftwareBlit knows are otherwise drawn by it, into the device's own surface.
    void setOwnPixels(bool on) { ownPixels_ = on; }
    // How many copies and triangles the last frame drew that way.
    long long ownCopies() const { return ownCopies_; }
    // How many of the last frame's commands came from the cached texture.
    size_t cachedCommands() const { return usedCached_; }
    // How many pixels the last frame drew again (the whole output when it was drawn in full).
    long long redrawnPixels() const { return redrawnPixels_; }
    // Pictures are drawn ahead after a frame while the frame (from beginFrame), with them, has
    // taken less than this (milliseconds), and for half a millisecond at least; 0: one step
    // after each frame.
    void setViewAheadBudget(double ms) { aheadBudgetMs_ = ms; }
    // How many pictures of views drawn ahead are kept, ready.
    int viewsAhead() const;

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        PixelSize size;
        bool opaque = false;   // every pixel's alpha is 255
        std::vector<uint8_t> rgba;   // its pixels, for drawing it without SDL (devices with a surface of their own)
    };
    bool drawOwn(const Texture* texture, bool blend, const Vertex* vertices, int vertexCount, const int* indices,
                 int indexCount);

    void refreshWindowTarget();
    SDL_Texture* makeSdlTexture(const uint8_t* rgba, PixelSize size);
    void followWindowSize();
    void dropPictures();   // every kept picture, cache and picture being drawn
    SDL_Texture* target() const;   // where the frame is drawn: the frame texture or the surface (null)
    void execute(const FrameCommands::Command& c) { execute(frameCommands_, c); }
    void execute(const FrameCommands& frame, const FrameCommands::Command& c);
    FrameCommands& recording() { return view_.recording ? view_.commands : frameCommands_; }
    void replay(size_t from, size_t to);

    // Drawing a frame again only where it changed.
    enum class Cut : int8_t { Unknown, Exact, Stretched, Whole };
    struct Stretched {   // a texture rectangle scaled once, as SDL scales it for a copy
        TextureId texture = 0;
        PixelRect texels;
        int width = 0, height = 0;
        SDL_Texture* picture = nullptr;
        uint64_t lastUsed = 0;
    };
    struct Shown {   // an earlier frame's picture and its commands
        SDL_Texture* pixels = nullptr;
        int width = 0, height = 0;
        std::vector<DrawnCommand> drawn;
        uint64_t lastUsed = 0;
        int view = -1;   // a view drawn ahead; -1 for a frame that was shown
    };
    struct Ahead {   // a picture being drawn a little at a time: a view ahead, or the layer cache
        bool recording = false, drawing = false;
        int view = -1;
        size_t layers = 0;   // for the layer cache: its first this many commands
        bool spare = false;  // a view's layer cache, not the one in use
        FrameCommands commands;
        std::vector<DrawnCommand> drawn;
        SDL_Texture* pixels = nullptr;
        int width = 0, height = 0;
        size_t next = 0;   // the entry of drawn to draw next
        int band = 0;      // and its next band of rows
    };
    bool planRegion(std::vector<PixelRect>& region);
    int closestShown(std::vector<PixelRect>& region);
    // Keeps the output's picture in place `into` or the least recently used but `keep`; where it went.
    int keepShown(int keep, int into = -1);
    Cut cutOf(size_t drawnIndex);
    Cut cutOf(const FrameCommands& frame, const FrameCommands::Command& c, const std::optional<PixelRect>& clip) const;
    // least: views go on for a little while at least, even after a long frame (the layers always do).
    void drawAhead(uint64_t frameStart, bool least);
    bool startAhead(Ahead& a);
    void startLayers(const FrameCommands& frame, size_t count, bool spare);
    static std::vector<TextureId> texturesOf(const FrameCommands& frame, size_t count);
    bool drawAheadStep(Ahead& a);
    void finishAhead(Ahead& a);
    void dropAhead(Ahead& a);
    Stretched* stretchedFor(const FrameCommands::Command& c, bool make);
    void drawRegion(const PixelRect& r, bool cached);
    void drawStretched(const FrameCommands::Command& c, const Stretched& s);
    // Frees the scaled pictures of `texture` (0: of any) and those not used since frame `since`.
    void dropStretched(TextureId texture, uint64_t since);
    bool outputKept() const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // window devices only, when the renderer supports targets
    bool useFrameTexture_ = false;
    int width_ = 0, height_ = 0;
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;  // 0 = no limit reported
    bool software_ = false;   // SDL's software renderer: large triangles are split (SoftwareTriangles.h)
    bool inFrame_ = false;
    bool frameFinished_ = false;
    std::string backendName_;
    std::unordered_map<TextureId, Texture> textures_;
    TextureId nextId_ = 1;
    bool ownPixels_ = true;
    long long ownCopies_ = 0, ownCopiesNow_ = 0;
    std::vector<uint32_t> scanColors_;   // scratch: colors_ as SoftwareQuads takes them
    std::vector<SDL_Color> colors_;  // scratch: Vertex colours converted to bytes for SDL
    std::vector<Vertex> splitVertices_;   // scratch: a mesh split for the software renderer
    std::vector<int> splitIndices_;

    FrameCommands frameCommands_, lastCommands_;
    bool layerCacheOn_ = true;
    size_t lastShared_ = 0;          // commands the last frame shared with the one before it
    struct LayerCache {   // the first `count` commands of a recent frame, drawn
        SDL_Texture* pixels = nullptr;
        int width = 0, height = 0;
        size_t count = 0;
        uint64_t hash = 0;               // of those commands
        std::vector<TextureId> textures;  // that they draw, sorted
        uint64_t lastUsed = 0;
        int view = -1;                    // drawn ahead for that view
    };
    bool cacheFits(const LayerCache& c) const;
    // The least recently used spare, taken out of the spares when there are more than `most`.
    SDL_Texture* takeOldestSpare(size_t most);
    LayerCache cache_;                      // the one in use
    std::vector<LayerCache> spareCaches_;   // of other screens, for coming back to them
    size_t usedCached_ = 0;

    bool reuseOn_ = true;
    bool kept_ = false;                    // the output holds the pixels of lastDrawn_
    int keptWidth_ = 0, keptHeight_ = 0;
    std::vector<DrawnCommand> drawn_, lastDrawn_;
    std::vector<Cut> cuts_;                // per entry of drawn_, found when needed
    std::vector<Stretched> stretched_;
    std::vector<Shown> shown_;             // pictures of frames before a large change
    std::vector<uint8_t> shownScratch_;
    size_t stretchedBytes_ = 0;
    uint64_t frameNumber_ = 0;
    long long redrawnPixels_ = 0;
    SDL_Texture* readyPicture_ = nullptr;   // a place for the next picture kept, made while there was time
    int snapshotSlot_ = -1;         // the shown_ place of a recent picture of the screen in view
    uint64_t snapshotFrame_ = 0;
    Ahead view_, layers_;   // a view being drawn ahead; the layer cache being drawn
    double aheadBudgetMs_ = 4;
    uint64_t frameStart_ = 0;   // when the frame began (beginFrame), ns
};

}  // namespace tb
