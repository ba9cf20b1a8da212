#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace tb {

struct TemplateAsset;

// A reference to an object template of the content, by its name.
struct TemplateRef {
    std::string name;
    const TemplateAsset* asset = nullptr;
    explicit operator bool() const { return asset != nullptr; }
};

// A sprite by its content name ("weapons/sword1"); resolved when drawn.
struct SpriteRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

// A sound clip by its content name ("hit_light"); resolved when played.
struct SoundRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

// A field that holds either a template or an object of the scene (content: {"template": "X"} or
// "ObjectName"). Instantiating it copies whichever it holds.
struct PrefabRef {
    TemplateRef templ;
    ObjRef object;
    explicit operator bool() const { return templ.asset != nullptr || static_cast<bool>(object); }
    std::string name() const;
};

}  // namespace tb
