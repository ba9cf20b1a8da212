/*
 * Lets weaponUifiller fill a shelf from a slot template in a fresh bot world, then checks the
 * number of children it made and that their colours are opaque and differ from one another.
 */
#include "tests/opponents/SetBotParamsTest.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tb::test {
namespace {

using json = nlohmann::json;

TEST(weaponUifiller, FillsItsObjectWithOpaqueRandomColours) {
    const struct {
        const char* image;
        int count;
    } cases[] = {{"UiImage", 5}, {"SpriteRenderer", 3}, {"UiImage", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        BotWorld bw;
        bw.addTemplate("Slot", {{"name", "Slot"}, {"components", {{{"type", c.image}}}}});
        bw.start(
            json::array({{{"name", "Shelf"},
                          {"components",
                           {{{"type", "weaponUifiller"}, {"item", "Slot"}, {"numberToCreate", c.count}}}}}}));
        bw.frames(3);  // once only
        Object* shelf = bw.world().Find("Shelf");
        // Stops the test on a wrong count, because the loop below asks for children up to the
        // expected count.
        ASSERT_EQ(shelf->childCount(), c.count);
        std::vector<Color> colours;
        for (int i = 0; i < c.count; ++i) {
            Object* slot = shelf->child(i);
            // A slot carries just one of the two image components, so a null UiImage means the
            // colour sits on the SpriteRenderer.
            Color col = slot->GetComponent<UiImage>() ? slot->GetComponent<UiImage>()->color
                                                      : slot->GetComponent<SpriteRenderer>()->color;
            EXPECT_EQ(col.a, 1);
            // Compares with the earlier slots only, so five slots make 0+1+2+3+4 = 10 pairs.
            for (const Color& other : colours)
                EXPECT_FALSE(other.r == col.r && other.g == col.g && other.b == col.b);
            colours.push_back(col);
        }
    }
}

}  // namespace
}  // namespace tb::test
