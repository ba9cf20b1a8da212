#include "battle/hpBarStack.h"

#include "battle/hpBar.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tb {

void hpBarStack::Describe(TypeBuilder<hpBarStack>& t) {
    t.field("barSize", &hpBarStack::barSize).field("gap", &hpBarStack::gap).field("rate", &hpBarStack::rate);
}

std::vector<float> hpBarStack::lifts(const std::vector<glm::vec2>& at, glm::vec2 size, float gap,
                                     const std::vector<float>& shown) {
    std::vector<size_t> order(at.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto drawnY = [&](size_t i) { return at[i].y + (i < shown.size() ? shown[i] : 0.f); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return drawnY(a) < drawnY(b); });
    std::vector<float> y(at.size());
    std::vector<size_t> placed;
    for (size_t i : order) {
        y[i] = at[i].y;
        // Each pass either finds no bar in the way or climbs above one; there are only so many.
        for (size_t pass = 0; pass <= placed.size(); ++pass) {
            bool moved = false;
            for (size_t j : placed)
                if (std::abs(at[i].x - at[j].x) < size.x + gap && std::abs(y[i] - y[j]) < size.y + gap) {
                    y[i] = y[j] + size.y + gap;
                    moved = true;
                }
            if (!moved) break;
        }
        placed.push_back(i);
    }
    std::vector<float> out(at.size());
    for (size_t i = 0; i < at.size(); ++i) out[i] = y[i] - at[i].y;
    return out;
}

void hpBarStack::LateUpdate() {
    std::vector<Object*> bars;
    for (Object* o : world().sceneOrder())
        if (o->activeInHierarchy() && !o->destroying())
            if (auto* bar = o->GetComponent<hpBar>(); bar && bar->isActiveAndEnabled() && bar->parnt) bars.push_back(o);
    std::vector<glm::vec2> at;
    std::vector<float> drawn;
    for (Object* o : bars) {
        at.emplace_back(o->position());
        float was = 0;
        for (const auto& [ref, lift] : shown_)
            if (ref.get() == o) was = lift;
        drawn.push_back(was);
    }
    const std::vector<float> target = lifts(at, barSize, gap, drawn);

    const float t = std::clamp(world().time().unscaledDeltaTime * rate, 0.f, 1.f);
    std::vector<std::pair<ObjRef, float>> next;
    for (size_t i = 0; i < bars.size(); ++i) {
        const float lift = drawn[i] + (target[i] - drawn[i]) * t;
        next.emplace_back(ObjRef(bars[i]), lift);
        bars[i]->setPosition(bars[i]->position() + glm::vec3(0, lift, 0));
    }
    shown_ = std::move(next);
}

}  // namespace tb
