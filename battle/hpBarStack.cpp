/*
 * Works out how far overlapping bars must rise and eases each one there. Bars enter through
 * enlist, either from their own Start or from OnEnable; LateUpdate then gathers the visible ones,
 * asks lifts for their targets and adds the eased lift to their positions. It relies on each bar
 * having been put back on its body earlier in the frame.
 */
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
    // Drawn height decides only the order; placing starts from the bar's own height. A bar with no
    // entry in shown counts as unlifted.
    auto drawnY = [&](size_t i) { return at[i].y + (i < shown.size() ? shown[i] : 0.f); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return drawnY(a) < drawnY(b); });
    std::vector<float> y(at.size());
    std::vector<size_t> placed, across;
    for (size_t i : order) {
        y[i] = at[i].y;
        // Only the bars placed across from it can be in its way, however high it climbs: in a
        // crowd spread over a field that is a few of them.
        across.clear();
        for (size_t j : placed)
            if (std::abs(at[i].x - at[j].x) < size.x + gap) across.push_back(j);
        // Each pass either finds no bar in the way or climbs above one; there are only so many.
        for (size_t pass = 0; pass <= placed.size(); ++pass) {
            bool moved = false;
            for (size_t j : across)
                if (std::abs(y[i] - y[j]) < size.y + gap) {
                    // With size.y 0.6 and gap 0.08, bars at heights 0 and 0.3 are too close, so
                    // the second goes to 0.68, a lift of 0.38.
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

hpBarStack* hpBarStack::find(const World& world) {
    hpBarStack* found = nullptr;
    world.findActive([&](Object& o) {
        if (auto* stack = o.GetComponent<hpBarStack>(); stack && stack->isActiveAndEnabled()) found = stack;
        return found != nullptr;
    });
    return found;
}

void hpBarStack::enlist(hpBar& bar) {
    for (const Entry& e : bars_)
        if (e.bar.get() == &bar) return;
    bars_.push_back({Ref<hpBar>(&bar), 0.f});
}

void hpBarStack::OnEnable() {
    // A bar that has no body yet is skipped here and enlists itself when it starts.
    for (Object* o : world().sceneOrder())
        if (auto* bar = o->GetComponent<hpBar>(); bar && bar->parnt) enlist(*bar);
}

void hpBarStack::LateUpdate() {
    std::erase_if(bars_, [](const Entry& e) { return !e.bar.get(); });
    shownBars_.clear();
    shownEntries_.clear();
    at_.clear();
    drawn_.clear();
    for (Entry& e : bars_) {
        hpBar* bar = e.bar.get();
        Object& o = bar->gameObject();
        if (!o.activeInHierarchy() || o.destroying() || !bar->isActiveAndEnabled() || !bar->parnt) {
            e.lift = 0;   // back in the stack, it starts from its own place again
            continue;
        }
        shownBars_.push_back(&o);
        // These pointers into bars_ hold because nothing is added or erased before the function
        // ends.
        shownEntries_.push_back(&e);
        at_.emplace_back(o.position());
        drawn_.push_back(e.lift);
    }
    const std::vector<float> target = lifts(at_, barSize, gap, drawn_);

    // Unscaled time keeps the glide at its pace when game time is slowed. A frame of 1/60 s closes
    // about 23 percent of the gap; the clamp stops a long frame from overshooting.
    const float t = std::clamp(world().time().unscaledDeltaTime * rate, 0.f, 1.f);
    for (size_t i = 0; i < shownBars_.size(); ++i) {
        const float lift = drawn_[i] + (target[i] - drawn_[i]) * t;
        shownEntries_[i]->lift = lift;
        // Adds to the position Update just set; without that reset the lifts would pile up frame
        // after frame.
        shownBars_[i]->setPosition(shownBars_[i]->position() + glm::vec3(0, lift, 0));
    }
}

}  // namespace tb
