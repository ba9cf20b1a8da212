/*
 * Turns sprite names into textures, from a shape definition (.json) or a picture (.png) under one
 * directory, and remembers the outcome per name. A sprite is loaded whole when first asked for, or
 * painted ahead in small steps from a queue while the caller has time; images made elsewhere can
 * be registered under a name too. All three ways end in the same table of entries, where a loaded
 * entry owns its texture. Listing and checking walk the directory without creating textures.
 */
#include "engine/render/SpriteLibrary.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/content/ContentDb.h"
#include "engine/content/ContentLimits.h"
#include "engine/render/ShapeSprite.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

std::optional<nlohmann::json> readJson(const fs::path& path, std::vector<ContentProblem>& problems) {
    auto json = readJsonFile(path.string(), problems);
    if (!json) return std::nullopt;
    return std::move(*json);
}

// The content rules every content file keeps (ContentLimits.h), for a sprite file.
std::string fileProblem(const std::string& dir, const fs::path& path) {
    return contentFileProblem(
        dir, path, path.extension() == ".png" ? ContentLimits::kMaxMediaBytes : ContentLimits::kMaxJsonBytes);
}

// A sprite's two possible files, and the first that is refused with why (why empty: none is).
struct SpriteFiles {
    fs::path json, png;
    fs::path refused;
    std::string why;
};

// Looks at the JSON file first and stops at the first refusal. A file that is not there is no
// refusal, so both paths may name nothing and callers must still test for them.
SpriteFiles spriteFiles(const std::string& dir, std::string_view name) {
    SpriteFiles f;
    const fs::path base = fs::path(dir) / std::string(name);
    // The extension is added, not replaced, because names may hold dots: "a.b" becomes "a.b.json",
    // where replacing would give "a.json".
    f.json = fs::path(base).concat(".json");
    f.png = fs::path(base).concat(".png");
    std::error_code ec;
    for (const fs::path& path : {f.json, f.png}) {
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // there and goes through the file rules.
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        if (std::string why = fileProblem(dir, path); !why.empty()) {
            f.refused = path;
            f.why = std::move(why);
            break;
        }
    }
    return f;
}

// A shape sprite's definition, and what reading it found.
std::optional<SpriteDef> readShapeDef(const fs::path& json, std::vector<ContentProblem>& problems) {
    if (auto j = readJson(json, problems)) return parseSpriteDef(*j, problems, json.string());
    return std::nullopt;
}

}  // namespace

// A shape sprite between its first step and its upload. The layout's texture stays 0 until
// finishPainting() creates it.
struct SpriteLibrary::Painting {
    std::string name;
    Sprite layout;
    SpritePainter painter;
};

SpriteLibrary::SpriteLibrary(RenderDevice& device, std::string spritesDir)
    : device_(device), dir_(std::move(spritesDir)) {}

SpriteLibrary::~SpriteLibrary() {
    for (auto& [name, entry] : entries_) {
        // Only loaded entries hold a texture; entries for failed names have none to give back. The
        // device must still be usable at this point.
        if (entry.loaded) device_.destroyTexture(entry.sprite.texture);
    }
}

bool SpriteLibrary::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t partStart = 0;
    // Runs one past the end so that the last part is checked like the others. A leading, trailing
    // or doubled slash leaves an empty part and is refused: "/a", "a/" and "a//b" all fail,
    // "ui/icon" passes.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            const std::string_view part = name.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..") return false;
            partStart = i + 1;
            continue;
        }
        const char ch = name[i];
        const bool allowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                             (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.';
        if (!allowed) return false;
    }
    return true;
}

const Sprite* SpriteLibrary::get(std::string_view name) {
    // The painter may still have steps left here, unlike in paintAhead(), which waits for done().
    // Finishing now fills the entry that the lookup below finds, so the sprite is not painted a
    // second time.
    if (painting_ && painting_->name == name) finishPainting();
    if (auto it = entries_.find(name); it != entries_.end())
        return it->second.loaded ? &it->second.sprite : nullptr;
    // The entry is made before the name is checked or loaded, so a failure is remembered: later
    // calls return null without reading the disk or warning again.
    Entry& entry = entries_[std::string(name)];
    if (!isValidName(name)) {
        spdlog::warn("sprites: refusing sprite name \"{}\"", name);
        return nullptr;
    }
    entry.loaded = load(std::string(name), entry.sprite);
    return entry.loaded ? &entry.sprite : nullptr;
}

// Makes the picture and fills in its layout, leaving the texture at 0 for load() to set. JSON wins
// over PNG when both exist, and a refusal of either file stops the sprite even if the other is
// fine.
std::optional<Image> SpriteLibrary::paint(const std::string& spritesDir, std::string_view name, Sprite& layout) {
    if (!isValidName(name)) {
        spdlog::warn("sprites: refusing sprite name \"{}\"", name);
        return std::nullopt;
    }
    const SpriteFiles files = spriteFiles(spritesDir, name);
    const fs::path &jsonPath = files.json, &pngPath = files.png;
    if (!files.why.empty()) {
        spdlog::warn("sprites: {}: {}", files.refused.string(), files.why);
        return std::nullopt;
    }
    std::error_code ec;
    if (fs::is_regular_file(jsonPath, ec)) {
        std::vector<ContentProblem> problems;
        std::optional<SpriteDef> def = readShapeDef(jsonPath, problems);
        // Problems alone do not stop the sprite: if a definition still came out, it is painted
        // after the warnings. Without one the result is empty, and a PNG of the same name is not
        // tried instead.
        for (const ContentProblem& p : problems) spdlog::warn("sprites: {}", p.toString());
        if (!def) return std::nullopt;
        layout = Sprite{0, def->width, def->height, def->pixelsPerUnit, def->pivotX, def->pivotY};
        spdlog::debug("sprites: rasterised {} ({}x{})", name, def->width, def->height);
        return rasterize(*def);
    }
    if (fs::is_regular_file(pngPath, ec)) {
        std::string error;
        std::optional<Image> image = loadImage(pngPath.string(), &error);
        if (!image) {
            spdlog::warn("sprites: {}: {}", pngPath.string(), error);
            return std::nullopt;
        }
        layout = Sprite{0, image->width, image->height, kDefaultPngPixelsPerUnit, 0.5f, 0.5f};
        return image;
    }
    spdlog::warn("sprites: no sprite \"{}\" (looked for {} and .png)", name, jsonPath.string());
    return std::nullopt;
}

bool SpriteLibrary::load(const std::string& name, Sprite& out) {
    std::optional<Image> image = paint(dir_, name, out);
    if (!image) return false;
    out.texture = device_.createTexture(*image);
    return out.texture != 0;
}

void SpriteLibrary::prefetch(std::string_view name) {
    // A bad name is dropped without a warning, which get() gives if the name is really used.
    // wantedNames_ mirrors the queue so that a name waits in it once.
    if (known(name) || wantedNames_.find(name) != wantedNames_.end() || !isValidName(name)) return;
    wantedNames_.emplace(name);
    wanted_.emplace_back(name);
}

void SpriteLibrary::paintAhead(const std::function<bool()>& haveTime) {
    // Time is asked for before each round, and a round does one thing: a painter step, the upload
    // of a finished sprite, or reading the next definition. A round is not cut short, so the
    // budget can be overrun by one of them.
    while ((painting_ || !wanted_.empty()) && haveTime()) {
        if (painting_) {
            if (painting_->painter.done()) finishPainting();
            else painting_->painter.step();
            continue;
        }
        const std::string name = std::move(wanted_.front());
        wanted_.pop_front();
        wantedNames_.erase(name);
        // The sprite may have been loaded or registered since it was queued.
        if (known(name)) continue;
        // Only a shape sprite that paint() would paint without a word; anything else is left to
        // get(), to load (or warn about) as it always does.
        const SpriteFiles files = spriteFiles(dir_, name);
        std::error_code ec;
        if (!files.why.empty() || !fs::is_regular_file(files.json, ec)) continue;
        std::vector<ContentProblem> problems;
        const std::optional<SpriteDef> def = readShapeDef(files.json, problems);
        // No entry is made on these early exits, so get() still starts afresh and reports the
        // problems discarded here.
        if (!def || !problems.empty()) continue;
        painting_ = std::make_unique<Painting>(Painting{
            name, Sprite{0, def->width, def->height, def->pixelsPerUnit, def->pivotX, def->pivotY}, SpritePainter(*def)});
    }
}

// Needs a painting under way. The entry is overwritten without freeing a texture, so no loaded
// entry may have this name: get() finishes a painting before looking, and registerImage() drops
// one of the same name.
void SpriteLibrary::finishPainting() {
    std::unique_ptr<Painting> p = std::move(painting_);
    spdlog::debug("sprites: rasterised {} ({}x{})", p->name, p->layout.width, p->layout.height);
    const Image image = p->painter.take();
    Entry& entry = entries_[p->name];
    entry.sprite = p->layout;
    entry.sprite.texture = device_.createTexture(image);
    entry.loaded = entry.sprite.texture != 0;
}

bool SpriteLibrary::exists(std::string_view name) const {
    // A remembered failure does not settle it: the files are looked at again. So true does not
    // promise that get() returns a sprite.
    if (auto it = entries_.find(name); it != entries_.end() && it->second.loaded) return true;
    if (!isValidName(name)) return false;
    const fs::path base = fs::path(dir_) / std::string(name);
    for (const fs::path& path : {fs::path(base).concat(".json"), fs::path(base).concat(".png")})
        if (fileProblem(dir_, path).empty()) return true;
    return false;
}

std::vector<std::string> SpriteLibrary::names() const {
    // The set sorts the names and merges repeats, such as a sprite with both files or one both
    // loaded and on disk.
    std::set<std::string> found;
    for (const auto& [name, entry] : entries_) {
        if (entry.loaded) found.insert(name);
    }
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& path = it->path();
        if (path.extension() != ".json" && path.extension() != ".png") continue;
        // The reverse of spriteFiles(): "ui/a.b.json" under the directory gives "ui/a.b".
        // generic_string() writes forward slashes, the only separator isValidName() accepts.
        const std::string name = fs::path(path).replace_extension().lexically_relative(dir_).generic_string();
        if (isValidName(name) && fileProblem(dir_, path).empty()) found.insert(name);
    }
    return {found.begin(), found.end()};
}

bool SpriteLibrary::registerImage(std::string name, const Image& image, float pixelsPerUnit, float pivotX,
                                  float pivotY) {
    if (!isValidName(name)) {
        spdlog::warn("sprites: refusing sprite name \"{}\"", name);
        return false;
    }
    // Created before anything is changed, so when it fails the old sprite, or a painting under
    // way, stays as it was.
    const TextureId texture = device_.createTexture(image);
    if (texture == 0) return false;
    if (painting_ && painting_->name == name) painting_.reset();   // this image is the sprite now
    Entry& entry = entries_[std::move(name)];
    // Replacing a sprite frees its old texture, so copies of the old id must not be used
    // afterwards.
    if (entry.loaded) device_.destroyTexture(entry.sprite.texture);
    entry.sprite =
        Sprite{texture, image.width, image.height, pixelsPerUnit > 0 ? pixelsPerUnit : 1.f, pivotX, pivotY};
    entry.loaded = true;
    return true;
}

void SpriteLibrary::checkAll(std::vector<ContentProblem>& problems) const {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        if (it->is_regular_file(ec) && (path.extension() == ".json" || path.extension() == ".png"))
            files.push_back(path);
    }
    // Directory order is unspecified; sorting makes the problems come out in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const std::string name = fs::path(path).replace_extension().lexically_relative(dir_).generic_string();
        if (!isValidName(name)) {
            problems.push_back({path.string(), "", "file name cannot be used as a sprite name"});
            continue;
        }
        if (!fileProblem(dir_, path).empty()) continue;  // the content index reports it, once
        if (path.extension() == ".png") {
            // Only the header: what loading would refuse (not a PNG, too many pixels) shows without decoding.
            if (std::string why = pngFileProblem(path.string()); !why.empty())
                problems.push_back({path.string(), "", why});
        } else if (auto json = readJson(path, problems)) {
            // The definition itself is thrown away; parsing is done for the problems it adds.
            parseSpriteDef(*json, problems, path.string());
        }
    }
}

}  // namespace tb
