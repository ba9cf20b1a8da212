#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <string>
#include <utility>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// On the main camera of a battle, beside Camera and CameraMovement: frames the arena for the screen
// it is shown on. The arena (with room above it for the health bars of fighters at its top wall)
// is drawn as large as it fits beside the HUD's controls, never under them: the controls keep a
// column at the side of the screen or bands above and below, whichever leaves the arena bigger. An
// arena too long to be shown whole at that size scrolls after the player. Every frame, before the
// camera follows, it sets the camera's size, the follow offset and bounds, and the camera's scale,
// so the screens riding on the camera (pause menu, result screens, offers) keep their size on screen.
class BattleFraming : public Component {
public:
    static void Describe(TypeBuilder<BattleFraming>& t);

    glm::vec2 arenaCenter{0};     // the play area with its walls, world units
    glm::vec2 arenaSize{24, 14};
    float headroom = 1.2f;        // world units kept above the area for the bars over fighters at the top wall
    glm::vec2 minShown{0};        // per axis: a longer arena scrolls, showing at least this much of it; 0: always whole
    float shakeRoom = 0.3f;       // world units the camera may drift or shake around a framed arena
    float margin = 12;            // reference pixels between the area and a screen edge or a control
    // Names (or paths) of the screen-space controls the area stays clear of; a scene without one
    // of them simply has nothing there to avoid.
    std::vector<std::string> hud;
    float screensHalfHeight = 7;  // half height, world units, the camera's own screens are laid out for at 16:9
    // Drawn over the arena beside a scrolling view, under the controls: the long arena's floor
    // then reads as out of play there. Transparent: none.
    Color shadeColor{0, 0, 0, 0};

    struct Rect {
        glm::vec2 min{0}, size{0};
        glm::vec2 max() const { return min + size; }
        glm::vec2 center() const { return min + size * 0.5f; }
    };
    struct Input {
        Rect view;                 // the game's view on the screen, pixels
        std::vector<Rect> hud;     // the controls, pixels
        float margin = 12;         // pixels
        glm::vec2 areaMin{0}, areaMax{0};   // world units, headroom included
        glm::vec2 minShown{0};
        float shakeRoom = 0.3f;
    };
    struct Result {
        float halfHeight = 7;          // the camera's orthographic size
        float pixelsPerUnit = 1;
        Rect usable;                   // where on the screen the area is shown, pixels
        glm::vec2 followOffset{0};     // camera minus the point shown at the middle of `usable`
        glm::vec2 boundsMin{0}, boundsMax{0};   // of the camera position
        bool scrollsX = false, scrollsY = false;
    };
    // The framing of an area on a view beside its controls; the rule the component applies.
    static Result frame(const Input& in);

    // The part of the world shown beside the controls now: the main camera's framed area, or its
    // whole view when it has no framing. Min and max corners, world units.
    static std::pair<glm::vec2, glm::vec2> shownArea();

    void Start() override;
    // Before the camera follows (LateUpdate), so a resized window is framed in the same frame.
    void Update() override;

private:
    void apply();
    void placeShades(const Result& r, const Rect& view, float scale);
    std::vector<ObjRef> controls_;
    ObjRef shades_[2];
    Result last_;
};

}  // namespace tb
