// The shop's weapon page, the craft tab and the skins tab on screens of every common shape (what a
// player touches lies whole on the screen, so a narrow 4:3 screen does not cut the sides off) and
// in Russian.

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "tests/menu/ShippedMenu.h"
#include "tests/support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace tb;
using tb::test::ShippedMenu;

namespace {

// Every touchable object (a box collider on a button, an item, a recipe or a skin) under `root`
// that is active, with its corners on the screen; the craft pages out of view are left aside.
void expectWholeOnScreen(ShippedMenu& s, const std::string& root, glm::vec2 screen,
                         const std::string& shownPage = "") {
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    int touchable = 0;
    for (BoxCollider2D* box : s.find(root).GetComponentsInChildren<BoxCollider2D>()) {
        Object& o = box->gameObject();
        const std::string path = o.path();
        if (path.find("/_CraftView/page") != std::string::npos &&
            path.find("/" + shownPage + "/") == std::string::npos)
            continue;
        ++touchable;
        const glm::vec3 half(box->size * 0.5f * glm::vec2(o.lossyScale()), 0);
        const glm::vec2 low = cam->worldToScreen(o.position() - half);
        const glm::vec2 high = cam->worldToScreen(o.position() + half);
        EXPECT_TRUE(low.x >= 0 && high.x <= screen.x && high.y >= 0 && low.y <= screen.y)
            << o.path() << " spans x " << low.x << " to " << high.x << ", y " << high.y << " to " << low.y;
    }
    EXPECT_GT(touchable, 3) << root;
}

TEST(MenuScreenShape, TheShopCraftAndSkinsTabsFitEveryScreenShape) {
    const glm::vec2 screens[] = {{1280, 720}, {800, 600}, {1024, 768}, {2340, 1080}, {1920, 1200}};
    for (glm::vec2 screen : screens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        ShippedMenu s(int(screen.x), int(screen.y));
        s.open();
        s.tap("b_shop");
        s.tap("b_other");
        expectWholeOnScreen(s, "shopScreen/ShopMenu/otherTab", screen);
        s.tap("b_items");
        s.tap("b_craft");
        for (const char* page : {"page1", "page2", "page3"}) {
            expectWholeOnScreen(s, "itemsScreen/ItemMenus/200.Craft", screen, page);
            s.tap("b_craftListR");
        }
        s.tap("b_skin");
        s.tap("itemsScreen/ItemMenus/300.Skin/skinsView/1");  // shows the buy button
        expectWholeOnScreen(s, "itemsScreen/ItemMenus/300.Skin", screen);
        expectWholeOnScreen(s, "Menu", screen);  // the money bar and the main tabs
    }
}

}  // namespace

namespace {

// A Russian player reads no English word on these tabs, the names the code writes included
// (weapons, tiers, skins, the selected recipe).
TEST(MenuScreensInRussian, TheShopCraftAndSkinsTabsHoldNoEnglishWord) {
    test::ScopedLanguage language("Russian");
    ShippedMenu s;
    s.open();
    s.tap("b_items");
    s.tap("b_skin");
    s.tap("itemsScreen/ItemMenus/300.Skin/skinsView/1");
    static const std::regex word("[A-Za-z]{2,}");
    std::string english;
    int texts = 0;
    for (const char* root : {"shopScreen/ShopMenu/otherTab", "itemsScreen/ItemMenus/200.Craft",
                             "itemsScreen/ItemMenus/300.Skin"})
        for (TextMesh* t : s.find(root).GetComponentsInChildren<TextMesh>()) {
            ++texts;
            if (std::regex_search(t->text, word))
                english += t->gameObject().path() + ": \"" + t->text + "\"\n";
        }
    EXPECT_EQ(english, "");
    EXPECT_GT(texts, 50);
    EXPECT_EQ(s.find("itemsScreen/ItemMenus/300.Skin/skinsView/1/t_name").GetComponent<TextMesh>()->text,
              "Ниндзя");
}

}  // namespace
