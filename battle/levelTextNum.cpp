/*
 * Start settles everything once: outside a story level the banner's object is destroyed, otherwise
 * it is hung on the main camera and its text filled in. Nothing runs per frame.
 */
#include "battle/levelTextNum.h"

#include "battle/MainConfig.h"
#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiText.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

namespace tb {

void levelTextNum::Describe(TypeBuilder<levelTextNum>& t) { t.field("texts", &levelTextNum::texts); }

bool levelTextNum::storyMode(World& world) {
    const MainConfig* match = MainConfig::find(world);
    // A battle without a match controller counts as no story level.
    return match && match->StoryMode;
}

std::string levelTextNum::bannerText(World& world) {
    return localText(world, "LEVEL {}", Profile::of(world).storyLevelText());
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
    // Reached without a camera too, so the banner still gets its text where it stands.
    setText(texts.get(), bannerText(world()));
}

}  // namespace tb
