#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace tb {

struct TemplateAsset;

// What field readers may ask of whoever is loading: the scene loader, a template copy, the
// automation protocol's "set", or the content validator (which only records problems).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Object references resolve once every object of the load exists.
    virtual void deferObject(std::string nameOrPath, std::function<void(ObjRef)> assign) = 0;
    virtual const TemplateAsset* findTemplate(std::string_view name) = 0;
    virtual bool hasSprite(std::string_view name) = 0;
    virtual bool hasSound(std::string_view name) = 0;
};

}  // namespace tb
