#include "battle/levelTextNum.h"

#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiText.h"

#include <spdlog/spdlog.h>

namespace tb {

void levelTextNum::Describe(TypeBuilder<levelTextNum>& t) { t.field("texts", &levelTextNum::texts); }

bool levelTextNum::storyMode(World& world) {
    Object* holder = world.Find("_MainConfig");
    Component* config = holder ? holder->GetComponent("MainConfig") : nullptr;
    const FieldDesc* field = config ? config->type().field("StoryMode") : nullptr;
    if (!field) return false;
    json value = field->write(*config);
    return value.is_boolean() ? value.get<bool>() : value.is_number() && value.get<double>() != 0;
}

std::string levelTextNum::bannerText(World& world) {
    const PrefStore& prefs = world.prefs();
    // Story levels are kept as decimal texts; a number left by a hand-edited profile reads as well.
    std::string level = prefs.typeOf("StoryLevel") == PrefStore::Type::Int ? std::to_string(prefs.getInt("StoryLevel"))
                                                                          : prefs.getString("StoryLevel");
    return localText(world, "LEVEL {}", level);
}

void levelTextNum::Start() {
    if (!storyMode(world())) {
        world().Destroy(&gameObject());
        return;
    }
    if (Camera* cam = Camera::main()) {
        gameObject().setParent(&cam->gameObject(), false);
        gameObject().setLocalPosition({0, 0, 0});
    } else {
        spdlog::warn("levelTextNum: no main camera to hold the level banner");
    }
    std::string text = bannerText(world());
    if (Object* target = texts.get()) {
        if (auto* mesh = target->GetComponent<TextMesh>()) mesh->text = text;
        else if (auto* ui = target->GetComponent<UiText>()) ui->text = text;
    }
}

}  // namespace tb
