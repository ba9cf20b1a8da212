#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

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

// The two ways SDL's software renderer draws for us: into a picture in memory, or a window's (a
// hidden one on SDL's dummy video driver, so tests need no display either).
struct SoftwareBackend {
    const char* name;
    bool window;
};
inline constexpr SoftwareBackend kSoftwareBackends[] = {{"offscreen", false}, {"window_software", true}};

// A test fixture drawing through one of those backends at a given size; device is null when it
// cannot be made.
class SoftwareBackendTest : public ::testing::TestWithParam<SoftwareBackend> {
protected:
    void make(int width, int height) {
        if (!GetParam().window) {
            device = makeOffscreenRenderDevice(width, height);
            return;
        }
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        videoStarted_ = true;
        window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        if (window_) device = makeWindowRenderDevice(window_, false, true);
    }
    void TearDown() override {
        device.reset();
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // One frame over `clear`, read back.
    Image frame(Color clear, const std::function<void()>& draw) {
        device->beginFrame(clear);
        draw();
        device->endFrame();
        Image out;
        EXPECT_TRUE(device->readPixels(out));
        return out;
    }

    std::unique_ptr<RenderDevice> device;

private:
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
};

inline std::string backendName(const ::testing::TestParamInfo<SoftwareBackend>& info) { return info.param.name; }

}  // namespace tb::test
