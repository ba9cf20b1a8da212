/*
 * Passes addresses to one replaceable function, held as a static in opener() and starting as
 * SDL's.
 */
#include "engine/platform/UrlOpener.h"

#include <SDL.h>

namespace tb {

namespace {

bool sdlOpenUrl(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

UrlOpener& opener() {
    static UrlOpener current = sdlOpenUrl;
    return current;
}

}  // namespace

bool openUrl(const std::string& url, std::string& error) { return opener()(url, error); }

// Calling an empty std::function throws, so none is ever stored.
void setUrlOpener(UrlOpener o) { opener() = o ? std::move(o) : UrlOpener(sdlOpenUrl); }

}  // namespace tb
