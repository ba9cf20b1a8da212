/*
 * Turns strings into textures and keeps the results in a least-recently-used cache. A request to
 * get is shortened, clamped and made into a key; a hit moves its entry to the front, while a miss
 * goes to render, which picks a font, lays out the lines, draws them with SDL_ttf on one canvas
 * and uploads the pixels. The measuring path takes the same cuts, clamps, font choice and layout,
 * so a size can be known before a texture exists. The list, the index over it and the running
 * pixel count describe the same entries and have to change together.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tb {

namespace {

// The public methods clamp to these before anything else; render relies on that and does not clamp
// again.
constexpr int kMinPixelSize = 4, kMaxPixelSize = 512, kMaxOutline = 16;

// widths runs parallel to lines and leaves the outline out, whereas box has it added on both
// sides. Code that places a line must therefore add the outline itself.
struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int maxWidth = 0;
    int lineSkip = 0;
    PixelSize box;
};

// The start of a text for a log line: one line, cut between characters.
std::string preview(std::string_view utf8) {
    // A byte of the form 10xxxxxx continues a character, so the cut steps back to where that
    // character starts. With three-byte characters, byte 40 lies inside the one starting at 39,
    // and 13 whole characters remain.
    size_t end = std::min<size_t>(utf8.size(), 40);
    while (end > 0 && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    std::string out(utf8.substr(0, end));
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

// The part of a text within the byte budget, cut between characters. `cut` keeps the shortened copy.
std::string_view withinByteBudget(std::string_view utf8, std::string& cut) {
    if (utf8.size() <= TextCache::kMaxTextBytes) return utf8;
    // The text is longer than the budget here, so reading the byte at end is in range. The
    // ellipsis is added after the cut, so the result may exceed the budget by a few bytes. The
    // returned view points into `cut`, which the caller must keep alive as long as the view; an
    // empty `cut` means nothing was shortened.
    size_t end = TextCache::kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    cut.assign(utf8.substr(0, end));
    cut += "…";
    return cut;
}

// Shortens a line until it fits `width` pixels, ending it in "…"; cut between characters. True when cut.
bool fitLineWidth(TTF_Font* plain, std::string& line, int width) {
    int w = 0, h = 0;
    TTF_SizeUTF8(plain, line.c_str(), &w, &h);
    if (w <= width) return false;
    // Binary search over byte offsets: lo is a prefix that fits with its ellipsis, hi one that
    // does not. The starting lo of 0 is not measured, so a width too small for even the ellipsis
    // still yields "…".
    size_t lo = 0, hi = line.size();  // the longest prefix that fits lies in [lo, hi)
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        while (mid > lo && (static_cast<unsigned char>(line[mid]) & 0xC0) == 0x80) --mid;
        // Stepping back to a character start has reached lo, which is settled already; going on
        // would try the same offset forever.
        if (mid == lo) break;
        const std::string candidate = line.substr(0, mid) + "…";
        TTF_SizeUTF8(plain, candidate.c_str(), &w, &h);
        (w <= width ? lo : hi) = mid;
    }
    line = line.substr(0, lo) + "…";
    return true;
}

// Where every line goes. Shared by measuring and rendering so both always agree. Lines are cut to the
// picture's budget (kMaxTextSide) across and down; `cut` tells whether anything was.
Layout layoutText(TTF_Font* plain, std::string_view utf8, int outline, bool* cut = nullptr) {
    Layout l;
    // At least 1, because the line count below divides by it.
    l.lineSkip = std::max(1, TTF_FontLineSkip(plain));
    // The first line takes the font's height and each further one lineSkip. With height 20, skip
    // 20 and no outline, (4096 - 20) / 20 + 1 gives 204 lines, 4080 pixels high.
    const int maxLines =
        std::max(1, (TextCache::kMaxTextSide - 2 * outline - TTF_FontHeight(plain)) / l.lineSkip + 1);
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        // Tested before adding a line, so a text of exactly maxLines lines does not count as cut.
        // A trailing newline gives a last empty line, and an empty text gives one empty line.
        if (static_cast<int>(l.lines.size()) == maxLines) {
            if (cut) *cut = true;
            break;
        }
        l.lines.emplace_back(
            utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    for (std::string& line : l.lines) {
        int w = 0, h = 0;
        if (!line.empty() && fitLineWidth(plain, line, TextCache::kMaxTextSide - 2 * outline) && cut)
            *cut = true;
        // Measured again, since the line may just have been shortened; an empty line keeps width
        // 0.
        if (!line.empty()) TTF_SizeUTF8(plain, line.c_str(), &w, &h);
        l.widths.push_back(w);
        l.maxWidth = std::max(l.maxWidth, w);
    }
    const int lines = static_cast<int>(l.lines.size());
    // Width 0 marks a text with nothing to draw, so the outline is not added to it; the height is
    // still real. Three lines with skip 20, font height 24 and outline 2 give 40 + 24 + 4 = 68.
    l.box = PixelSize{l.maxWidth == 0 ? 0 : l.maxWidth + 2 * outline,
                      l.lineSkip * (lines - 1) + TTF_FontHeight(plain) + 2 * outline};
    return l;
}

// The blend mode belongs to the source surface: NONE overwrites the target, alpha included, while
// BLEND composites over what is there.
void blit(SDL_Surface* src, SDL_Surface* dst, int x, int y, SDL_BlendMode mode) {
    SDL_SetSurfaceBlendMode(src, mode);
    SDL_Rect at{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &at);
}

// Decodes one UTF-8 character at i and steps past it; a broken byte reads as itself.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    uint32_t c = byte(i);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A character broken off by the end of the text is read as its lead byte alone, which keeps
    // the loop below inside the view.
    if (i + extra >= s.size()) extra = 0;
    // Strips the length bits from the lead byte. For E4 B8 AD, extra is 2 and the mask 0x0F leaves
    // 4; the loop then makes 0x138 and 0x4E2D.
    if (extra > 0) c &= 0x3F >> extra;
    ++i;
    for (int k = 0; k < extra; ++k, ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

// fontconfig's best font for Chinese, if it really has a Chinese character (fontconfig answers
// with some font whatever is installed).
std::string askFontconfig() {
    std::string found;
    if (!FcInit()) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    if (!pattern) {
        FcFini();
        return found;
    }
    // Both substitutions must come before the match, as FcFontMatch expects a pattern already
    // filled in by them.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        // file and chars point into match, so the path is copied to found before match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, 0x4E2D))
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // Only the path is kept: fontconfig's configuration goes again, or it would stay for the run.
    FcFini();
    return found;
}

}  // namespace

const std::string& fallbackFontPath() {
    // Worked out on the first call and kept for the run, an empty result included; a font
    // installed later is noticed after a restart.
    static const std::string path = [] {
        std::string p = askFontconfig();
        if (!p.empty()) return p;
        std::error_code ec;
        for (const char* known : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                  "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"})
            if (std::filesystem::is_regular_file(known, ec)) return std::string(known);
        return std::string();
    }();
    return path;
}

TextCache::TextCache(RenderDevice& device, std::string fontsDir, size_t capacity, int64_t pixelBudget)
    : device_(device),
      fontsDir_(std::move(fontsDir)),
      capacity_(std::max<size_t>(capacity, 1)),
      pixelBudget_(pixelBudget) {
    // Remembered because TTF_Quit must pair with a successful TTF_Init, and because font opens
    // nothing without it.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) spdlog::warn("text: SDL_ttf failed to start: {}", TTF_GetError());
}

// Fonts have to be closed before TTF_Quit shuts the library down. Failed opens are stored as null
// and skipped.
TextCache::~TextCache() {
    clear();
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfReady_) TTF_Quit();
}

// The outline is a setting of the TTF_Font itself, so it is part of the key: plain and outlined
// text of one size use two separately opened fonts.
TTF_Font* TextCache::font(int pixelSize, bool bold, int outline, int face) {
    const auto key = std::make_tuple(pixelSize, bold, outline, face);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string path =
        face == 1 ? fallbackFontPath()
                  : (std::filesystem::path(fontsDir_) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")).string();
    TTF_Font* f = ttfReady_ && !path.empty() ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
    if (!f) {
        spdlog::warn("text: cannot open {} at {} px: {}", path, pixelSize, TTF_GetError());
    } else {
        // Light hinting keeps glyph shapes true at small sizes on phones without smearing stems.
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
        // The system font has no bold face of its own.
        if (face == 1 && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    fonts_[key] = f;  // a failure is remembered too, so it is reported once
    return f;
}

// The first character DejaVu lacks decides the face for the whole text, so lines do not mix fonts.
// Pure ASCII returns early without opening a font.
int TextCache::faceFor(std::string_view utf8, int pixelSize, bool bold) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return 0;
    TTF_Font* plain = font(pixelSize, bold, 0);
    if (!plain) return 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = nextCodepoint(utf8, i);
        if (c < 0x80 || c == '\n' || TTF_GlyphIsProvided32(plain, c)) continue;
        if (!font(pixelSize, bold, 0, 1)) {
            // Static, so the warning comes once per run, whichever cache meets the character.
            static bool told = false;
            if (!told) spdlog::warn("text: no installed font has the character U+{:04X} (install fonts-wqy-microhei)", c);
            told = true;
            return 0;
        }
        return 1;
    }
    return 0;
}

int TextCache::lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = font(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize), bold, 0);
    return f ? TTF_FontLineSkip(f) : 0;
}

PixelSize TextCache::measure(std::string_view utf8, int pixelSize, bool bold, int outline) {
    std::string cut;
    utf8 = withinByteBudget(utf8, cut);
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    TTF_Font* plain = font(pixelSize, bold, 0);
    if (!plain) return {};
    // faceFor returns 1 after opening that font successfully, so plain cannot become null here.
    if (int face = faceFor(utf8, pixelSize, bold)) plain = font(pixelSize, bold, 0, face);
    return layoutText(plain, utf8, outline).box;
}

TextTexture TextCache::render(std::string_view utf8, int pixelSize, bool bold, int outline, TextAlign align) {
    const int face = faceFor(utf8, pixelSize, bold);
    TTF_Font* plain = font(pixelSize, bold, 0, face);
    TTF_Font* outlined = outline > 0 ? font(pixelSize, bold, outline, face) : nullptr;
    if (!plain || (outline > 0 && !outlined)) return {};
    bool cut = false;
    const Layout l = layoutText(plain, utf8, outline, &cut);
    if (cut)
        spdlog::warn("text: \"{}…\" is larger than a text may be drawn ({} pixels either way): cut",
                     preview(utf8), kMaxTextSide);
    // The size is set before there is a texture, so a text with nothing to draw, or a canvas that
    // cannot be made, still reports its box.
    TextTexture result{0, l.box.width, l.box.height};
    if (l.box.width == 0) return result;

    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, l.box.width, l.box.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return result;
    // Transparent white, so linear filtering at glyph edges blends towards white, not black. Outlined
    // text has black around every glyph anyway.
    SDL_FillRect(
        canvas, nullptr,
        SDL_MapRGBA(canvas->format, outline > 0 ? 0 : 255, outline > 0 ? 0 : 255, outline > 0 ? 0 : 255, 0));
    for (size_t i = 0; i < l.lines.size(); ++i) {
        if (l.widths[i] == 0) continue;
        // In a box 100 wide, a line of 60 has 40 to spare: it starts at 0, 20 or 40 for left,
        // centre or right.
        const int spare = l.maxWidth - l.widths[i];
        const int x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? spare / 2 : spare;
        const int y = static_cast<int>(i) * l.lineSkip;
        // The outline goes down first, at the line's corner. Its surface is larger by the outline
        // on every side, so the white glyphs, shifted by that much, land in its middle.
        if (outlined) {
            if (SDL_Surface* s =
                    TTF_RenderUTF8_Blended(outlined, l.lines[i].c_str(), SDL_Color{0, 0, 0, 255})) {
                blit(s, canvas, x, y, SDL_BLENDMODE_BLEND);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended(plain, l.lines[i].c_str(), SDL_Color{255, 255, 255, 255})) {
            // Lines never overlap, so plain text is copied as it is; over an outline it is blended.
            blit(s, canvas, x + outline, y + outline, outlined ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_FreeSurface(s);
        }
    }

    Image image;
    image.width = canvas->w;
    image.height = canvas->h;
    image.rgba.resize(static_cast<size_t>(canvas->w) * canvas->h * 4);
    SDL_LockSurface(canvas);
    // Copied row by row, because a surface's pitch may be wider than its pixels while the image is
    // tightly packed.
    for (int row = 0; row < canvas->h; ++row) {
        std::memcpy(image.pixel(0, row),
                    static_cast<const uint8_t*>(canvas->pixels) + static_cast<size_t>(row) * canvas->pitch,
                    static_cast<size_t>(canvas->w) * 4);
    }
    SDL_UnlockSurface(canvas);
    SDL_FreeSurface(canvas);
    result.texture = device_.createTexture(image);
    return result;
}

const TextTexture* TextCache::get(std::string_view utf8, int pixelSize, bool bold, int outline,
                                  TextAlign align) {
    std::string cut;
    const size_t bytes = utf8.size();
    utf8 = withinByteBudget(utf8, cut);
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    // The text comes last, after the '|', so nothing in it can be mistaken for a setting: "Hi" at
    // 24 px, bold, outline 2, centred is "24b21|Hi". Clamped values are used, so sizes 1 and 4
    // share an entry.
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(outline) +
                      static_cast<char>('0' + static_cast<int>(align)) + '|';
    key.append(utf8);
    if (auto it = index_.find(key); it != index_.end()) {
        ++hits_;
        it->second->lastAsked = frame_;
        // splice relinks the node without copying it, so the iterators held in index_ stay valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        return &lru_.front().text;
    }
    ++misses_;
    // Checked before anything is stored, so a missing font leaves no entry behind.
    if (!font(pixelSize, bold, 0)) return nullptr;
    // Reached on a miss only, so a long text asked for every frame does not warn every frame.
    if (!cut.empty())
        spdlog::warn("text: a text of {} bytes is cut to its first {} (\"{}…\")", bytes, kMaxTextBytes,
                     preview(utf8));
    // The entry holds its own copy of the key, which evict needs to find the matching index_
    // element.
    lru_.push_front(Entry{key, render(utf8, pixelSize, bold, outline, align), frame_});
    index_[std::move(key)] = lru_.begin();
    pixels_ += static_cast<int64_t>(lru_.front().text.width) * lru_.front().text.height;
    // Runs after the insertion; the new entry is at the front and evict leaves at least one, so
    // the pointer returned below is valid.
    evict();
    return &lru_.front().text;
}

bool TextCache::hasRoomAhead() const {
    if (lru_.size() < capacity_ / 2 && pixels_ < pixelBudget_ / 2) return true;
    // The back entry was asked for longest ago, so it speaks for the rest. Last asked for in frame
    // 100, it counts as stale from frame 701.
    return !lru_.empty() && frame_ - lru_.back().lastAsked > kStaleFrames;
}

// A single text larger than the whole pixel budget stays until another one is added.
void TextCache::evict() {
    while (lru_.size() > 1 && (lru_.size() > capacity_ || pixels_ > pixelBudget_)) {
        Entry& last = lru_.back();
        if (last.text.texture) device_.destroyTexture(last.text.texture);
        pixels_ -= static_cast<int64_t>(last.text.width) * last.text.height;
        // last refers to the list node, so its key must be used before pop_back destroys it.
        index_.erase(last.key);
        lru_.pop_back();
    }
}

// Pointers handed out by get end here. Open fonts, the frame count and the hit counters stay.
void TextCache::clear() {
    for (Entry& e : lru_) {
        if (e.text.texture) device_.destroyTexture(e.text.texture);
    }
    lru_.clear();
    index_.clear();
    pixels_ = 0;
}

}  // namespace tb
