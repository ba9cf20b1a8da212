/*
 * Helpers that turn a test's steps into protocol commands sent to the running game, and read
 * results back straight from its world. Commands go through ok(), which marks the test failed but
 * still returns the reply, so later steps run on. Lookups by path go through find(), which throws
 * when the object is absent; exists() is the way to ask without throwing.
 */
#include "tests/menu/ItemsSession.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tb::test {

World& ItemsSession::world() { return rt->world(); }

nlohmann::json ItemsSession::ok(const nlohmann::json& cmd) {
    nlohmann::json reply = send(cmd.dump());
    EXPECT_TRUE(reply["ok"]) << cmd.dump() << " -> " << reply.dump();
    return reply;
}

void ItemsSession::pref(const std::string& key, const nlohmann::json& value) {
    // A string value goes out under "text" and a value of another type under "int", so 5 is sent
    // as {"cmd":"pref","key":key,"int":5}.
    ok({{"cmd", "pref"}, {"key", key}, {value.is_string() ? "text" : "int", value}});
}

void ItemsSession::openItems(const Keys& keys) {
    ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    step(2);
    for (const auto& [key, value] : keys) pref(key, value);
    ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    step(2);
    tap("b_items");
}

void ItemsSession::tap(const std::string& object, int frames) {
    ok({{"cmd", "tap"}, {"object", object}});
    step(frames);
}

void ItemsSession::step(int frames) { ok({{"cmd", "step"}, {"frames", frames}}); }

Object& ItemsSession::find(const std::string& path) {
    Object* o = world().FindAny(path);
    if (!o) throw std::runtime_error("no object \"" + path + "\"");
    return *o;
}

bool ItemsSession::exists(const std::string& path) { return world().FindAny(path) != nullptr; }

std::string ItemsSession::text(const std::string& path) {
    auto* t = find(path).GetComponent<TextMesh>();
    return t ? t->text : "(no text on " + path + ")";
}

Color ItemsSession::spriteColor(const std::string& path) {
    auto* s = find(path).GetComponent<SpriteRenderer>();
    // kClear also stands for an object without a sprite, so expecting kClear cannot tell the two
    // apart.
    return s ? s->color : kClear;
}

Color ItemsSession::textColor(const std::string& path) {
    auto* t = find(path).GetComponent<TextMesh>();
    return t ? t->color : kClear;
}

int ItemsSession::integer(const std::string& key) { return world().prefs().getInt(key); }

std::string ItemsSession::textKey(const std::string& key) { return world().prefs().getString(key); }

}  // namespace tb::test
