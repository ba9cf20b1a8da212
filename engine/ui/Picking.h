#pragma once

namespace tb {

class Collider2D;
class World;

// What the pointer is on, by a ray from the main camera through the pointer's world point: the
// collider nearest to the camera, so a result screen or an offer held in front of the camera wins
// over the fight behind it. Null without a main camera or when the ray hits nothing. The caller
// picks when: the battle's and the menu's buttons on the frame a touch begins.
Collider2D* pickFromCamera(World& world);

}  // namespace tb
