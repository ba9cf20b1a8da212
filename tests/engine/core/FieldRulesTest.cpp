// Fields with rules: a value that breaks one is refused with a message and never reaches the component, as
// the scene loader, the content check and the automation protocol's "set" all read fields this way.

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tb;

namespace {

// Reads like the protocol's "set": no references, every sprite and sound known.
struct SetContext : LoadContext {
    void deferObject(std::string, std::function<void(ObjRef)>) override {}
    const TemplateAsset* findTemplate(std::string_view) override { return nullptr; }
    bool hasSprite(std::string_view) override { return true; }
    bool hasSound(std::string_view) override { return true; }
};

// Builds JSON text for n zero points. The comma goes in front of each item but the first, so
// points(2) gives [[0,0,0],[0,0,0]] and points(0) gives an empty array.
std::string points(int n) {
    std::string p = "[";
    for (int i = 0; i < n; ++i) p += std::string(i ? "," : "") + "[0,0,0]";
    return p + "]";
}

TEST(FieldRules, ARefusedValueNeverReachesTheComponent) {
    struct Case {
        const char* component;
        const char* field;
        std::string value;
        const char* messagePart;
    } cases[] = {
        {"BoxCollider2D", "size", "[0, 0]", "cannot collide"},
        {"BoxCollider2D", "size", "[0.001, 1]", "cannot collide"},
        {"BoxCollider2D", "size", R"([5, "x"])", "expected a number"},
        {"BoxCollider2D", "edgeRadius", "-1", "negative"},
        {"CircleCollider2D", "radius", "-0.5", "negative"},
        {"CircleCollider2D", "offset", "[1e39, 0]", "beyond"},
        {"CircleCollider2D", "bounciness", "-1", "negative"},
        {"PolygonCollider2D", "points", "[[0, 0], [1, 0], [2, 0]]", "cannot collide"},
        {"PolygonCollider2D", "points", "[[0, 0], [1, 1]]", "at least 3"},
        {"Rigidbody2D", "linearDrag", "-3", "negative"},
        {"Rigidbody2D", "angularDrag", "-3", "negative"},
        {"Rigidbody2D", "mass", "-1", "negative"},
        {"Rigidbody2D", "velocity", "[3e38, 3e38]", "beyond"},
        {"Rigidbody2D", "angularVelocity", "1e30", "beyond"},
        {"HingeJoint2D", "maxMotorTorque", "-5", "negative"},
        {"Physics2DSettings", "gravity", "[0, 1e30]", "beyond"},
        {"TextMesh", "outline", "2147483647", "outline"},
        {"LineRenderer", "positions", points(2000), "points"},
    };
    test::TestWorld tw;
    World& w = tw.start();
    SetContext ctx;
    for (const Case& c : cases) {
        // The value is cut to 60 characters because the text of points(2000) alone runs to 16001.
        SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + c.value.substr(0, 60));
        Object& o = w.CreateObject("A");
        if (std::string_view(c.component).find("Joint") != std::string_view::npos)
            o.AddComponent("Rigidbody2D");
        Component* comp = o.AddComponent(c.component);
        ASSERT_NE(comp, nullptr);
        const FieldDesc* fd = comp->type().field(c.field);
        ASSERT_NE(fd, nullptr);
        // Kept as JSON through the field's own descriptor, so one comparison serves numbers, pairs
        // and lists without knowing the component's class.
        const json before = fd->write(*comp);
        try {
            fd->read(*comp, json::parse(c.value), ctx);
            // Reached only when read returned without throwing. ADD_FAILURE does not stop the
            // test, so the later rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(e.message.find(c.messagePart), std::string::npos) << e.message;
        }
        // Catches a half-finished write: in [5, "x"] the first number is good, and a reader that
        // stored items one by one would leave the 5 behind.
        EXPECT_EQ(fd->write(*comp), before);
        w.Destroy(&o);
        // Destroy waits for the end of a frame, so one frame runs here to remove this object
        // before the next row makes another with the same name.
        tw.frames(1);
    }
}

// Casting NaN or a float outside int's range to int is undefined in C++, so the check has to come
// before the cast. 1099511627776 is 2^40; 18446744073709551615 is 2^64 - 1, which an unsigned
// 64-bit integer holds but a signed one does not.
TEST(FieldRules, ArgumentsThatDoNotFitAreRefusedBeforeConverting) {
    struct Case {
        const char* what;
        std::function<void()> convert;
    } cases[] = {
        {"a float beyond an int, to an int", [] { valueToInt(Value(1e10f)); }},
        {"NaN to an int", [] { valueToInt(Value(std::nanf(""))); }},
        {"an integer beyond 32 bits", [] { jsonToValue(json::parse("1099511627776")); }},
        {"an integer beyond 64 bits", [] { jsonToValue(json::parse("18446744073709551615")); }},
        {"a number beyond a float", [] { jsonToValue(json::parse("1e300")); }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.convert(), FieldError) << c.what;
    // Values at the edge must still pass: -2147483520 is -2^31 + 128, the next float above -2^31,
    // and INT32_MIN itself is accepted as a JSON integer.
    EXPECT_EQ(valueToInt(Value(-2147483520.f)), -2147483520);
    EXPECT_EQ(std::get<int>(jsonToValue(json::parse("-2147483648"))), INT32_MIN);
}

}  // namespace
