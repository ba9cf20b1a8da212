#pragma once

#include <string>
#include <string_view>

namespace tb {

// Writes `bytes` to `path` whole or not at all: into a new file beside it, every write checked,
// then renamed over it. A path that names anything but a regular file (a device, a pipe, a folder,
// a link) is refused, and so is one whose folder cannot hold the new file. On failure the old file
// is as it was, nothing is left behind, and `error` says why, naming the path.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace tb
