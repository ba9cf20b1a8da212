#pragma once

#include "engine/render/Renderer2D.h"

#include <glm/vec2.hpp>

#include <string>

namespace tb {

template <class T> class TypeBuilder;
class HouseAdNetwork;
struct AdCreative;

// The house-ad network on the screen, on the global manager's object so it lives the whole run.
// At the start of every frame it moves the network on (loads, the playing ad's countdown), takes
// the player's taps on a full-screen ad or a banner before the game sees them, holds the game while
// a full-screen ad is up, keeps the banners' strips out of the game's view, and then lets the
// network's notifications run. It draws the banners in their strips, native ads in their layout and
// the full-screen ad over everything.
class HouseAdView : public ScreenRenderer2D {
public:
    static void Describe(TypeBuilder<HouseAdView>& t);

    void Awake() override;
    void OnDestroy() override;
    void drawUi(const DrawContext& ctx) override;

    // Where the parts of a full-screen ad are, in screen pixels; input and drawing share it.
    struct Box {
        glm::vec2 min{0}, size{0};
        bool contains(glm::vec2 p) const {
            return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
        }
    };
    struct OverlayLayout {
        Box card, picture, title, text, action, close, progress, status;
    };
    static OverlayLayout overlayLayout(glm::vec2 screen);
    // A banner's strip on this screen: the whole width, the strip's height of the setting.
    static Box bannerBox(glm::vec2 screen, bool top, float stripReferencePixels);

private:
    enum class Pressed { None, Close, Action };
    void frameStart();
    void takeInput(HouseAdNetwork& network);
    Pressed pressed_ = Pressed::None;
};

}  // namespace tb
