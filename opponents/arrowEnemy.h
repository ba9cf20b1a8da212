#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace tb {

template <class T> class TypeBuilder;

// The off-screen pointer of a bot: it starts as a child of the bot, detaches itself and then
// rides on the player's body, turned toward its bot while the bot is more than 20 units away or
// out of the camera's view (where the view follows the player, a bot nearer than that is often
// off screen; a framed battle's view is the part beside the HUD), and parked out of view
// otherwise. Its picture is a child laid along the pointer's forward axis.
class arrowEnemy : public Component {
public:
    static void Describe(TypeBuilder<arrowEnemy>& t);

    static constexpr float kShowBeyond = 20;  // units between the player and the bot
    static constexpr glm::vec3 kOutOfView{50, 50, 50};
    // A bot whose body is this near the edge of the view is as good as out of it.
    static constexpr float kInViewMargin = 0.6f;

    // Whether a point is well inside what the main camera shows of the fight.
    static bool inView(glm::vec3 at);

    ObjRef parentBot;  // the bot it points at; the pointer goes with it
    ObjRef Hero;       // the player's body

    void Start() override;
    void Update() override;
};

}  // namespace tb
