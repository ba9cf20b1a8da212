#include "engine/runtime/ContentCheck.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentDb.h"
#include "engine/content/FieldOrigins.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/runtime/EngineWorld.h"

#include <glm/gtc/quaternion.hpp>

namespace tb {

namespace {
std::vector<SceneRule>& rules() {
    static std::vector<SceneRule> r;
    return r;
}
std::vector<ObjectRule>& objectRules() {
    static std::vector<ObjectRule> r;
    return r;
}
}  // namespace

void addSceneRule(SceneRule rule) { rules().push_back(std::move(rule)); }
void addObjectRule(ObjectRule rule) { objectRules().push_back(std::move(rule)); }

std::vector<ContentProblem> checkContent(const std::string& contentDir) {
    std::vector<ContentProblem> problems;
    ContentDb db(contentDir);
    db.load(problems);
    Services s;
    s.content = &db;
    for (auto& name : db.sceneNames()) {
        EngineWorld w(s);
        const SceneAsset* scene = db.scene(name);
        FieldOrigins origins;
        ObjectBuilder(w, &problems, false).recordOrigins(&origins).buildScene(*scene);
        for (auto& rule : rules()) rule(w, *scene, problems);
        for (auto& rule : objectRules()) rule(w, origins, problems);
    }
    // Every shape sprite is parsed, used or not, so a broken picture is found before a player meets it.
    auto device = makeNullRenderDevice(64, 64);
    SpriteLibrary(*device, db.dir("sprites")).checkAll(problems);
    // Every sound is read, so one that could not play (a broken file, an impossible sample rate) is found.
    for (const std::string& name : db.soundNames()) {
        std::string error;
        if (!loadWav(db.dir("sounds") + "/" + name + ".wav", &error))
            problems.push_back({db.dir("sounds") + "/" + name + ".wav", "", error});
    }
    for (const TemplateAsset* t : db.templates()) {
        EngineWorld w(s);
        FieldOrigins origins;
        ObjectBuilder(w, &problems, false).recordOrigins(&origins).instantiate(*t, {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr);
        for (auto& rule : objectRules()) rule(w, origins, problems);
    }
    return problems;
}

}  // namespace tb
