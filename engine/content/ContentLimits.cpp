/*
 * Decides whether a file may be read as content. It resolves links in both the content folder and
 * the file first, so the comparison is between real paths, and then checks the kind and size of
 * what the link leads to.
 */
#include "engine/content/ContentLimits.h"

#include <system_error>

namespace tb {

namespace fs = std::filesystem;

std::string contentFileProblem(const fs::path& contentRoot, const fs::path& file, std::uintmax_t maxBytes) {
    std::error_code ec;
    const fs::path root = fs::canonical(contentRoot, ec);
    if (ec) return "the content folder cannot be resolved: " + ec.message();
    const fs::path real = fs::canonical(file, ec);
    if (ec) return "cannot be resolved: " + ec.message();
    const fs::path inside = real.lexically_relative(root);
    // With a root of /c, /c/a.json gives "a.json" and /d/a.json gives "../d/a.json", whose first
    // part is "..". An empty result means no relative path exists between the two.
    if (inside.empty() || *inside.begin() == "..")
        return "leads outside the content folder (to " + real.string() + "), so it is not read";
    if (!fs::is_regular_file(real, ec)) return "is not a regular file";
    const std::uintmax_t size = fs::file_size(real, ec);
    if (ec) return "cannot be read: " + ec.message();
    if (size > maxBytes)
        return "is " + std::to_string(size >> 20) + " MB, more than the " + std::to_string(maxBytes >> 20) +
               " MB a content file may have";
    return {};
}

}  // namespace tb
