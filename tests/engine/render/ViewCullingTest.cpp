#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/runtime/EngineWorld.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace tb {
namespace {

// The offscreen device, counting the triangle batches it is given.
class CountingDevice final : public RenderDevice {
public:
    explicit CountingDevice(int w, int h) : inner_(makeOffscreenRenderDevice(w, h)) {}
    int batches = 0;
    int width() const override { return inner_->width(); }
    int height() const override { return inner_->height(); }
    TextureId createTexture(const Image& image) override { return inner_->createTexture(image); }
    void destroyTexture(TextureId id) override { inner_->destroyTexture(id); }
    PixelSize textureSize(TextureId id) const override { return inner_->textureSize(id); }
    void beginFrame(Color clear) override { inner_->beginFrame(clear); }
    void drawTriangles(TextureId t, const Vertex* v, int nv, const int* idx, int ni) override {
        ++batches;
        inner_->drawTriangles(t, v, nv, idx, ni);
    }
    void setClipRect(std::optional<PixelRect> rect) override { inner_->setClipRect(rect); }
    void endFrame() override { inner_->endFrame(); }
    bool readPixels(Image& out) override { return inner_->readPixels(out); }
    std::string backendName() const override { return inner_->backendName(); }

private:
    std::unique_ptr<RenderDevice> inner_;
};

// No camera: the view is 20 by 10 units around the origin at 10 pixels a unit (200 by 100 pixels).
constexpr int kW = 200, kH = 100;

struct Scene {
    CountingDevice device{kW, kH};
    SpriteLibrary sprites{device, test::contentDir() + "/sprites"};
    TextCache text{device, test::contentDir() + "/fonts"};
    EngineWorld world{Services{}};
    RenderSystem system{device, sprites, text};
    Renderer2D* renderer = nullptr;

    // The frame as the render system draws it.
    Image frame() {
        system.draw(world);
        Image img;
        EXPECT_TRUE(device.readPixels(img));
        return img;
    }
    // The renderer drawn on its own, asked nothing about where it is.
    Image drawnAnyway() {
        DrawContext ctx{device, sprites, text};
        ctx.screen = {kW, kH};
        ctx.viewMin = system.viewMin();
        ctx.viewSize = system.viewSize();
        ctx.pixelsPerUnit = ctx.view().y / 10;
        device.beginFrame(Color{0.08f, 0.08f, 0.1f, 1});
        renderer->draw(ctx);
        device.endFrame();
        Image img;
        EXPECT_TRUE(device.readPixels(img));
        return img;
    }
};

int differingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 4; ++c)
                if (a.pixel(x, y)[c] != b.pixel(x, y)[c]) {
                    ++n;
                    break;
                }
    return n;
}

int litPixels(const Image& img) {
    return test::countPixels(img, [](const uint8_t* p) { return p[0] > 128; });
}

// Each renderer is placed (by `build`, `shift` units further left, down or right) so that with no
// shift only a sliver of it reaches into the view, at its edge, through what its transform and its
// own extent (outline, stroke width) add; shifted by `outside` it is wholly outside, and then it is not
// drawn at all (a text's bounds are a circle round its anchor, so it goes further).
TEST(ViewCulling, WhatReachesTheViewIsDrawnAsBeforeAndWhatIsWhollyOutsideIsNot) {
    registerEngineComponents(TypeRegistry::global());
    struct Case {
        const char* what;
        std::function<Renderer2D*(World&, float shift)> build;
        float outside = 15;   // a shift that leaves it wholly outside the view
    };
    const Case cases[] = {
        {"a rectangle at the left edge",
         [](World& w, float shift) {
             Object& o = w.CreateObject("rect");
             o.setLocalPosition({-10.8f - shift, 0, 0});
             auto* s = o.AddComponent<SpriteRenderer>();
             s->size = {2, 2};
             return s;
         }},
        {"a rectangle turned and stretched by its parent",
         [](World& w, float shift) {
             // Scaled 3 along its parent's y, which the quarter turn lays along the world's x.
             Object& parent = w.CreateObject("parent");
             parent.setLocalPosition({-12.8f - shift, 0, 0});
             parent.setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
             parent.setLocalScale({1, 3, 1});
             Object& o = w.CreateObject("rect", &parent);
             auto* s = o.AddComponent<SpriteRenderer>();
             s->size = {2, 2};
             return s;
         }},
        {"a line in its object's space, under a scaled parent",
         [](World& w, float shift) {
             Object& parent = w.CreateObject("parent");
             parent.setLocalPosition({10.f + shift, 0, 0});
             parent.setLocalScale({2, 2, 1});
             Object& o = w.CreateObject("line", &parent);
             o.setLocalPosition({1, 0, 0});
             auto* l = o.AddComponent<LineRenderer>();
             l->useWorldSpace = false;
             l->positions = {{-1.4f, -2, 0}, {-1.4f, 2, 0}};   // x = 10 + 2 * (1 - 1.4) = 9.2
             l->startWidth = l->endWidth = 0.4f;
             return l;
         }},
        {"a wide line in world space, below the view",
         [](World& w, float shift) {
             Object& o = w.CreateObject("line");
             o.setLocalPosition({50, 50, 0});   // a world-space line is drawn where its points are
             auto* l = o.AddComponent<LineRenderer>();
             l->positions = {{-3, -5.6f - shift, 0}, {3, -5.6f - shift, 0}};
             l->startWidth = l->endWidth = 1.6f;   // reaches 0.2 above the bottom edge
             return l;
         }},
        {"a text whose outline alone reaches in",
         [](World& w, float shift) {
             Object& o = w.CreateObject("label");
             auto* t = o.AddComponent<TextMesh>();
             t->text = "WWW";
             t->characterSize = 4;
             t->anchor = "left";
             t->color = {0, 0, 0, 1};   // black on the dark background: only the white outline shows
             t->outline = 20;           // 20 pixels of a 40-pixel text: offset 2 units
             t->outlineColor = {1, 1, 1, 1};
             o.setLocalPosition({10.4f + shift, 0, 0});
             return t;
         },
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Scene s;
            s.renderer = c.build(s.world, 0);
            const Image drawn = s.frame();
            const Image reference = s.drawnAnyway();
            ASSERT_GT(litPixels(reference), 0) << "the case is built to reach into the view";
            EXPECT_EQ(differingPixels(drawn, reference), 0);
        }
        {
            Scene s;
            s.renderer = c.build(s.world, c.outside);
            ASSERT_EQ(litPixels(s.drawnAnyway()), 0) << "the case is built to lie outside the view";
            s.device.batches = 0;
            s.frame();
            EXPECT_EQ(s.device.batches, 0) << "nothing outside the view is handed to the device";
        }
    }
}

// A strip kept at the top (a fifth of the screen) moves the camera's view down and shortens it;
// what lies under the strip, beyond the view, is still on screen and still drawn.
TEST(ViewCulling, UnderAStripAboveTheViewIsStillDrawn) {
    registerEngineComponents(TypeRegistry::global());
    // The view is the lower 80 pixels, 10 units high: 8 pixels a unit, the screen from y = -5 to 7.5.
    const struct {
        const char* what;
        float y;   // the rectangle's centre; it is 2 units high
    } cases[] = {
        {"under the strip, at the screen's top", 8.3f},
        {"at the screen's bottom", -5.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.system.setInsets({RenderSystem::kReferenceHeight / 5, 0});
        Object& o = s.world.CreateObject("rect");
        o.setLocalPosition({0, c.y, 0});
        auto* r = o.AddComponent<SpriteRenderer>();
        r->size = {2, 2};
        s.renderer = r;
        const Image drawn = s.frame();
        const Image reference = s.drawnAnyway();
        ASSERT_GT(litPixels(reference), 0) << "the case is built to reach onto the screen";
        EXPECT_EQ(differingPixels(drawn, reference), 0);
    }
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// A sprite that fades in from wholly transparent (a panel shown later) is not painted in the frames
// it cannot be seen: it is noted for painting ahead, and every frame is the picture it would be with
// the sprite painted at once.
TEST(TransparentSprites, AreNotPaintedUntilSeenAndChangeNoPicture) {
    registerEngineComponents(TypeRegistry::global());
    const char* kSprite = "ui/panel";
    Scene later, atOnce;
    SpriteRenderer* fading[2] = {};
    for (Scene* s : {&later, &atOnce}) {
        Object& o = s->world.CreateObject("panel");
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = SpriteRef{kSprite};
        r->size = {8, 6};
        r->color = Color{1, 1, 1, 0};
        fading[s == &atOnce] = r;
        // Something seen under it, whose pixels the transparent sprite must leave alone.
        Object& under = s->world.CreateObject("under");
        auto* u = under.AddComponent<SpriteRenderer>();
        u->size = {4, 4};
        u->color = Color{0.9f, 0.2f, 0.1f, 1};
    }
    ASSERT_NE(atOnce.sprites.get(kSprite), nullptr);
    for (float alpha : {0.f, 0.f, 0.5f, 1.f}) {
        SCOPED_TRACE(alpha);
        for (SpriteRenderer* r : fading) r->color.a = alpha;
        const Image a = later.frame(), b = atOnce.frame();
        EXPECT_EQ(differingPixels(a, b), 0);
        EXPECT_EQ(later.sprites.known(kSprite), alpha > 0) << "painted only once it shows";
        EXPECT_GT(litPixels(a), 0);
    }
}

// A world text built hidden (a result panel's amounts) is laid out ahead at the size it will be drawn,
// so the frame that shows it renders no text; texts shown meanwhile or gone are passed over, and the
// picture is the one drawn without laying out ahead.
TEST(TextsAhead, AHiddenLabelIsLaidOutBeforeItShows) {
    registerEngineComponents(TypeRegistry::global());
    Scene ahead, plain;
    Object* panels[2] = {};
    for (Scene* s : {&ahead, &plain}) {
        Object& panel = s->world.CreateObject("panel");
        for (const char* text : {"REWARDS", "416"}) {
            Object& label = s->world.CreateObject(text);
            label.setParent(&panel);
            auto* t = label.AddComponent<TextMesh>();
            t->text = text;
            t->characterSize = 2;
            t->color = Color{1, 1, 1, 0};   // fades in, as a panel does
        }
        Object& shown = s->world.CreateObject("shown");
        shown.AddComponent<TextMesh>()->text = "shown";
        Object& gone = s->world.CreateObject("gone");
        gone.setParent(&panel);
        gone.AddComponent<TextMesh>()->text = "gone";
        panel.SetActive(false);
        s->system.prefetch(panel);
        s->system.prefetch(shown);
        s->world.Destroy(&gone);
        s->world.RunFrame(1.f / 60);
        panels[s == &plain] = &panel;
    }
    for (Scene* s : {&ahead, &plain}) s->frame();
    const uint64_t before = ahead.text.misses();
    ahead.system.layOutTextAhead([] { return true; });
    EXPECT_EQ(ahead.text.misses(), before + 2) << "the two hidden labels, not the one shown nor the one gone";
    for (Scene* s : {&ahead, &plain}) {
        panels[s == &plain]->SetActive(true);
        for (int i = 0; i < panels[s == &plain]->childCount(); ++i)
            if (auto* t = panels[s == &plain]->child(i)->GetComponent<TextMesh>()) t->color.a = 1;
    }
    const uint64_t laidOut = ahead.text.misses();
    const Image a = ahead.frame(), b = plain.frame();
    EXPECT_EQ(ahead.text.misses(), laidOut) << "the frame that shows them renders no text";
    EXPECT_GT(plain.text.misses(), 0u);
    EXPECT_EQ(differingPixels(a, b), 0);
    EXPECT_GT(litPixels(a), 0);
}

}  // namespace
}  // namespace tb
