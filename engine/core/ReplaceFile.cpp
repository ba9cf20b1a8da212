/*
 * Writes a file's new contents to a temporary file in the same folder, flushes it, and renames it
 * over the target, so the path holds either the old bytes or all the new ones. The folder is
 * shared because rename works only within one file system.
 */
#include "engine/core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tb {

namespace {

std::string why(int err) { return std::strerror(err); }

// A write may take fewer bytes than asked, so the rest is tried again. On failure errno tells the
// caller why.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (target.filename().empty() || target.filename() == "." || target.filename() == "..") {
        error = "\"" + path + "\" is not a file name";
        return false;
    }
    std::error_code ec;
    // Looks at a link itself, not at what it points to, so links are refused below.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = "\"" + path + "\": " + ec.message();
        return false;
    }
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        error = "\"" + path + "\" is not a regular file";
        return false;
    }
    static std::atomic<unsigned> serial{0};
    // Process id and counter keep concurrent writers apart, as in ".a.txt.tmp-4210-0".
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(serial++));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot write beside \"" + path + "\": " + why(errno);
        return false;
    }
    // fsync reports the write errors some file systems hold back until then.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved now, because close and unlink may overwrite errno.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = "cannot write \"" + path + "\": " + why(err);
    }
    return ok;
}

}  // namespace tb
