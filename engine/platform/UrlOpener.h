#pragma once

#include <functional>
#include <string>

namespace tb {

// Opens an address with the system (a browser, or a phone's store app). One seam, so that tests and
// automated runs never open a browser: they put their own opener in.
using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;

// True when the system took the address; otherwise false and why.
bool openUrl(const std::string& url, std::string& error);
// Replaces the opener for the rest of the run; an empty one puts SDL's back.
void setUrlOpener(UrlOpener opener);

}  // namespace tb
