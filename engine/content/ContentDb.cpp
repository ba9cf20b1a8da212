/*
 * Reads a content folder into memory and answers lookups by name. load() goes through one
 * subfolder per kind, parsing the JSON files but recording only paths for sprites and sounds; what
 * is wrong with a file goes into the problems list and loading carries on with the next. Pieces
 * come before scenes, because a scene's includes are expanded into one flat list of object
 * references as the scene is added. Those references, and the pointers the lookups return, borrow
 * from documents held in the maps, so a new load() invalidates them.
 */
#include "engine/content/ContentDb.h"

#include "engine/content/ContentLimits.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace tb {

// Takes the root object's own name if it has one as a text, else the last part of the template's
// name: "props/barrel" gives "barrel", and a name without a slash is used whole.
std::string TemplateAsset::rootName() const {
    if (root.def && root.def->is_object() && root.def->contains("name") && (*root.def)["name"].is_string())
        return (*root.def)["name"].get<std::string>();
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::unique_ptr<json> parseContentJson(std::string_view text, const std::string& file,
                                       std::vector<ContentProblem>& problems) {
    // Values nested too deeply are dropped while parsing, so a hostile file costs no more than its size;
    // the file is then refused as a whole.
    int deepest = 0;
    // Returning false makes the parser discard that value but read on, so deepest still learns how
    // deep the text went.
    const json::parser_callback_t depthGuard = [&deepest](int depth, json::parse_event_t, json&) {
        deepest = std::max(deepest, depth);
        return depth <= ContentLimits::kMaxJsonDepth;
    };
    try {
        // Comments are allowed so that modders can annotate their files.
        auto doc = std::make_unique<json>(json::parse(text, depthGuard, true, true));
        // A document that went too deep has parsed without an error but lacks the values dropped
        // above. This check is what keeps such a partial document from being used.
        if (deepest > ContentLimits::kMaxJsonDepth) {
            problems.push_back({file, "",
                                "nested deeper than " + std::to_string(ContentLimits::kMaxJsonDepth) +
                                    " levels of lists and objects"});
            return nullptr;
        }
        return doc;
    } catch (const json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        size_t line = 1, col = 1;
        for (size_t i = 0; i < std::min(e.byte, text.size() + 1) - (e.byte > 0 ? 1 : 0); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        problems.push_back({file, "",
                            "JSON syntax error at line " + std::to_string(line) + ", column " +
                                std::to_string(col) + ": " + e.what()});
        return nullptr;
    } catch (const json::exception& e) {
        // A number too large for any type, and the like: still a file problem, not a crash.
        problems.push_back({file, "", std::string("JSON cannot be read: ") + e.what()});
        return nullptr;
    }
}

std::unique_ptr<json> readJsonFile(const std::string& path, std::vector<ContentProblem>& problems) {
    std::error_code ec;
    // The size is checked before anything is read into memory. If it cannot be found out, the open
    // below decides and reports the failure.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > ContentLimits::kMaxJsonBytes) {
        problems.push_back({path, "",
                            "is " + std::to_string(size >> 20) + " MB, more than the " +
                                std::to_string(ContentLimits::kMaxJsonBytes >> 20) +
                                " MB a content file may have"});
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back({path, "", "cannot be read"});
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseContentJson(ss.str(), path, problems);
}

ContentDb::ContentDb(std::string root) : root_(std::move(root)) {}
ContentDb::~ContentDb() = default;

namespace {
// Every file with this extension under dir that the content rules let us read; the others are problems.
std::vector<fs::path> filesUnder(const fs::path& root, const fs::path& dir, std::string_view ext,
                                 std::uintmax_t maxBytes, std::vector<ContentProblem>& problems) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing subfolder simply yields no files, so content need not have every kind.
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // The extension must match exactly, case included, and a folder whose name ends in it is
        // not taken for a file.
        if (it->path().extension() != ext || it->is_directory(ec)) continue;
        if (std::string why = contentFileProblem(root, it->path(), maxBytes); !why.empty())
            problems.push_back({it->path().string(), "", why});
        else out.push_back(it->path());
    }
    // Directory order is unspecified. Sorting fixes the load order, and with it which of two files
    // with the same template or scene name counts as the first.
    std::sort(out.begin(), out.end());
    return out;
}

// Turns a path into a content name: pieces/rooms/cave.json under pieces becomes "rooms/cave". The
// generic form uses forward slashes on every platform, so names in the content match everywhere.
std::string stemName(const fs::path& file, const fs::path& dir) {
    fs::path rel = fs::relative(file, dir);
    rel.replace_extension();
    return rel.generic_string();
}
}  // namespace

void ContentDb::load(std::vector<ContentProblem>& problems) {
    // Everything is emptied first, so pointers handed out before this call are no longer valid,
    // and a missing content folder leaves the database empty rather than stale.
    scenes_.clear();
    templates_.clear();
    pieces_.clear();
    sprites_.clear();
    sounds_.clear();
    settings_.clear();
    texts_.clear();
    if (!fs::is_directory(root_)) {
        problems.push_back({root_, "", "content folder not found"});
        return;
    }

    const auto jsonBytes = ContentLimits::kMaxJsonBytes, mediaBytes = ContentLimits::kMaxMediaBytes;
    // Must run before the scenes, which look pieces up as they are added. Pieces may name each
    // other in any order, because nothing is expanded until all of them are in.
    for (auto& f : filesUnder(root_, dir("pieces"), ".json", jsonBytes, problems)) {
        auto doc = readJsonFile(f.string(), problems);
        if (!doc) continue;
        // The piece's shape is not checked here; expandIncludes() reports it when a scene includes
        // the piece.
        pieces_[stemName(f, dir("pieces"))] = Piece{f.string(), std::move(doc)};
    }

    for (auto& f : filesUnder(root_, dir("templates"), ".json", jsonBytes, problems)) {
        auto doc = readJsonFile(f.string(), problems);
        if (!doc) continue;
        auto t = std::make_unique<TemplateAsset>();
        t->file = f.string();
        // The path gives the name by default; a "template" text in the file overrides it.
        t->name = stemName(f, dir("templates"));
        if (!doc->is_object()) {
            problems.push_back({t->file, "", "a template file holds an object with \"template\" and \"object\""});
            continue;
        }
        if (doc->contains("template")) {
            if ((*doc)["template"].is_string()) t->name = (*doc)["template"].get<std::string>();
            else problems.push_back({t->file, "/template", "expected the template's name as a text"});
        }
        if (!doc->contains("object") || !(*doc)["object"].is_object()) {
            problems.push_back({t->file, "/object", "a template needs an \"object\""});
            continue;
        }
        // An unknown key is reported, but the template is still loaded.
        for (auto& [k, v] : doc->items())
            if (k != "template" && k != "object" && k != "comment")
                problems.push_back({t->file, "/" + k, "unknown key \"" + k + "\""});
        t->json = std::move(doc);
        // The reference points into the document t now owns. That document sits on the heap, so
        // moving t into the map below does not disturb it.
        t->root = ObjectDefRef{&(*t->json)["object"], t->file, "/object"};
        // The first file in sorted order keeps the name, and later ones are reported and dropped.
        if (templates_.count(t->name)) {
            problems.push_back({t->file, "/template", "a second template named \"" + t->name + "\" (first in " +
                                                          templates_[t->name]->file + ")"});
            continue;
        }
        templates_[t->name] = std::move(t);
    }

    for (auto& f : filesUnder(root_, dir("scenes"), ".json", jsonBytes, problems)) {
        auto doc = readJsonFile(f.string(), problems);
        if (doc) addSceneDoc(f.string(), stemName(f, dir("scenes")), std::move(doc), problems);
    }

    for (auto& f : filesUnder(root_, dir("sprites"), ".json", jsonBytes, problems))
        sprites_[stemName(f, dir("sprites"))] = f.string();
    // Runs after the .json pass and writes to the same map, so when hero.json and hero.png both
    // exist, "hero" ends up with the .png path.
    for (auto& f : filesUnder(root_, dir("sprites"), ".png", mediaBytes, problems))
        sprites_[stemName(f, dir("sprites"))] = f.string();
    for (auto& f : filesUnder(root_, dir("sounds"), ".wav", mediaBytes, problems))
        sounds_[stemName(f, dir("sounds"))] = f.string();
    for (auto& f : filesUnder(root_, dir("settings"), ".json", jsonBytes, problems)) {
        auto doc = readJsonFile(f.string(), problems);
        if (doc) settings_[stemName(f, dir("settings"))] = std::move(doc);
    }
    // Has to follow the settings loop, since the text table is read from one of those documents;
    // settings() gives null if that file was absent or did not parse.
    texts_.read(settings(TextTable::kSettingsName), dir("settings") + "/" + TextTable::kSettingsName + ".json", problems);
}

const SceneAsset* ContentDb::addSceneDoc(const std::string& file, std::string name, std::unique_ptr<json> doc,
                                         std::vector<ContentProblem>& problems, bool replace) {
    // Builds the whole scene before touching scenes_, so a refused document leaves the stored
    // scenes as they were. The name passed in is only a default, which a "scene" text in the
    // document overrides.
    auto s = std::make_unique<SceneAsset>();
    s->file = file;
    s->name = std::move(name);
    if (!doc->is_object()) {
        problems.push_back({s->file, "", "a scene file holds an object with \"scene\" and \"objects\""});
        return nullptr;
    }
    if (doc->contains("scene")) {
        if ((*doc)["scene"].is_string()) s->name = (*doc)["scene"].get<std::string>();
        else problems.push_back({s->file, "/scene", "expected the scene's name as a text"});
    }
    for (auto& [k, v] : doc->items())
        if (k != "scene" && k != "objects" && k != "include" && k != "comment")
            problems.push_back({s->file, "/" + k, "unknown key \"" + k + "\""});
    s->json = std::move(doc);
    std::vector<std::string> stack;
    int includes = 0;
    // Runs once s owns the document, because the collected references point into it. The stack
    // starts empty and the count at zero for each scene, so the limits apply per scene.
    expandIncludes(*s->json, s->file, s->objects, stack, includes, problems);
    // A count above the limit stands for either limit, since expandIncludes() also raises it when
    // the object list is full. The scene is kept with what was gathered so far.
    if (includes > ContentLimits::kMaxIncludes)
        problems.push_back({s->file, s->json->contains("include") ? "/include" : "",
                            "the scene expands to more than " + std::to_string(ContentLimits::kMaxIncludes) +
                                " included pieces or " + std::to_string(ContentLimits::kMaxObjects) +
                                " objects (each inclusion counted); the rest are left out"});
    // Checked after the expansion, so a duplicate's other problems are reported as well. With
    // replace set, the old scene is destroyed by the assignment below and pointers to it become
    // invalid.
    if (scenes_.count(s->name) && !replace) {
        problems.push_back({s->file, "/scene", "a second scene named \"" + s->name + "\" (first in " +
                                                   scenes_[s->name]->file + ")"});
        return nullptr;
    }
    // Taken before the move, after which s is null.
    const SceneAsset* out = s.get();
    scenes_[s->name] = std::move(s);
    return out;
}

const SceneAsset* ContentDb::addSceneText(const std::string& file, std::string_view text,
                                          std::vector<ContentProblem>& problems, bool replace) {
    std::unique_ptr<json> doc = parseContentJson(text, file, problems);
    if (!doc) return nullptr;
    // The file string also serves as the default scene name. The text may include any piece from
    // the last load().
    return addSceneDoc(file, file, std::move(doc), problems, replace);
}

void ContentDb::expandIncludes(const json& doc, const std::string& file, std::vector<ObjectDefRef>& out,
                               std::vector<std::string>& stack, int& includes,
                               std::vector<ContentProblem>& problems) {
    // Includes are expanded depth first and before the document's own objects: a scene with object
    // x that includes a piece holding p and q yields p, q, x.
    if (doc.contains("include")) {
        const json& inc = doc["include"];
        if (!inc.is_array()) {
            problems.push_back({file, "/include", "expected a list of piece names"});
        } else {
            for (size_t i = 0; i < inc.size(); ++i) {
                std::string ptr = "/include/" + std::to_string(i);
                if (!inc[i].is_string()) {
                    problems.push_back({file, ptr, "expected a piece name"});
                    continue;
                }
                std::string name = inc[i].get<std::string>();
                auto it = pieces_.find(name);
                if (it == pieces_.end()) {
                    problems.push_back({file, ptr, "no piece named \"" + name + "\" under pieces/"});
                    continue;
                }
                // The stack holds only the chain of pieces now being expanded, so including a
                // piece twice side by side is allowed, while a including b including a is reported
                // as "a -> b -> a" and skipped.
                if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
                    std::string chain;
                    for (auto& s : stack) chain += s + " -> ";
                    problems.push_back({file, ptr, "includes form a cycle: " + chain + name});
                    continue;
                }
                // Pieces that include each other twice over double at every step: count every inclusion.
                if (++includes > ContentLimits::kMaxIncludes) return;
                // Pushed and popped around the recursion, so that siblings do not see this piece
                // as an ancestor. The early return above comes before the push and leaves the
                // stack balanced.
                stack.push_back(name);
                const json& piece = *it->second.json;
                if (!piece.is_object()) {
                    problems.push_back({it->second.file, "", "a piece file holds an object with \"objects\""});
                } else {
                    for (auto& [k, v] : piece.items())
                        if (k != "objects" && k != "include" && k != "comment")
                            problems.push_back({it->second.file, "/" + k, "unknown key \"" + k + "\""});
                    // The piece's own file goes along, so that problems and references name the
                    // file an object is really written in.
                    expandIncludes(piece, it->second.file, out, stack, includes, problems);
                }
                stack.pop_back();
            }
        }
    }
    if (doc.contains("objects")) {
        const json& objs = doc["objects"];
        if (!objs.is_array()) {
            problems.push_back({file, "/objects", "expected a list of objects"});
            return;
        }
        for (size_t i = 0; i < objs.size(); ++i) {
            // out is shared by the whole expansion, so the limit covers the scene with all its
            // pieces, not each document.
            if (out.size() >= static_cast<size_t>(ContentLimits::kMaxObjects)) {
                includes = ContentLimits::kMaxIncludes + 1;  // full: nothing more is expanded
                return;
            }
            // Only a pointer to the object is stored, so a piece included twice adds two
            // references to the same JSON. The document must stay alive and unchanged for as long
            // as they are used.
            out.push_back({&objs[i], file, "/objects/" + std::to_string(i)});
        }
    }
}

bool ContentDb::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

// The pointer is borrowed: it lasts until the next load() or until the scene is replaced under the
// same name.
const SceneAsset* ContentDb::scene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ContentDb::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, s] : scenes_) out.push_back(n);
    return out;
}

const TemplateAsset* ContentDb::findTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

std::vector<const TemplateAsset*> ContentDb::templates() const {
    std::vector<const TemplateAsset*> out;
    for (auto& [n, t] : templates_) out.push_back(t.get());
    return out;
}

bool ContentDb::hasSprite(std::string_view name) const { return sprites_.find(name) != sprites_.end(); }
bool ContentDb::hasSound(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }

std::vector<std::string> ContentDb::spriteNames() const {
    std::vector<std::string> out;
    for (auto& [n, f] : sprites_) out.push_back(n);
    return out;
}
std::vector<std::string> ContentDb::soundNames() const {
    std::vector<std::string> out;
    for (auto& [n, f] : sounds_) out.push_back(n);
    return out;
}

// Null means there is no such settings document, which includes a file that load() could not
// parse.
const json* ContentDb::settings(std::string_view name) const {
    auto it = settings_.find(name);
    return it == settings_.end() ? nullptr : it->second.get();
}

}  // namespace tb
