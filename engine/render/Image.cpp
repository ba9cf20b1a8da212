#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tb {

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void ensurePngSupport() {
    // IMG_Init loads libpng on first use; calling it again is cheap and there is nothing to undo later.
    static const bool loaded = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)loaded;
}

}  // namespace

Image::Image(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    rgba.resize(static_cast<size_t>(width) * height * 4);
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

Color Image::colorAt(int x, int y) const {
    const uint8_t* p = pixel(x, y);
    return Color::rgba8(p[0], p[1], p[2], p[3]);
}

bool writePng(const Image& image, const std::string& path, std::string* error) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "image is empty or its pixel buffer does not match its size";
        return false;
    }
    ensurePngSupport();
    // SDL only reads the pixels; the const_cast is the price of its C interface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

namespace {

// "" when the file is a PNG whose header promises no more than kMaxImagePixels, else why not.
std::string pngHeaderProblem(SDL_RWops* file) {
    // The signature, then the IHDR chunk: length, "IHDR", width and height as big-endian 32-bit numbers.
    uint8_t head[24];
    if (SDL_RWread(file, head, 1, sizeof head) != sizeof head ||
        std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return "is not a PNG picture";
    auto be32 = [](const uint8_t* b) {
        return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    };
    const uint32_t w = be32(head + 16), h = be32(head + 20);
    if (static_cast<uint64_t>(w) * h > static_cast<uint64_t>(kMaxImagePixels))
        return "is " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels; a picture may have at most " + std::to_string(kMaxImagePixels) + " (4096 x 4096)";
    return {};
}

}  // namespace

std::string pngFileProblem(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::string("cannot be read: ") + SDL_GetError();
    std::string why = pngHeaderProblem(file);
    SDL_RWclose(file);
    return why;
}

std::optional<Image> loadImage(const std::string& path, std::string* error) {
    ensurePngSupport();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    if (std::string why = pngHeaderProblem(file); !why.empty()) {
        SDL_RWclose(file);
        if (error) *error = why;
        return std::nullopt;
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    SDL_Surface* loaded = IMG_LoadPNG_RW(file);
    SDL_RWclose(file);
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.pixel(0, y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace tb
