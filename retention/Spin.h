#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/Clock.h"
#include "profile/ProfileKeys.h"

#include <glm/vec2.hpp>

#include <optional>
#include <span>
#include <string_view>

namespace tb {

template <class T> class TypeBuilder;

// The prize wheel, on the wheel page "400.Ruletka". A spin (DoSpin: the menu's free spin, or its
// video spin) turns the wheel "spinCircle" fast for 2.5 s, then stops it on one of eight prize
// sectors, pays the prize, plays the wheel's sound and shows EffectSpin.
//
// The free spin is allowed from the time stored under "spine" on (the menu writes an hour from now
// when it is used). While it is allowed, the cost plane "spinCostPlane" - which covers the free-spin
// button and carries the video spin - is out of view; otherwise it rests on the page and, when the
// page has one, its countdown text shows the time left. A "spine" that is no time counts as no spin
// yet; one more than an hour ahead (a clock set back) waits an hour; each is mended once, with a
// warning. While the wheel turns and until the plane is back, "b_freeSpin" is switched off, so the
// button the plane leaves bare for the spin offers nothing.
class Spin : public Component {
public:
    static void Describe(TypeBuilder<Spin>& t);

    float timer = 0;        // below 0 while the wheel turns; a spin sets -2.5
    float timer2 = 0;       // below 0 while the page waits to put the cost plane back
    TemplateRef EffectSpin; // shown where the page is when the wheel stops
    ObjRef spinCircle;      // "spinCircle", the wheel with its sound; looked up before the first frame
    ObjRef countdown;       // a text on the cost plane for the time to the next free spin; may be empty
    ObjRef prizeText;       // a text that names the prize just won; may be empty

    static constexpr float kSpinSeconds = 2.5f;
    static constexpr float kDegreesPerSecond = 1500;
    // Where "spinCostPlane" rests (its local x and y; its depth stays the scene's), covering "b_freeSpin".
    static constexpr glm::vec2 kPlaneRest{0, -2.2f};
    static constexpr float kAsideForFree = 9999, kAsideForSpin = 999;
    static constexpr double kFreeSpinEveryHours = 1;
    static constexpr float kEffectSeconds = 3;  // how long EffectSpin's copy lives

    // One sector of the wheel: the angles (degrees, both included) the wheel stops at, and the
    // prize: `amount` of a resource counter, or of gold through the menu.
    struct Prize {
        int fromDegrees, toDegrees;
        std::optional<IntKey> resource;  // none: gold
        int amount;
        std::string_view label;          // what the player is told, "{}" for the amount
    };
    static std::span<const Prize> prizes();

    // Starts a spin. Asked for while the wheel is busy, it starts the turn again (one prize, at the
    // end) and keeps the cost plane aside until then.
    void DoSpin();
    // Draws the sector (k), sets the wheel's final angle and pays; called when the wheel stops.
    void SelectPrize();
    // The draw of SelectPrize: 0 to 7, the scroll (0) rarely.
    int drawPrize();

    void Start() override;
    void Update() override;

private:
    // From when the free spin is allowed, the stored value mended as described above.
    DateTime freeSpinFrom();
    void offerFreeSpin();
    void showCountdown();
    Object* plane() const;
    void showFreeButton(bool on);

    bool freeOffered_ = false;  // the cost plane is aside because the free spin is allowed
    int64_t shownSeconds_ = -2; // what the countdown shows (-1: nothing), so it is written when it changes
};

}  // namespace tb
