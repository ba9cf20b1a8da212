#include "engine/render/SdlRenderDevice.h"

#include "engine/render/SoftwareBlit.h"
#include "engine/render/SoftwareQuads.h"
#include "engine/render/SoftwareTriangles.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace tb {

namespace {

uint8_t toByte(float v) { return colorByte(v); }

SDL_Color toSdl(const Color& c) { return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

SDL_Rect toSdl(const PixelRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// Scaled pictures kept for drawing part of a scaled copy: at most this many bytes, and each freed
// once it has not been needed for this many frames.
constexpr size_t kStretchedBudget = size_t{32} << 20;
constexpr uint64_t kStretchedKeptFrames = 120;

// Pictures of frames shown before a large change kept, besides those of views drawn ahead; and
// at most this many views drawn ahead.
constexpr size_t kShownPictures = 4;
constexpr int kMostViewsAhead = 16;
// A view drawn ahead is drawn a band of this many rows of a command at a time.
constexpr int kAheadBandRows = 24;
// Drawing ahead goes on for at least this long after each frame, however long it took.
constexpr uint64_t kLeastAheadNs = 500'000;

uint64_t nowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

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
    if (window_ && surface_) {
        // A software window: frames drawn into our own surface, shown through the window's.
        backendName_ = "window/" + rendererName(renderer_);
        width_ = surface_->w;
        height_ = surface_->h;
    } else if (window_) {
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
    for (Stretched& st : stretched_) SDL_DestroyTexture(st.picture);
    for (Shown& sh : shown_) SDL_DestroyTexture(sh.pixels);
    if (readyPicture_) SDL_DestroyTexture(readyPicture_);
    for (Ahead* a : {&layers_, &view_})
        if (a->pixels) SDL_DestroyTexture(a->pixels);
    if (cache_.pixels) SDL_DestroyTexture(cache_.pixels);
    for (LayerCache& c : spareCaches_) SDL_DestroyTexture(c.pixels);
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
    SDL_Texture* texture = makeSdlTexture(image.rgba.data(), PixelSize{image.width, image.height});
    if (!texture) {
        spdlog::warn("render: cannot create a {}x{} texture: {}", image.width, image.height, SDL_GetError());
        return 0;
    }
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
    const TextureId id = nextId_++;
    textures_[id] = Texture{texture, PixelSize{image.width, image.height}, opaque, {}};
    if (software_ && surface_) textures_[id].rgba = image.rgba;
    return id;
}

SDL_Texture* SdlRenderDevice::makeSdlTexture(const uint8_t* rgba, PixelSize size) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size.width, size.height);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, rgba, size.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// A software window's surface follows the window's size: a new surface means a new renderer, so
// every picture kept is dropped and every texture made again from its pixels.
void SdlRenderDevice::followWindowSize() {
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown || (shown->w == surface_->w && shown->h == surface_->h)) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, surface_->format->format);
    if (!surface) {
        spdlog::warn("render: cannot make a {}x{} surface: {}", shown->w, shown->h, SDL_GetError());
        return;
    }
    dropPictures();
    for (auto& [id, tex] : textures_) SDL_DestroyTexture(tex.texture);
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) spdlog::error("render: cannot make a software renderer: {}", SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (auto& [id, tex] : textures_) tex.texture = makeSdlTexture(tex.rgba.data(), tex.size);
    width_ = surface_->w;
    height_ = surface_->h;
    kept_ = false;
}

void SdlRenderDevice::dropPictures() {
    for (Stretched& st : stretched_) SDL_DestroyTexture(st.picture);
    stretched_.clear();
    stretchedBytes_ = 0;
    for (Shown& sh : shown_) SDL_DestroyTexture(sh.pixels);
    shown_.clear();
    snapshotSlot_ = -1;
    if (readyPicture_) SDL_DestroyTexture(readyPicture_);
    readyPicture_ = nullptr;
    for (Ahead* a : {&layers_, &view_}) {
        if (a->pixels) SDL_DestroyTexture(a->pixels);
        *a = Ahead{};
    }
    if (cache_.pixels) SDL_DestroyTexture(cache_.pixels);
    cache_ = LayerCache{};
    for (LayerCache& c : spareCaches_) SDL_DestroyTexture(c.pixels);
    spareCaches_.clear();
}

void SdlRenderDevice::destroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    dropStretched(id, 0);
    // The cached layers may hold its pixels, which later frames must no longer show.
    if (std::binary_search(cache_.textures.begin(), cache_.textures.end(), id)) cache_.count = 0;
    for (LayerCache& c : spareCaches_)
        if (std::binary_search(c.textures.begin(), c.textures.end(), id)) c.count = 0;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

PixelSize SdlRenderDevice::textureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? PixelSize{} : it->second.size;
}

void SdlRenderDevice::refreshWindowTarget() {
    if (surface_) {
        followWindowSize();
        return;
    }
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
        kept_ = false;
    }
    SDL_SetRenderTarget(renderer_, frame_);
}

void SdlRenderDevice::beginFrame(Color clear) {
    if (window_) refreshWindowTarget();
    inFrame_ = true;
    frameFinished_ = false;
    view_.recording = false;
    frameStart_ = nowNs();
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
    recording().addTriangles(texture, vertices, vertexCount, indices, indexCount);
}

void SdlRenderDevice::setClipRect(std::optional<PixelRect> rect) { recording().addClip(rect); }

SDL_Texture* SdlRenderDevice::target() const { return useFrameTexture_ ? frame_ : nullptr; }

void SdlRenderDevice::execute(const FrameCommands& frame, const FrameCommands::Command& c) {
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
    const Texture* texture = nullptr;
    bool opaque = true;
    PixelSize textureSize;
    if (c.texture != 0) {
        auto it = textures_.find(c.texture);
        if (it == textures_.end()) return;   // destroyed since it was drawn
        texture = &it->second;
        sdlTexture = it->second.texture;
        opaque = it->second.opaque;
        textureSize = it->second.size;
    }
    const Vertex* vertices = frame.vertices(c);
    const int* indices = frame.indices(c);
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
    if (drawOwn(texture, !opaque, vertices, vertexCount, indices, indexCount)) return;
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

// A list drawn by SoftwareBlit into the device's own surface, with the bytes SDL would
// give it; false (nothing drawn) when some part of it is not of a kind SoftwareBlit knows.
bool SdlRenderDevice::drawOwn(const Texture* texture, bool blend, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) {
    if (!ownPixels_ || !software_ || !surface_ || !indices || (texture && texture->rgba.empty())) return false;
    if (SDL_GetRenderTarget(renderer_) != nullptr) return false;
    const Uint32 format = surface_->format->format;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_ARGB8888) return false;
    // Lists SDL refuses stay SDL's.
    if (vertexCount < 3 || indexCount % 3 != 0) return false;
    for (int i = 0; i < vertexCount; ++i) {
        const float u = vertices[i].u, v = vertices[i].v;
        if (texture && !(u >= 0.f && v >= 0.f && u <= 1.f && v <= 1.f)) return false;
        // Positions past the int range: SDL's conversions are undefined there.
        if (!(std::abs(vertices[i].x) < 1e8f && std::abs(vertices[i].y) < 1e8f)) return false;
    }
    scanColors_.resize(static_cast<size_t>(vertexCount));
    static_assert(sizeof(SDL_Color) == sizeof(uint32_t));
    std::memcpy(scanColors_.data(), colors_.data(), scanColors_.size() * sizeof(uint32_t));
    const PixelSize size = texture ? texture->size : PixelSize{};
    const SoftwareQuadScan scan = scanSoftwareQuads(vertices, scanColors_.data(), vertexCount, indices, indexCount, size);
    if (!scan.known || scan.fills || scan.order.empty()) return false;
    for (const SoftwareQuad& q : scan.copies) {
        const uint32_t t = scanColors_[static_cast<size_t>(q.a)];
        // Untinted blended copies go through another SDL blitter, with other arithmetic.
        if (q.flipped || q.scaled() || (blend && t == 0xffffffffu)) return false;
    }
    for (const std::array<int, 3>& k : scan.triangleList)
        if (scanColors_[k[0]] != scanColors_[k[1]] || scanColors_[k[0]] != scanColors_[k[2]]) return false;

    SDL_RenderFlush(renderer_);
    PixelRect clip{0, 0, surface_->w, surface_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect r{};
        SDL_RenderGetClipRect(renderer_, &r);
        const int x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
        const int x1 = std::min(clip.x + clip.w, r.x + r.w), y1 = std::min(clip.y + clip.h, r.y + r.h);
        if (x1 <= x0 || y1 <= y0) return true;   // clipped away
        clip = PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    const bool locked = SDL_MUSTLOCK(surface_);
    if (locked && SDL_LockSurface(surface_) != 0) return false;
    const BlitPixels target{static_cast<uint8_t*>(surface_->pixels), surface_->pitch, surface_->w, surface_->h,
                            format == SDL_PIXELFORMAT_ARGB8888};
    const int pitch = size.width * 4;
    for (int item : scan.order) {
        if (item >= 0) {
            const SoftwareQuad& q = scan.copies[static_cast<size_t>(item)];
            const SDL_Color& t = colors_[static_cast<size_t>(q.a)];
            const uint8_t tint[4] = {t.r, t.g, t.b, t.a};
            blitTintedBlend(texture->rgba.data(), pitch, planBlit(size, q.texels, q.pixels.x, q.pixels.y, clip),
                            tint, target);
        } else {
            const std::array<int, 3>& k = scan.triangleList[static_cast<size_t>(-1 - item)];
            const SDL_Color& t = colors_[static_cast<size_t>(k[0])];
            const uint8_t tint[4] = {t.r, t.g, t.b, t.a};
            TexturedTriangle tri;
            for (int i = 0; i < 3; ++i) {
                const Vertex& v = vertices[k[i]];
                tri.x[i] = static_cast<int>(v.x);
                tri.y[i] = static_cast<int>(v.y);
                if (!texture) continue;
                tri.u[i] = static_cast<int>(v.u * static_cast<float>(size.width));
                tri.v[i] = static_cast<int>(v.v * static_cast<float>(size.height));
            }
            if (texture) blitTriangle(texture->rgba.data(), pitch, size, tri, tint, blend, clip, target);
            else fillTriangle(tri.x, tri.y, tint, blend, clip, target);
        }
        ++ownCopiesNow_;
    }
    if (locked) SDL_UnlockSurface(surface_);
    return true;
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

// Starts drawing the frame's first `count` commands into a texture of their own, a little after
// each frame; once drawn, it is the layer cache. The frames meanwhile draw without it.
void SdlRenderDevice::startLayers(const FrameCommands& frame, size_t count, bool spare) {
    layers_.commands = frame;
    layers_.spare = spare;
    layers_.drawn = drawnCommands(layers_.commands, width_, height_,
                                 [this](TextureId t) { return textures_.find(t) != textures_.end(); });
    std::erase_if(layers_.drawn, [count](const DrawnCommand& d) { return d.index >= count; });
    layers_.layers = count;
    layers_.view = -1;
    if (!startAhead(layers_)) layerCacheOn_ = false;
}

// The textures the first `count` commands of a frame draw, sorted.
std::vector<TextureId> SdlRenderDevice::texturesOf(const FrameCommands& frame, size_t count) {
    std::vector<TextureId> out;
    for (size_t i = 0; i < count && i < frame.size(); ++i)
        if (frame[i].kind == FrameCommands::Command::Kind::Triangles && frame[i].texture != 0) out.push_back(frame[i].texture);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

SDL_Texture* SdlRenderDevice::takeOldestSpare(size_t most) {
    if (spareCaches_.size() <= most) return nullptr;
    auto oldest = std::min_element(spareCaches_.begin(), spareCaches_.end(),
                                   [](const LayerCache& x, const LayerCache& y) { return x.lastUsed < y.lastUsed; });
    SDL_Texture* pixels = oldest->pixels;
    spareCaches_.erase(oldest);
    return pixels;
}

bool SdlRenderDevice::cacheFits(const LayerCache& c) const {
    return c.pixels && c.count > 0 && c.count <= frameCommands_.size() && c.width == width_ && c.height == height_ &&
           frameCommands_[c.count - 1].hash == c.hash;
}

void SdlRenderDevice::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    ++frameNumber_;
    ownCopiesNow_ = 0;
    // The part shared with the last frame, cached once it held for two frames running.
    const size_t n = frameCommands_.size();
    const size_t shared = FrameCommands::commonPrefix(frameCommands_, lastCommands_);
    constexpr size_t kWorthCaching = 2;   // the clear and at least one layer
    bool cached = layerCacheOn_ && cacheFits(cache_);
    if (layerCacheOn_ && !cached) {
        // Perhaps the layers of a screen shown before.
        for (LayerCache& c : spareCaches_) {
            if (!cacheFits(c)) continue;
            std::swap(c, cache_);
            c.lastUsed = frameNumber_;
            c.view = -1;   // it holds the one that was in use
            cached = true;
            break;
        }
    }
    const bool stable = shared >= kWorthCaching && lastShared_ >= shared;
    if (layerCacheOn_ && stable && (!cached || shared > cache_.count) && !layers_.drawing) startLayers(frameCommands_, shared, false);
    usedCached_ = cached ? cache_.count : 0;

    // Where the output still holds the last frame, only what changed is drawn again. GPU
    // renderers draw a whole frame quickly enough; this is for SDL's software one.
    drawn_ = drawnCommands(frameCommands_, width_, height_,
                           [this](TextureId t) { return textures_.find(t) != textures_.end(); });
    bool partial = false;
    if (reuseOn_ && software_ && kept_ && keptWidth_ == width_ && keptHeight_ == height_) {
        std::vector<PixelRect> region = changedRegion(lastDrawn_, drawn_);
        bool fits = planRegion(region);
        if (!fits) {
            // Another picture altogether, perhaps one shown a while ago (a menu screen visited
            // before): start from that one where it is close, and keep this one for later.
            // The screen left was kept a moment ago, when there was time; or now.
            const int from = closestShown(region);
            if (snapshotSlot_ < 0) keepShown(from);
            snapshotSlot_ = -1;
            snapshotFrame_ = frameNumber_;
            if (from >= 0) {
                fits = planRegion(region);   // again: the plan is this frame's state
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_RenderCopy(renderer_, shown_[static_cast<size_t>(from)].pixels, nullptr, nullptr);
                shown_[static_cast<size_t>(from)].lastUsed = frameNumber_;
            }
        }
        if (fits) {
            partial = true;
            redrawnPixels_ = 0;
            for (const PixelRect& r : region) {
                drawRegion(r, cached);
                redrawnPixels_ += area(r);
            }
        }
    }
    if (!partial) {
        redrawnPixels_ = static_cast<long long>(width_) * height_;
        if (cached) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderCopy(renderer_, cache_.pixels, nullptr, nullptr);
            replay(cache_.count, n);
        } else {
            replay(0, n);
        }
    }
    kept_ = outputKept();
    keptWidth_ = width_;
    keptHeight_ = height_;
    std::swap(drawn_, lastDrawn_);
    lastShared_ = shared;
    std::swap(frameCommands_, lastCommands_);
    if (frameNumber_ > kStretchedKeptFrames) dropStretched(0, frameNumber_ - kStretchedKeptFrames);
    // After a frame drawn in full (a jump to another screen) views only while the budget lasts,
    // without the usual minimum: that frame took long enough.
    if (reuseOn_ && (layers_.drawing || view_.drawing)) drawAhead(frameStart_, partial);
    // A picture of the screen in view, kept now while there is time, so that leaving it later
    // need not read it back then; and a place for the next such picture, its memory touched once.
    // They may take the frame a little past the time for drawing ahead, which would otherwise
    // leave them none while it goes on: the frame leaving the screen then read it back into new
    // memory (0.5-3 ms).
    constexpr uint64_t kSnapshotEveryFrames = 30;
    constexpr uint64_t kSnapshotCostNs = 1'500'000;
    const auto keepingBudget = static_cast<uint64_t>(std::max(0.0, aheadBudgetMs_) * 1.75e6);
    const auto timeToKeep = [&] { return nowNs() - frameStart_ + kSnapshotCostNs < keepingBudget; };
    const size_t shownFrames = static_cast<size_t>(std::count_if(shown_.begin(), shown_.end(), [](const Shown& s) { return s.view < 0; }));
    if (partial && kept_ && !readyPicture_ && shownFrames < kShownPictures && timeToKeep()) {
        const Uint32 format = surface_ ? surface_->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
        readyPicture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        void* pixels = nullptr;
        int pitch = 0;
        if (readyPicture_ && SDL_LockTexture(readyPicture_, nullptr, &pixels, &pitch) == 0) {
            std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(height_));
            SDL_UnlockTexture(readyPicture_);
        }
    } else if (partial && kept_ && frameNumber_ - snapshotFrame_ >= kSnapshotEveryFrames && timeToKeep()) {
        snapshotSlot_ = keepShown(-1, snapshotSlot_);
        snapshotFrame_ = frameNumber_;
    }

    ownCopies_ = ownCopiesNow_;
    if (!window_) {
        SDL_RenderFlush(renderer_);
        frameFinished_ = true;
        return;
    }
    if (surface_) {
        SDL_RenderFlush(renderer_);
        frameFinished_ = true;
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        if (shown && shown->w == surface_->w && shown->h == surface_->h) {
            // Copied as it is: a surface with alpha would otherwise be blended over the window's.
            SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(surface_, nullptr, shown, nullptr);
            SDL_UpdateWindowSurface(window_);
        }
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

// The earlier picture that this frame differs from least, with the region to draw over it;
// -1 when none is close enough.
int SdlRenderDevice::closestShown(std::vector<PixelRect>& region) {
    int best = -1;
    long long bestArea = 0;
    std::vector<PixelRect> bestRegion;
    for (size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i].width != width_ || shown_[i].height != height_) continue;
        std::vector<PixelRect> r = changedRegion(shown_[i].drawn, drawn_);

        if (!planRegion(r)) continue;
        long long total = 0;
        for (const PixelRect& rect : r) total += area(rect);
        if (best < 0 || total < bestArea) {
            best = static_cast<int>(i);
            bestArea = total;
            bestRegion = std::move(r);
        }
    }
    if (best >= 0) region = std::move(bestRegion);
    return best;
}

// Copies the output, the last frame's picture, into the least recently used place but `keep`.
int SdlRenderDevice::keepShown(int keep, int into) {
    const Uint32 format = surface_ ? surface_->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
    size_t slot = shown_.size(), count = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i].view >= 0) continue;
        ++count;
        if (static_cast<int>(i) != keep && (slot == shown_.size() || shown_[i].lastUsed < shown_[slot].lastUsed)) slot = i;
    }
    if (into >= 0 && static_cast<size_t>(into) < shown_.size() && shown_[static_cast<size_t>(into)].view < 0) {
        slot = static_cast<size_t>(into);
    } else if (count < kShownPictures || slot == shown_.size()) {
        slot = shown_.size();
        shown_.push_back(Shown{});
    }
    Shown& s = shown_[slot];
    if (s.pixels && (s.width != width_ || s.height != height_)) {
        SDL_DestroyTexture(s.pixels);
        s.pixels = nullptr;
    }
    if (!s.pixels && readyPicture_) {
        int w = 0, h = 0;
        SDL_QueryTexture(readyPicture_, nullptr, nullptr, &w, &h);
        if (w == width_ && h == height_) s.pixels = readyPicture_;
        else SDL_DestroyTexture(readyPicture_);
        readyPicture_ = nullptr;
    }
    if (!s.pixels) {
        s.pixels = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (s.pixels) SDL_SetTextureBlendMode(s.pixels, SDL_BLENDMODE_NONE);
        s.width = width_;
        s.height = height_;
    }
    // Read straight into the picture's own pixels.
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = s.pixels && SDL_LockTexture(s.pixels, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        ok = SDL_RenderReadPixels(renderer_, nullptr, format, pixels, pitch) == 0;
        SDL_UnlockTexture(s.pixels);
    }
    if (!ok) {   // left empty, never matched (other places keep their indices)
        s.width = s.height = 0;
        s.drawn.clear();
        return -1;
    }
    s.drawn = lastDrawn_;
    s.lastUsed = frameNumber_;
    return static_cast<int>(slot);
}

bool SdlRenderDevice::outputKept() const { return surface_ ? true : useFrameTexture_ && frame_ != nullptr; }

// How a command may be cut by a region's clip and still draw exactly its own pixels there.
SdlRenderDevice::Cut SdlRenderDevice::cutOf(size_t i) {
    if (cuts_[i] == Cut::Unknown) cuts_[i] = cutOf(frameCommands_, frameCommands_[drawn_[i].index], drawn_[i].clip);
    return cuts_[i];
}

SdlRenderDevice::Cut SdlRenderDevice::cutOf(const FrameCommands& frame, const FrameCommands::Command& c,
                                            const std::optional<PixelRect>& clip) const {
    Cut cut = Cut::Exact;   // triangles, filled rectangles and unscaled copies clip to the pixel
    auto it = textures_.find(c.texture);
    if (c.kind == FrameCommands::Command::Kind::Triangles && it != textures_.end()) {
        const Vertex* vertices = frame.vertices(c);
        const int* indices = frame.indices(c);
        const int indexCount = indices ? c.indexCount : 0;
        const PixelSize size = it->second.size;
        if (overSoftwareTriangleLimit(vertices, c.vertexCount, indices, indexCount, size)) {
            cut = Cut::Whole;
        } else {
            std::vector<uint32_t> colors(static_cast<size_t>(c.vertexCount));
            for (int k = 0; k < c.vertexCount; ++k) {
                const SDL_Color b = toSdl(vertices[k].color);
                colors[k] = uint32_t{b.r} | uint32_t{b.g} << 8 | uint32_t{b.b} << 16 | uint32_t{b.a} << 24;
            }
            const SoftwareQuadScan scan =
                scanSoftwareQuads(vertices, colors.data(), c.vertexCount, indices, indexCount, size);
            int scaled = 0;
            bool whole = !scan.known;
            for (const SoftwareQuad& q : scan.copies) {
                if (q.flipped) whole = true;
                else if (q.scaled()) ++scaled;
            }
            if (whole) {
                cut = Cut::Whole;
            } else if (scaled == 1 && scan.copies.size() == 1 && !scan.triangles) {
                // Inside the output SDL scales it whole unless its own clip cuts it: then it
                // samples another way, which the region's clip must not change.
                const PixelRect& p = scan.copies[0].pixels;
                const bool inside = contains(PixelRect{0, 0, width_, height_}, p);
                cut = inside && clip && !contains(*clip, p) ? Cut::Whole : Cut::Stretched;
            } else if (scaled > 0) {
                cut = Cut::Whole;
            }
        }
    }
    return cut;
}

// Grows the region until no command it cuts would draw other pixels for being cut; false when
// most of the frame changed, so drawing it in full costs no more.
bool SdlRenderDevice::planRegion(std::vector<PixelRect>& region) {
    const long long most = static_cast<long long>(width_) * height_ * 6 / 10;
    cuts_.assign(drawn_.size(), Cut::Unknown);
    for (int round = 0; round < 16; ++round) {
        joinOverlapping(region);
        long long total = 0;
        for (const PixelRect& r : region) total += area(r);
        if (total > most) return false;
        bool grown = false;
        for (size_t i = 0; i < drawn_.size(); ++i) {
            const DrawnCommand& d = drawn_[i];
            if (!d.draws || isEmpty(d.bounds) || frameCommands_[d.index].kind != FrameCommands::Command::Kind::Triangles)
                continue;
            for (PixelRect& r : region) {
                if (isEmpty(intersection(r, d.bounds)) || contains(r, d.bounds)) continue;
                Cut cut = cutOf(i);
                if (cut == Cut::Stretched && !stretchedFor(frameCommands_[d.index], true)) cut = cuts_[i] = Cut::Whole;
                if (cut == Cut::Whole) {
                    r = boundingBox(r, d.bounds);
                    grown = true;
                }
            }
        }
        if (!grown) return true;
    }
    return false;
}

void SdlRenderDevice::drawRegion(const PixelRect& r, bool cached) {
    const SDL_Rect box = toSdl(r);
    SDL_RenderSetClipRect(renderer_, &box);
    size_t from = 1;   // past the clear
    if (cached) {
        SDL_RenderCopy(renderer_, cache_.pixels, &box, &box);
        from = cache_.count;
    } else {
        const SDL_Color clear = toSdl(frameCommands_[0].clear);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(renderer_, &box);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    PixelRect clipNow = r;
    for (size_t i = 0; i < drawn_.size(); ++i) {
        const DrawnCommand& d = drawn_[i];
        const FrameCommands::Command& c = frameCommands_[d.index];
        if (d.index < from || !d.draws || c.kind != FrameCommands::Command::Kind::Triangles) continue;
        if (isEmpty(intersection(r, d.bounds))) continue;
        const PixelRect clip = d.clip ? intersection(r, *d.clip) : r;
        if (isEmpty(clip)) continue;
        if (clip != clipNow) {
            const SDL_Rect sdlClip = toSdl(clip);
            SDL_RenderSetClipRect(renderer_, &sdlClip);
            clipNow = clip;
        }
        if (cuts_[i] == Cut::Stretched && !contains(r, d.bounds)) drawStretched(c, *stretchedFor(c, false));
        else execute(c);
    }
}

namespace {

// The one scaled copy SDL makes of a command that cutOf found Stretched.
SoftwareQuad scaledCopyOf(const FrameCommands& frame, const FrameCommands::Command& c, PixelSize texture) {
    const Vertex* vertices = frame.vertices(c);
    std::vector<uint32_t> colors(static_cast<size_t>(c.vertexCount), 0);   // uniform: checked before
    const SoftwareQuadScan scan = scanSoftwareQuads(vertices, colors.data(), c.vertexCount, frame.indices(c),
                                                    c.indexCount, texture);
    return scan.copies.empty() ? SoftwareQuad{} : scan.copies[0];
}

}  // namespace

// The texture rectangle of a scaled copy, scaled to the copy's size the way SDL does before it
// blends a copy in (SDL_SoftStretchLinear into a picture of the texture's own format), so that
// copying part of it unscaled gives exactly those pixels of the whole copy.
SdlRenderDevice::Stretched* SdlRenderDevice::stretchedFor(const FrameCommands::Command& c, bool make) {
    auto it = textures_.find(c.texture);
    if (it == textures_.end()) return nullptr;
    const SoftwareQuad q = scaledCopyOf(frameCommands_, c, it->second.size);
    const int w = q.pixels.w, h = q.pixels.h;
    for (Stretched& st : stretched_)
        if (st.texture == c.texture && st.texels == q.texels && st.width == w && st.height == h) {
            st.lastUsed = frameNumber_;
            return &st;
        }
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (!make || w <= 0 || h <= 0 || w > 65535 || h > 65535 || stretchedBytes_ + bytes > kStretchedBudget)
        return nullptr;
    SDL_Texture* picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!picture) return nullptr;
    SDL_Texture* source = it->second.texture;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    bool ok = SDL_SetRenderTarget(renderer_, picture) == 0;
    if (ok) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        const SDL_Rect src = toSdl(q.texels), dst{0, 0, w, h};
        ok = SDL_RenderCopy(renderer_, source, &src, &dst) == 0;
    }
    SDL_SetRenderTarget(renderer_, target());
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetTextureBlendMode(source, mode);
    if (!ok) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    stretched_.push_back(Stretched{c.texture, q.texels, w, h, picture, frameNumber_});
    stretchedBytes_ += bytes;
    return &stretched_.back();
}

void SdlRenderDevice::drawStretched(const FrameCommands::Command& c, const Stretched& s) {
    const Texture& texture = textures_.at(c.texture);
    const SoftwareQuad q = scaledCopyOf(frameCommands_, c, texture.size);
    const SDL_Color col = toSdl(frameCommands_.vertices(c)[0].color);
    SDL_SetTextureBlendMode(s.picture, texture.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(s.picture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(s.picture, col.a);
    const SDL_Rect src{0, 0, s.width, s.height}, dst = toSdl(q.pixels);
    SDL_RenderCopy(renderer_, s.picture, &src, &dst);
}

void SdlRenderDevice::dropStretched(TextureId texture, uint64_t since) {
    std::erase_if(stretched_, [&](const Stretched& st) {
        const bool drop = texture != 0 ? st.texture == texture : st.lastUsed < since;
        if (drop) {
            SDL_DestroyTexture(st.picture);
            stretchedBytes_ -= static_cast<size_t>(st.width) * static_cast<size_t>(st.height) * 4;
        }
        return drop;
    });
}

// ---------------------------------------------------------------- views drawn ahead

bool SdlRenderDevice::wantsViewAhead() const {
    return software_ && reuseOn_ && outputKept() && !inFrame_ && !view_.recording && !view_.drawing &&
           width_ > 0 && height_ > 0;
}

void SdlRenderDevice::beginViewAhead(Color clear, int view) {
    if (!wantsViewAhead() || view < 0 || view >= kMostViewsAhead) return;
    view_.recording = true;
    view_.view = view;
    view_.commands.reset();
    view_.commands.addClear(clear);
}

void SdlRenderDevice::endViewAhead() {
    if (!view_.recording) return;
    view_.recording = false;
    view_.drawn = drawnCommands(view_.commands, width_, height_,
                                 [this](TextureId t) { return textures_.find(t) != textures_.end(); });
    view_.layers = 0;
    // Nothing to do when the picture kept of that view shows nearly all of it: the first frame
    // showing the view draws what differs (a pulse, a spinner on a screen nobody looks at).
    const long long few = static_cast<long long>(width_) * height_ / 10;
    for (const Shown& s : shown_) {
        if (s.view != view_.view || s.width != width_ || s.height != height_) continue;
        // What stayed the same since is that view's layer cache, ready for its first frame.
        size_t same = 0;
        while (same < s.drawn.size() && same < view_.drawn.size() && s.drawn[same].draws &&
               view_.drawn[same].draws && s.drawn[same].key == view_.drawn[same].key)
            ++same;
        const size_t count = same > 0 ? view_.drawn[same - 1].index + 1 : 0;
        // Once per view: drawn again only when it was dropped (a texture it drew is gone).
        bool have = false;
        for (const LayerCache& c : spareCaches_) have = have || (c.view == view_.view && c.count > 0);
        if (layerCacheOn_ && count >= 2 && !layers_.drawing && !have) {
            startLayers(view_.commands, count, true);
            layers_.view = view_.view;
        }
        long long differ = 0;
        for (const PixelRect& r : changedRegion(s.drawn, view_.drawn)) differ += area(r);
        if (differ <= few) return;
    }
    startAhead(view_);
}

bool SdlRenderDevice::startAhead(Ahead& a) {
    const Uint32 format = surface_ ? surface_->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
    if (a.pixels && (a.width != width_ || a.height != height_)) {
        SDL_DestroyTexture(a.pixels);
        a.pixels = nullptr;
    }
    if (!a.pixels) {
        // The frame's own format, so blending into it gives the frame's own pixels.
        a.pixels = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!a.pixels) {
            spdlog::debug("render: no texture to draw ahead into: {}", SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(a.pixels, SDL_BLENDMODE_NONE);
        a.width = width_;
        a.height = height_;
    }
    a.drawing = true;
    a.next = 0;
    a.band = 0;
    return true;
}

int SdlRenderDevice::viewsAhead() const {
    return static_cast<int>(std::count_if(shown_.begin(), shown_.end(), [](const Shown& s) { return s.view >= 0; }));
}

// Draws the view ahead on, step by step, while this frame (which began at frameStart) leaves
// time; the steps together draw exactly what drawing its commands at once would.
void SdlRenderDevice::drawAhead(uint64_t frameStart, bool least) {
    const auto budget = static_cast<uint64_t>(std::max(0.0, aheadBudgetMs_) * 1e6);
    // Both go on a little even after a long frame (views only when `least`): without the layers
    // every frame of this view is long, and a view that is never drawn ahead is a long first frame
    // later.
    const auto leastNs = std::min(budget, kLeastAheadNs);
    const uint64_t aheadStart = nowNs();
    bool stepped = false;
    for (Ahead* job : {&layers_, &view_}) {   // the layers first: every frame of this view gains
        Ahead& a = *job;
        if (!a.drawing) continue;
        if (a.width != width_ || a.height != height_ || SDL_SetRenderTarget(renderer_, a.pixels) != 0) {
            SDL_SetRenderTarget(renderer_, target());
            dropAhead(a);
            continue;
        }
        bool more = true;
        auto timeLeft = [&] {
            const uint64_t now = nowNs();
            return now - frameStart < budget || ((least || job == &layers_) && now - aheadStart < leastNs);
        };
        while (more && (budget == 0 ? !stepped : timeLeft())) {
            more = drawAheadStep(a);
            SDL_RenderFlush(renderer_);
            stepped = true;
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, target());
        if (!more) finishAhead(a);
    }
}

// One step: the clear, a command that a clip cannot cut exactly, or one band of rows of one that
// it can (each pixel is drawn in one band, by the same operations in the same order). False
// when the view is drawn.
bool SdlRenderDevice::drawAheadStep(Ahead& a) {
    while (a.next < a.drawn.size()) {
        const DrawnCommand& d = a.drawn[a.next];
        const FrameCommands::Command& c = a.commands[d.index];
        if (c.kind == FrameCommands::Command::Kind::Clear) {
            execute(a.commands, c);
            ++a.next;
            return true;
        }
        if (!d.draws || isEmpty(d.bounds) || (c.texture != 0 && textures_.find(c.texture) == textures_.end())) {
            ++a.next;
            continue;
        }
        PixelRect clip = d.clip ? *d.clip : PixelRect{0, 0, width_, height_};
        bool last = true;
        if (d.bounds.h > kAheadBandRows && cutOf(a.commands, c, d.clip) == Cut::Exact) {
            const int top = d.bounds.y + a.band * kAheadBandRows;
            clip = intersection(clip, PixelRect{d.bounds.x, top, d.bounds.w, kAheadBandRows});
            last = top + kAheadBandRows >= d.bounds.y + d.bounds.h;
        }
        if (!isEmpty(clip)) {
            const SDL_Rect r = toSdl(clip);
            SDL_RenderSetClipRect(renderer_, &r);
            execute(a.commands, c);
        }
        if (last) {
            ++a.next;
            a.band = 0;
        } else {
            ++a.band;
        }
        return true;
    }
    return false;
}

void SdlRenderDevice::finishAhead(Ahead& a) {
    a.drawing = false;

    if (a.layers > 0) {
        // The one in use is kept for coming back to its screen; the least used spare, if there
        // are enough, is drawn into next time. A view's own goes with the spares.
        constexpr size_t kSpareCaches = 6;
        if (a.spare) {
            std::vector<TextureId> used = texturesOf(a.commands, a.layers);
            std::erase_if(spareCaches_, [&](const LayerCache& c) {   // an older one of the view
                const bool drop = c.view == a.view;
                if (drop) SDL_DestroyTexture(c.pixels);
                return drop;
            });
            spareCaches_.push_back(LayerCache{a.pixels, a.width, a.height, a.layers,
                                              a.commands[a.layers - 1].hash, std::move(used), frameNumber_, a.view});
            a.pixels = takeOldestSpare(kSpareCaches);
            a.drawn.clear();
            return;
        }
        // (Not when the new one only adds layers to it: the same screen.)
        const bool grows = cache_.count > 0 && cache_.count <= a.layers && a.commands[cache_.count - 1].hash == cache_.hash;
        if (cache_.pixels && cache_.count > 0 && !grows) {
            cache_.lastUsed = frameNumber_;
            cache_.view = -1;
            spareCaches_.push_back(std::move(cache_));
            cache_ = LayerCache{};
        }
        if (SDL_Texture* oldest = takeOldestSpare(kSpareCaches)) {
            if (cache_.pixels) SDL_DestroyTexture(cache_.pixels);
            cache_.pixels = oldest;
        }
        std::swap(cache_.pixels, a.pixels);
        cache_.width = a.width;
        cache_.height = a.height;
        cache_.count = a.layers;
        cache_.hash = a.commands[a.layers - 1].hash;
        cache_.textures = texturesOf(a.commands, a.layers);
        a.drawn.clear();
        return;
    }
    Shown* slot = nullptr;
    for (Shown& s : shown_)
        if (s.view == a.view) slot = &s;
    if (!slot) slot = &shown_.emplace_back();
    std::swap(slot->pixels, a.pixels);   // the older picture is drawn into next time
    if (a.pixels && (slot->width != a.width || slot->height != a.height)) {
        SDL_DestroyTexture(a.pixels);
        a.pixels = nullptr;
    }
    slot->width = a.width;
    slot->height = a.height;
    slot->drawn = std::move(a.drawn);
    slot->lastUsed = frameNumber_;
    slot->view = a.view;
    a.drawn.clear();
}

void SdlRenderDevice::dropAhead(Ahead& a) {
    a.drawing = false;
    if (a.pixels) SDL_DestroyTexture(a.pixels);
    a.pixels = nullptr;
}

bool SdlRenderDevice::readPixels(Image& out) {
    if (inFrame_ || !frameFinished_ || width_ <= 0 || height_ <= 0) return false;
    const bool frameTexture = window_ && !surface_;
    if (frameTexture) SDL_SetRenderTarget(renderer_, frame_);
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    const bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width_ * 4) == 0;
    if (frameTexture) SDL_SetRenderTarget(renderer_, nullptr);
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
    if (!renderer) {
        // SDL would otherwise show a software window through an OpenGL texture, which without a
        // GPU is a second software rasteriser: on a 1280x720 window that alone cost 8 ms a frame,
        // where the window system's own framebuffer costs under one. An environment setting of
        // SDL_FRAMEBUFFER_ACCELERATION still wins over this.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Frames are drawn into a surface of our own, so that the device can draw into its pixels
        // itself (SoftwareBlit), and shown through the window's framebuffer surface. The frame cap
        // paces it, as SDL's own software vsync would.
        if (SDL_Surface* shown = SDL_GetWindowSurface(window)) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* own = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            if (own) {
                auto device = std::make_unique<SdlRenderDevice>(own, window, surface);
                spdlog::info("render: {} {}x{} (own surface)", device->backendName(), device->width(), device->height());
                return device;
            }
            if (surface) SDL_FreeSurface(surface);
            spdlog::warn("render: no surface of our own for the window ({}); SDL draws it", SDL_GetError());
        }
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    }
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
