#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/Image.h"

namespace tb::test {

// A fresh folder under the system temp directory, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("tb_render_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string contentDir() { return TB_SOURCE_CONTENT_DIR; }

inline int countPixels(const Image& image, const std::function<bool(const uint8_t*)>& match) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// Channels within tolerance of the expected 0..255 values.
inline ::testing::AssertionResult pixelNear(const Image& image, int x, int y, std::array<int, 4> expected,
                                            int tolerance = 3) {
    const uint8_t* p = image.pixel(x, y);
    for (int i = 0; i < 4; ++i) {
        if (std::abs(p[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is [" << int(p[0]) << ", " << int(p[1]) << ", "
                   << int(p[2]) << ", " << int(p[3]) << "], expected [" << expected[0] << ", " << expected[1]
                   << ", " << expected[2] << ", " << expected[3] << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tb::test
