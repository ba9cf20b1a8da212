/*
 * Loads sprites by name from a temporary folder and checks what comes back, which names are
 * refused and how many textures the device holds at each point. The fixture writes sound and
 * broken files before each test, and the live texture count reveals when something was loaded,
 * cached or released. Painting ahead is checked by running two libraries over the same folder, one
 * loading at first use and one prepared in steps, and comparing sprites, warnings and pixels. The
 * last test turns from made-up files to the bundled sprites.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/render/NullRenderDevice.h"
#include "engine/render/ShapeSprite.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder with a shape sprite in a subfolder, a picture, and two files that
// fail in different ways, plus a library that has loaded nothing yet.
class SpriteLibraryTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the library already exists when these files appear and
    // has to find them when asked.
    void SetUp() override {
        write("weapons/sword1.json",
              R"({"size": [32, 8], "pixelsPerUnit": 16, "pivot": [0.1, 0.5],
                  "shapes": [{"type": "rect", "x": 0, "y": 2, "w": 32, "h": 4, "fill": "#ccc"}]})");
        // Well-formed JSON with an unknown shape type, whereas the next file is no JSON at all;
        // the two fail at different stages.
        write("broken.json", R"({"size": [32, 8], "pixelsPerUnit": 16, "shapes": [{"type": "blob"}]})");
        write("notjson.json", "{ nope");
        ASSERT_TRUE(writePng(Image(6, 4, kWhite), (root / "photo.png").string()));
    }
    void write(const std::string& name, const std::string& text) {
        const fs::path path = root / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(path) << text;
    }

    // The order of these members matters: root is derived from dir, and library uses device and
    // root. Destruction runs backwards, so the library goes while its device is still alive.
    test::TempDir dir;
    fs::path root = dir.path() / "sprites";  // the temp folder around it holds what names must not reach
    NullRenderDevice device{320, 200};
    SpriteLibrary library{device, root.string()};
};

TEST_F(SpriteLibraryTest, LoadsShapesAndPicturesLazilyOnce) {
    EXPECT_EQ(device.liveTextureCount(), 0) << "nothing loads before it is asked for";
    const Sprite* sword = library.get("weapons/sword1");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->width, 32);
    EXPECT_EQ(sword->height, 8);
    // 32 pixels at 16 pixels per unit.
    EXPECT_FLOAT_EQ(sword->worldWidth(), 2.f);
    EXPECT_FLOAT_EQ(sword->pivotX, 0.1f);
    EXPECT_EQ(device.textureSize(sword->texture), (PixelSize{32, 8}));
    EXPECT_EQ(library.get("weapons/sword1"), sword) << "cached";

    const Sprite* photo = library.get("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width, 6);
    EXPECT_FLOAT_EQ(photo->pixelsPerUnit, SpriteLibrary::kDefaultPngPixelsPerUnit);
    // Three successful get() calls but two textures, since the second request for the sword came
    // from the cache.
    EXPECT_EQ(device.liveTextureCount(), 2);
}

TEST_F(SpriteLibraryTest, MissingAndBrokenSpritesAreNull) {
    // The last name is a folder that exists, which must not pass for a sprite.
    for (const char* name : {"nothing", "broken", "notjson", "weapons"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(library.get(name), nullptr);
        EXPECT_EQ(library.get(name), nullptr) << "and stays so without retrying";
    }
    EXPECT_FALSE(library.exists("nothing"));
    EXPECT_TRUE(library.exists("broken")) << "the file is there, it just does not parse";
}

TEST_F(SpriteLibraryTest, RefusesNamesThatLeaveTheFolder) {
    // Lands beside the sprites folder, so "../outside" names a real, well-formed file and is
    // refused for its name, not because nothing is there.
    write("../outside.json", R"({"size": [4, 4], "pixelsPerUnit": 4, "shapes": []})");
    const char* refused[] = {"../outside",       "/etc/passwd", "a\\b",    "",       "a//b",   "./photo",
                             "weapons/../photo", "weapons/",    "C:photo", "sp ace", "photo\n"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SpriteLibrary::isValidName(name));
        EXPECT_EQ(library.get(name), nullptr);
        EXPECT_FALSE(library.exists(name));
        // Registering obeys the same naming rule as loading, so a runtime image cannot take a name
        // that get() would refuse.
        EXPECT_FALSE(library.registerImage(name, Image(2, 2, kWhite), 16));
    }
    // A dot inside a part is fine, as in "spark-2.big", while "." or ".." as a whole part is not.
    for (const char* name : {"photo", "weapons/sword1", "ui/button_green", "fx/spark-2.big"}) {
        EXPECT_TRUE(SpriteLibrary::isValidName(name)) << name;
    }
}

TEST_F(SpriteLibraryTest, RegisteredImagesJoinTheNames) {
    ASSERT_TRUE(library.registerImage("runtime/portrait", Image(10, 20, kWhite), 10, 0.5f, 1.f));
    const Sprite* first = library.get("runtime/portrait");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->worldHeight(), 2.f);

    // Callers may hold on to the Sprite pointer: registering a taken name changes the sprite
    // behind it, so the old pointer now shows width 30.
    ASSERT_TRUE(library.registerImage("runtime/portrait", Image(30, 30, kWhite), 10));
    EXPECT_EQ(library.get("runtime/portrait"), first) << "updated in place";
    EXPECT_EQ(first->width, 30);
    EXPECT_EQ(device.liveTextureCount(), 1) << "the replaced texture is released";

    // The list is sorted and joins files on disk, loaded or not and even broken, with registered
    // names that have no file.
    EXPECT_EQ(library.names(),
              (std::vector<std::string>{"broken", "notjson", "photo", "runtime/portrait", "weapons/sword1"}));
}

TEST_F(SpriteLibraryTest, CheckAllReportsEveryBrokenFile) {
    std::vector<ContentProblem> problems;
    library.checkAll(problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].file, (root / "broken.json").string());
    // The pointer leads to the exact value at fault, here the type of the first shape.
    EXPECT_EQ(problems[0].pointer, "/shapes/0/type");
    EXPECT_EQ(problems[1].file, (root / "notjson.json").string());
}

// A device that keeps each texture's pixels, to compare sprites loaded different ways.
class KeepingDevice final : public NullRenderDevice {
public:
    KeepingDevice() : NullRenderDevice(320, 200) {}
    TextureId createTexture(const Image& image) override {
        const TextureId id = NullRenderDevice::createTexture(image);
        // Id 0 means that no texture was made, so nothing is kept for it. Entries are copies and
        // stay after a texture is destroyed.
        if (id) images[id] = image;
        return id;
    }
    std::map<TextureId, Image> images;
};

// A sprite noted for painting ahead is the very sprite get() loads at first use: painted in full
// ahead, cut short by get() after some steps, or never started. What would not load cleanly
// (broken, missing, a picture file) is not painted ahead, and get() treats it exactly as before.
TEST_F(SpriteLibraryTest, PaintedAheadIsTheSpriteFirstUseLoads) {
    // Translucency, an outline, a gradient and a slanted line overlap here, so a paint resumed
    // wrongly would show in the bytes.
    write("badge.json",
          R"({"size": [40, 28], "pixelsPerUnit": 20, "pivot": [0.3, 0.8], "shapes": [
                {"type": "rect", "x": 2, "y": 3, "w": 30, "h": 20, "radius": 5, "fill": "#3a7bd5c0",
                 "outline": "#ffffff", "outlineWidth": 2},
                {"type": "circle", "cx": 28, "cy": 16, "r": 9.5,
                 "fill": {"from": "#f00", "to": "#00f", "start": [20, 8], "end": [36, 24]}},
                {"type": "line", "points": [[1, 26], [39, 1]], "width": 1.5, "color": "#0f0"}]})");
    struct Case {
        const char* name;
        int stepsBeforeGet;   // -1: painted ahead until nothing is left
        bool paintedAhead;    // a texture made before get()
    };
    const Case cases[] = {
        {"badge", -1, true},  {"badge", 0, false},  {"badge", 1, false},    {"badge", 4, false},
        {"weapons/sword1", -1, true}, {"photo", -1, false}, {"broken", -1, false}, {"notjson", -1, false},
        {"nothing", -1, false},
    };
    // Each case gets new devices and libraries, so nothing cached by an earlier one can hide a
    // difference.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " after " << c.stepsBeforeGet << " steps");
        KeepingDevice firstUseDevice, aheadDevice;
        SpriteLibrary firstUse(firstUseDevice, root.string()), ahead(aheadDevice, root.string());
        test::LogCapture firstUseLog;
        const Sprite* expected = firstUse.get(c.name);
        const std::string expectedLog = firstUseLog.text();

        ahead.prefetch(c.name);
        ahead.prefetch(c.name);   // noted once
        int steps = 0;
        // The callback says whether to go on. For 4 it answers true four times and then false, for
        // 0 it refuses at once, and for -1 it never refuses.
        ahead.paintAhead([&] { return c.stepsBeforeGet < 0 || steps++ < c.stepsBeforeGet; });
        // A texture appears only once the painting is complete, so badge still has none after 4
        // steps.
        EXPECT_EQ(aheadDevice.liveTextureCount() > 0, c.paintedAhead);
        if (c.stepsBeforeGet < 0) EXPECT_EQ(ahead.prefetchPending(), 0u);
        test::LogCapture aheadLog;
        const Sprite* got = ahead.get(c.name);
        // Lines about rasterising are subtracted because a sprite painted ahead did that work
        // before this capture began; what remains are the warnings.
        EXPECT_EQ(aheadLog.lines("sprites: ") - aheadLog.lines("rasterised"),
                  firstUseLog.lines("sprites: ") - firstUseLog.lines("rasterised"))
            << "the same warnings at first use:\n" << expectedLog << "against\n" << aheadLog.text();
        ASSERT_EQ(got == nullptr, expected == nullptr);
        if (!expected) continue;
        EXPECT_EQ(got->width, expected->width);
        EXPECT_EQ(got->height, expected->height);
        EXPECT_EQ(got->pixelsPerUnit, expected->pixelsPerUnit);
        EXPECT_EQ(got->pivotX, expected->pivotX);
        EXPECT_EQ(got->pivotY, expected->pivotY);
        // Texture ids belong to their device, so each is looked up in its own device's map.
        EXPECT_EQ(aheadDevice.images.at(got->texture).rgba, firstUseDevice.images.at(expected->texture).rgba);
        // Nothing is left to paint that could replace it.
        const TextureId texture = got->texture;
        // With unlimited steps, a prefetch left in the queue would now paint again and change the
        // texture or the count.
        ahead.paintAhead([] { return true; });
        EXPECT_EQ(ahead.prefetchPending(), 0u);
        EXPECT_EQ(got->texture, texture);
        EXPECT_EQ(aheadDevice.liveTextureCount(), 1);
    }
}

TEST(BundledSprites, AllParseAndPaintSomething) {
    NullRenderDevice device(320, 200);
    SpriteLibrary library(device, test::contentDir() + "/sprites");
    std::vector<ContentProblem> problems;
    library.checkAll(problems);
    for (const auto& p : problems) ADD_FAILURE() << p.toString();

    const std::vector<std::string> names = library.names();
    // A few known names guard against a wrong or empty folder, where the loop below would pass
    // without checking anything.
    for (const char* expected : {"engine/ball", "engine/crate", "ui/button_green", "ui/panel"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(library.get(name), nullptr);
    }
}

}  // namespace
}  // namespace tb
