#include "engine/render/SdlRenderDevice.h"

#include "engine/render/SoftwareTriangles.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tb {

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

std::string rendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : renderer_(renderer), window_(window), surface_(surface) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || rendererName(renderer_) == "software";
    }
    if (window_) {
        backendName_ = "window/" + rendererName(renderer_);
        useFrameTexture_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
        if (!useFrameTexture_)
            spdlog::warn("render: {} has no render targets; readPixels will fail", backendName_);
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    } else {
        backendName_ = "offscreen/" + rendererName(renderer_);
        width_ = surface_->w;
        height_ = surface_->h;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderDevice::~SdlRenderDevice() {
    if (cache_) SDL_DestroyTexture(cache_);
    for (auto& [id, tex] : textures_) SDL_DestroyTexture(tex.texture);
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

TextureId SdlRenderDevice::createTexture(const Image& image) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        spdlog::warn("render: refusing an empty or malformed {}x{} image", image.width, image.height);
        return 0;
    }
    if ((maxTextureWidth_ > 0 && image.width > maxTextureWidth_) ||
        (maxTextureHeight_ > 0 && image.height > maxTextureHeight_)) {
        spdlog::warn("render: {}x{} texture exceeds the renderer's limit of {}x{}", image.width, image.height,
                     maxTextureWidth_, maxTextureHeight_);
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture) {
        spdlog::warn("render: cannot create a {}x{} texture: {}", image.width, image.height, SDL_GetError());
        return 0;
    }
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
    const TextureId id = nextId_++;
    textures_[id] = Texture{texture, PixelSize{image.width, image.height}, opaque};
    return id;
}

void SdlRenderDevice::destroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

PixelSize SdlRenderDevice::textureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? PixelSize{} : it->second.size;
}

void SdlRenderDevice::refreshWindowTarget() {
    SDL_SetRenderTarget(renderer_, nullptr);
    // Queried every frame: the drawable size follows window resizes and rotations on phones.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    width_ = w;
    height_ = h;
    if (!useFrameTexture_ || w <= 0 || h <= 0) return;
    int tw = 0, th = 0;
    if (frame_) SDL_QueryTexture(frame_, nullptr, nullptr, &tw, &th);
    if (!frame_ || tw != w || th != h) {
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frame_) {
            spdlog::warn("render: cannot create a {}x{} frame texture ({}); drawing straight to the window",
                         w, h, SDL_GetError());
            useFrameTexture_ = false;
            return;
        }
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderTarget(renderer_, frame_);
}

void SdlRenderDevice::beginFrame(Color clear) {
    if (window_) refreshWindowTarget();
    inFrame_ = true;
    frameFinished_ = false;
    frameCommands_.reset();
    frameCommands_.addClear(clear);
}

void SdlRenderDevice::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0) return;
    if (texture != 0 && textures_.find(texture) == textures_.end()) {
        spdlog::debug("render: drawTriangles with unknown texture {}", texture);
        return;
    }
    frameCommands_.addTriangles(texture, vertices, vertexCount, indices, indexCount);
}

void SdlRenderDevice::setClipRect(std::optional<PixelRect> rect) { frameCommands_.addClip(rect); }

SDL_Texture* SdlRenderDevice::target() const { return useFrameTexture_ ? frame_ : nullptr; }

void SdlRenderDevice::execute(const FrameCommands::Command& c) {
    using Kind = FrameCommands::Command::Kind;
    if (c.kind == Kind::Clear) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, toByte(c.clear.r), toByte(c.clear.g), toByte(c.clear.b), toByte(c.clear.a));
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    if (c.kind == Kind::Clip) {
        if (!c.clip) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        const SDL_Rect r{c.clip->x, c.clip->y, std::max(c.clip->w, 0), std::max(c.clip->h, 0)};
        SDL_RenderSetClipRect(renderer_, &r);
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    bool opaque = true;
    PixelSize textureSize;
    if (c.texture != 0) {
        auto it = textures_.find(c.texture);
        if (it == textures_.end()) return;   // destroyed since it was drawn
        sdlTexture = it->second.texture;
        opaque = it->second.opaque;
        textureSize = it->second.size;
    }
    const Vertex* vertices = frameCommands_.vertices(c);
    const int* indices = frameCommands_.indices(c);
    int vertexCount = c.vertexCount, indexCount = indices ? c.indexCount : 0;
    if (software_ && overSoftwareTriangleLimit(vertices, vertexCount, indices, indexCount, textureSize)) {
        splitForSoftwareTriangleLimit(vertices, vertexCount, indices, indexCount, textureSize,
                                      PixelRect{0, 0, width_, height_}, splitVertices_, splitIndices_);
        if (splitIndices_.empty()) return;   // all of it off the output
        vertices = splitVertices_.data();
        vertexCount = static_cast<int>(splitVertices_.size());
        indices = splitIndices_.data();
        indexCount = static_cast<int>(splitIndices_.size());
    }
    colors_.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Color& col = vertices[i].color;
        colors_[i] = SDL_Color{toByte(col.r), toByte(col.g), toByte(col.b), toByte(col.a)};
        opaque = opaque && colors_[i].a == 255;
    }
    // Blending a source of alpha 255 leaves exactly the source: skipping it changes no pixel.
    if (opaque) {
        if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_NONE);
        else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
    static_assert(offsetof(Vertex, y) == offsetof(Vertex, x) + sizeof(float));
    static_assert(offsetof(Vertex, v) == offsetof(Vertex, u) + sizeof(float));
    if (SDL_RenderGeometryRaw(renderer_, sdlTexture, &vertices[0].x, sizeof(Vertex), colors_.data(),
                              sizeof(SDL_Color), &vertices[0].u, sizeof(Vertex), vertexCount, indices,
                              indexCount, sizeof(int)) != 0) {
        spdlog::debug("render: SDL_RenderGeometryRaw failed: {}", SDL_GetError());
    }
    if (opaque) {
        if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderDevice::replay(size_t from, size_t to) {
    if (from > 0) {
        const std::optional<PixelRect> clip = frameCommands_.clipAfter(from);
        FrameCommands::Command c;
        c.kind = FrameCommands::Command::Kind::Clip;
        c.clip = clip;
        execute(c);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    for (size_t i = from; i < to; ++i) execute(frameCommands_[i]);
}

// Draws the frame's first `count` commands into the cache texture, then copies it to the frame.
bool SdlRenderDevice::rebuildCache(size_t count) {
    if (!cache_ || cacheWidth_ != width_ || cacheHeight_ != height_) {
        if (cache_) SDL_DestroyTexture(cache_);
        // The frame's own format, so blending into the cache gives the frame's own pixels.
        Uint32 format = surface_ ? surface_->format->format : SDL_PIXELFORMAT_ARGB8888;
        cache_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
        cacheCount_ = 0;
        if (!cache_) {
            spdlog::debug("render: no layer cache texture: {}", SDL_GetError());
            layerCacheOn_ = false;
            return false;
        }
        SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
        cacheWidth_ = width_;
        cacheHeight_ = height_;
    }
    if (SDL_SetRenderTarget(renderer_, cache_) != 0) {
        layerCacheOn_ = false;
        SDL_SetRenderTarget(renderer_, target());
        return false;
    }
    replay(0, count);
    SDL_SetRenderTarget(renderer_, target());
    cacheCount_ = count;
    cacheHash_ = frameCommands_[count - 1].hash;
    return true;
}

void SdlRenderDevice::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    // The part shared with the last frame, cached once it held for two frames running.
    const size_t n = frameCommands_.size();
    const size_t shared = FrameCommands::commonPrefix(frameCommands_, lastCommands_);
    constexpr size_t kWorthCaching = 2;   // the clear and at least one layer
    bool cached = layerCacheOn_ && cacheCount_ > 0 && cacheCount_ <= n && cacheWidth_ == width_ &&
                  cacheHeight_ == height_ && frameCommands_[cacheCount_ - 1].hash == cacheHash_;
    const bool stable = shared >= kWorthCaching && lastShared_ >= shared;
    if (layerCacheOn_ && stable && (!cached || shared > cacheCount_)) cached = rebuildCache(shared);
    usedCached_ = cached ? cacheCount_ : 0;
    if (cached) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, cache_, nullptr, nullptr);
        replay(cacheCount_, n);
    } else {
        replay(0, n);
    }
    lastShared_ = shared;
    std::swap(frameCommands_, lastCommands_);

    if (!window_) {
        SDL_RenderFlush(renderer_);
        frameFinished_ = true;
        return;
    }
    if (useFrameTexture_ && frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        frameFinished_ = true;
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::readPixels(Image& out) {
    if (inFrame_ || !frameFinished_ || width_ <= 0 || height_ <= 0) return false;
    if (window_) SDL_SetRenderTarget(renderer_, frame_);
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    const bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width_ * 4) == 0;
    if (window_) SDL_SetRenderTarget(renderer_, nullptr);
    if (!ok) spdlog::warn("render: reading pixels failed: {}", SDL_GetError());
    return ok;
}

std::unique_ptr<RenderDevice> makeWindowRenderDevice(SDL_Window* window, bool vsync, bool software) {
    if (!window) return nullptr;
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = nullptr;
    if (!software) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
        if (!renderer) spdlog::warn("render: no accelerated renderer ({}); using software", SDL_GetError());
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    if (!renderer) {
        spdlog::warn("render: cannot create a renderer: {}", SDL_GetError());
        return nullptr;
    }
    auto device = std::make_unique<SdlRenderDevice>(renderer, window, nullptr);
    spdlog::info("render: {} {}x{}{}", device->backendName(), device->width(), device->height(),
                 vsync ? " vsync" : "");
    return device;
}

std::unique_ptr<RenderDevice> makeOffscreenRenderDevice(int width, int height) {
    if (width <= 0 || height <= 0) {
        spdlog::warn("render: offscreen device needs a positive size, got {}x{}", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        spdlog::warn("render: cannot create a {}x{} surface: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        spdlog::warn("render: cannot create a software renderer: {}", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(renderer, nullptr, surface);
}

}  // namespace tb
