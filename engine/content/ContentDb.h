#pragma once

#include "engine/content/ContentProblem.h"
#include "engine/content/TextTable.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// An object definition as it stands in a file, with where it stands.
struct ObjectDefRef {
    const nlohmann::json* def = nullptr;
    std::string file;
    std::string pointer;
};

struct TemplateAsset {
    std::string name;   // "fighters/Fighter" or the name the file gives itself
    std::string file;
    std::unique_ptr<nlohmann::json> json;   // the whole file
    ObjectDefRef root;                      // its "object"
    std::string rootName() const;
};

struct SceneAsset {
    std::string name;
    std::string file;
    std::unique_ptr<nlohmann::json> json;
    std::vector<ObjectDefRef> objects;   // included pieces' objects first, in order, then the scene's own
};

// Index of everything under content/: scenes, templates, pieces, sprites, sounds, settings.
// Names are looked up in this index only; a name is never turned into a file path.
class ContentDb {
public:
    explicit ContentDb(std::string root);
    ~ContentDb();

    // Reads every scene, piece and template file. Problems found while reading (syntax, a missing
    // include, a cycle of includes, two files claiming one name) are appended; the rest loads.
    void load(std::vector<ContentProblem>& problems);

    const std::string& root() const { return root_; }
    std::string dir(std::string_view sub) const { return root_ + "/" + std::string(sub); }

    bool hasScene(std::string_view name) const;
    const SceneAsset* scene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    const TemplateAsset* findTemplate(std::string_view name) const;
    std::vector<const TemplateAsset*> templates() const;

    bool hasSprite(std::string_view name) const;
    bool hasSound(std::string_view name) const;
    std::vector<std::string> spriteNames() const;
    std::vector<std::string> soundNames() const;
    // content/settings/<name>.json, or null when there is none. Parsed once.
    const nlohmann::json* settings(std::string_view name) const;
    // The Russian forms of code-built texts (content/settings/texts.json), read with the rest.
    const TextTable& texts() const { return texts_; }
    void registerSprite(std::string name) { sprites_.emplace(std::move(name), ""); }
    // A scene that is not a file of the folder (tests and fuzzing); null when it cannot be read.
    const SceneAsset* addSceneText(const std::string& file, std::string_view text, std::vector<ContentProblem>& problems,
                                   bool replace = false);

private:
    struct Piece {
        std::string file;
        std::unique_ptr<nlohmann::json> json;
    };
    const SceneAsset* addSceneDoc(const std::string& file, std::string name, std::unique_ptr<nlohmann::json> doc,
                                  std::vector<ContentProblem>& problems, bool replace = false);
    void expandIncludes(const nlohmann::json& doc, const std::string& file, std::vector<ObjectDefRef>& out,
                        std::vector<std::string>& stack, int& includes,
                        std::vector<ContentProblem>& problems);

    std::string root_;
    std::map<std::string, std::unique_ptr<SceneAsset>, std::less<>> scenes_;
    std::map<std::string, std::unique_ptr<TemplateAsset>, std::less<>> templates_;
    std::map<std::string, Piece, std::less<>> pieces_;
    std::map<std::string, std::string, std::less<>> sprites_;   // name -> file
    std::map<std::string, std::string, std::less<>> sounds_;
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> settings_;
    TextTable texts_;
};

// Reads and parses a JSON file; on failure a problem naming the file (and line) is appended. A file larger
// or more deeply nested than ContentLimits allows is refused.
std::unique_ptr<nlohmann::json> readJsonFile(const std::string& path, std::vector<ContentProblem>& problems);
// The same for text already in memory; `file` names it in problems.
std::unique_ptr<nlohmann::json> parseContentJson(std::string_view text, const std::string& file,
                                                 std::vector<ContentProblem>& problems);

}  // namespace tb
