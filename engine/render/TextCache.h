#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/RenderDevice.h"

typedef struct _TTF_Font TTF_Font;

namespace tb {

// The file of an installed font that has Chinese characters, or empty when there is none. Asked of
// fontconfig once, then of a few known paths.
const std::string& fallbackFontPath();

// White text on transparent, so the vertex colour tints it. With an outline the glyphs stay white and
// the outline is black, which tinting leaves black: readable over any background.
struct TextTexture {
    TextureId texture = 0;  // 0 for text with nothing to draw (empty, or only spaces and newlines)
    int width = 0, height = 0;
};

enum class TextAlign { Left, Center, Right };  // of the lines of a multi-line text within its box

// Renders text with the bundled DejaVu fonts and keeps the results, least recently used first out.
// Texts that change every frame (a countdown, a score) come and go without growing the cache. A
// text with characters DejaVu lacks (Chinese, in the developers' ad log) is drawn whole with a
// system font that has them, found through fontconfig or at a known path; without one such
// characters show as DejaVu's boxes, and the log says so once.
//
// Budgets: a text keeps at most kMaxTextBytes of UTF-8, and its picture at most kMaxTextSide pixels either
// way; longer lines end in "…" and lines past the bottom are left out, with a warning. A hand-edited player
// name of a million characters must cost a menu no more than a long sentence.
class TextCache {
public:
    static constexpr size_t kDefaultCapacity = 512;
    static constexpr int64_t kDefaultPixelBudget = 8 << 20;  // about 32 MB of texture
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr int kMaxTextSide = 4096;

    // fontsDir holds DejaVuSans.ttf and DejaVuSans-Bold.ttf. The device must outlive the cache.
    TextCache(RenderDevice& device, std::string fontsDir, size_t capacity = kDefaultCapacity,
              int64_t pixelBudget = kDefaultPixelBudget);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // UTF-8 text, '\n' starts a new line. pixelSize is the font's em size in pixels; outline is its
    // thickness in pixels, added on every side. nullptr if the font cannot be loaded. The pointer is
    // valid until the next get or clear (a later get may evict it).
    const TextTexture* get(std::string_view utf8, int pixelSize, bool bold = false, int outline = 0,
                           TextAlign align = TextAlign::Left);
    // The size get would return, without rendering anything new.
    PixelSize measure(std::string_view utf8, int pixelSize, bool bold = false, int outline = 0);
    // Distance between the tops of two lines.
    int lineHeight(int pixelSize, bool bold = false);

    void clear();
    size_t size() const { return lru_.size(); }
    // Counts the frames, so the cache knows which texts were drawn lately.
    void nextFrame() { ++frame_; }
    // Whether a text rendered ahead of need may be added now: while the cache is at most half full,
    // or while the oldest text it would push out has not been asked for in kStaleFrames frames (a
    // screen left behind). Texts ahead never push out what was drawn lately.
    static constexpr uint64_t kStaleFrames = 600;
    bool hasRoomAhead() const;
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }

private:
    struct Entry {
        std::string key;
        TextTexture text;
        uint64_t lastAsked = 0;   // the frame
    };

    // face 0 is DejaVu, face 1 the system font with the characters DejaVu lacks.
    TTF_Font* font(int pixelSize, bool bold, int outline, int face = 0);
    int faceFor(std::string_view utf8, int pixelSize, bool bold);
    TextTexture render(std::string_view utf8, int pixelSize, bool bold, int outline, TextAlign align);
    void evict();

    RenderDevice& device_;
    std::string fontsDir_;
    size_t capacity_;
    int64_t pixelBudget_;
    int64_t pixels_ = 0;
    bool ttfReady_ = false;
    std::map<std::tuple<int, bool, int, int>, TTF_Font*> fonts_;  // (pixel size, bold, outline, face)
    std::list<Entry> lru_;                                   // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    uint64_t hits_ = 0, misses_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace tb
