/*
 * Converts between PNG files and Image, a packed buffer of four RGBA bytes a pixel, by way of
 * SDL_image. Writing checks the buffer, encodes into a PngSink in memory and then passes the
 * finished bytes to replaceFile, so a failed encode never touches the target path. Reading checks
 * the size promised by the header before anything is decoded, then converts the surface to RGBA
 * and copies it out. Failures are reported with a reason as text.
 */
#include "engine/render/Image.h"

#include "engine/core/ReplaceFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace tb {

namespace {

// Clamping comes first so the cast cannot wrap: 1.2 gives 255, and 0.5 gives 127.5, rounded to
// 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void ensurePngSupport() {
    // IMG_Init loads libpng on first use; calling it again is cheap and there is nothing to undo later.
    static const bool loaded = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)loaded;
}

// SDL_image writes through an SDL_RWops without looking at what the writes return; it writes
// here, into memory, and the file is written (and checked) separately.
struct PngSink {
    std::string bytes;
    // Where the next write goes; a seek may move it back into the bytes or past their end.
    size_t at = 0;
    bool failed = false;
};

PngSink& sinkOf(SDL_RWops* rw) { return *static_cast<PngSink*>(rw->hidden.unknown.data1); }

Sint64 sinkSize(SDL_RWops* rw) { return static_cast<Sint64>(sinkOf(rw).bytes.size()); }

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    PngSink& s = sinkOf(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.at) : static_cast<Sint64>(s.bytes.size());
    // SDL_SetError returns -1, which is also how a seek reports failure. Seeking past the end is
    // allowed, and the next write fills the gap with zeros.
    if (base + offset < 0) return SDL_SetError("seek before the start of a PNG");
    s.at = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(s.at);
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    PngSink& s = sinkOf(rw);
    if (size == 0 || count == 0) return 0;
    // Checked by division because size * count could itself wrap around.
    if (count > SIZE_MAX / size) {
        s.failed = true;
        return 0;
    }
    const size_t n = size * count;
    // An exception must not travel through SDL_image's C code, so running out of memory becomes a
    // flag that encodePng reads afterwards.
    try {
        // Grows only when the write passes the end, so a write after seeking back overwrites in
        // place.
        if (s.bytes.size() < s.at + n) s.bytes.resize(s.at + n);
    } catch (const std::bad_alloc&) {
        s.failed = true;
        return 0;
    }
    std::memcpy(s.bytes.data() + s.at, data, n);
    s.at += n;
    return count;
}

int sinkClose(SDL_RWops*) { return 0; }

bool encodePng(const Image& image, std::string& png, std::string& error) {
    // SDL is given a bare pointer and a row length of width * 4, so a buffer shorter than the
    // stated size would be read past its end.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "image is empty or its pixel buffer does not match its size";
        return false;
    }
    ensurePngSupport();
    // SDL only reads the pixels; the const_cast is the price of its C interface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    PngSink sink;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = sinkSize;
        rw->seek = sinkSeek;
        rw->read = sinkRead;
        rw->write = sinkWrite;
        rw->close = sinkClose;
        rw->hidden.unknown.data1 = &sink;
        // The 0 leaves rw open, so it is released below by SDL_FreeRW, the partner of SDL_AllocRW.
        ok = IMG_SavePNG_RW(surface, rw, 0) == 0;
        if (!ok) error = IMG_GetError();
        else if (sink.failed) error = "out of memory for the PNG";
        ok = ok && !sink.failed;
        SDL_FreeRW(rw);
    } else {
        error = SDL_GetError();
    }
    SDL_FreeSurface(surface);
    if (ok) png = std::move(sink.bytes);
    return ok;
}

}  // namespace

// A negative size becomes 0 and gives an empty buffer; the body uses the clamped members, not w
// and h.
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
    std::string ignored;
    std::string& why = error ? *error : ignored;
    std::string png;
    if (!encodePng(image, png, why)) return false;
    return replaceFile(path, png, why);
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
        // Each byte is widened to unsigned before shifting, since a byte of 128 or more shifted by
        // 24 would overflow a signed int.
        return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    };
    const uint32_t w = be32(head + 16), h = be32(head + 20);
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (static_cast<uint64_t>(w) * h > static_cast<uint64_t>(kMaxImagePixels))
        return "is " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels; a picture may have at most " + std::to_string(kMaxImagePixels) + " (4096 x 4096)";
    return {};
}

}  // namespace

// Judges by the first 24 bytes alone, so an empty result does not promise that the rest decodes.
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
    // The header check has consumed 24 bytes, and the decoder needs to start at the signature.
    SDL_RWseek(file, 0, RW_SEEK_SET);
    SDL_Surface* loaded = IMG_LoadPNG_RW(file);
    SDL_RWclose(file);
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    // Palette, grey and RGB pictures all become four bytes a pixel here, which the row copy below
    // relies on.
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
    // Copied row by row because a surface's pitch may include padding, while the image's rows are
    // packed.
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
