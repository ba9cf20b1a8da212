#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentProblem.h"
#include "engine/render/RenderDevice.h"

namespace tb {

struct Sprite {
    TextureId texture = 0;
    int width = 0, height = 0;  // pixels
    float pixelsPerUnit = 64;   // world size = pixel size / pixelsPerUnit
    float pivotX = 0.5f,
          pivotY = 0.5f;  // 0..1 of the image, y down: the point placed at the object's position

    float worldWidth() const { return width / pixelsPerUnit; }
    float worldHeight() const { return height / pixelsPerUnit; }
};

// Sprites by name, loaded on first use from <dir>/<name>.json (shapes, rasterised once) or
// <dir>/<name>.png, and kept until the library goes. The device must outlive the library.
//
// Names are content references such as "weapons/sword1": letters, digits, '_', '-', '.' and '/'
// between non-empty parts. "..", ".", absolute paths and backslashes are refused, so a name read from
// content can never reach a file outside the sprites folder.
class SpriteLibrary {
public:
    static constexpr float kDefaultPngPixelsPerUnit = 64;

    SpriteLibrary(RenderDevice& device, std::string spritesDir);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // nullptr (after one warning per name) when the name is refused, missing or broken. The pointer
    // stays valid for the library's life; registerImage under the same name updates it in place.
    const Sprite* get(std::string_view name);
    bool exists(std::string_view name) const;
    // Whether get() would return at once, without loading (the sprite is loaded, or failed).
    bool known(std::string_view name) const { return entries_.find(name) != entries_.end(); }

    // Painting ahead: a shape sprite that will likely be drawn soon (on an object not shown yet) is
    // noted, then painted a step at a time by paintAhead while the frame has time, so the frame
    // that first draws it does not. get() gives the very same sprite either way, finishing a
    // painting under way or loading as before; names that would not load cleanly are left to it.
    void prefetch(std::string_view name);
    // Paints steps of the noted sprites while haveTime() says so (asked before each step).
    void paintAhead(const std::function<bool()>& haveTime);
    // Noted and not yet loaded, the one being painted included.
    size_t prefetchPending() const { return wanted_.size() + (painting_ ? 1 : 0); }
    // Every sprite on disk and registered, sorted.
    std::vector<std::string> names() const;
    // A sprite built at run time (a generated texture, a captured picture). False for a refused name.
    bool registerImage(std::string name, const Image& image, float pixelsPerUnit, float pivotX = 0.5f,
                       float pivotY = 0.5f);
    // Parses every shape sprite on disk and reports its problems, for the content check.
    void checkAll(std::vector<ContentProblem>& problems) const;

    static bool isValidName(std::string_view name);
    // The picture of a sprite of that folder, painted as get() would, without a device (for files made
    // from sprites, such as notification icons); `layout` gets its size, scale and pivot (no texture).
    static std::optional<Image> paint(const std::string& spritesDir, std::string_view name, Sprite& layout);

private:
    struct Entry {
        Sprite sprite;
        bool loaded = false;  // false: the name was tried and failed; it is not tried again
    };

    bool load(const std::string& name, Sprite& out);
    // The sprite painted ahead, under its name.
    void finishPainting();

    RenderDevice& device_;
    std::string dir_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::deque<std::string> wanted_;
    std::set<std::string, std::less<>> wantedNames_;
    struct Painting;
    std::unique_ptr<Painting> painting_;
};

}  // namespace tb
