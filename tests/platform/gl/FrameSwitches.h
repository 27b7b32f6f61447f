#pragma once
// Frames that switch from going straight into a window's framebuffer
// (bottom-up) to going through the renderer's frame texture (top row
// first): each way a caller brings that switch, run after a frame into the
// window and compared with it pixel for pixel. Shared by the test on a real
// window and the one on an offscreen surface of its own.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"

namespace velmora::testing::switches {

using namespace platform::display;

constexpr int kW = 160, kH = 120;

// The bound window framebuffer (w x h) as 0xRRGGBB, top row first.
inline std::vector<std::uint32_t> windowPixels(int w = kW, int h = kH) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
            out[static_cast<std::size_t>(y) * w + x] = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    return out;
}

inline std::vector<std::uint32_t> imagePixels(const BitmapData& img) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.push_back(img.getPixel32(x, y) & 0xFFFFFF);
    return out;
}

// A 40 x 30 image whose texels all differ (x and y in red and green, the
// image's own number in blue), its corner texel clear (so that culling
// takes part): a texel taken from the wrong row shows.
inline std::shared_ptr<BitmapData> coded(std::uint32_t id) {
    auto img = std::make_shared<BitmapData>(40, 30, true, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 6 + 10) << 16 |
                                      static_cast<std::uint32_t>(y * 8 + 10) << 8 | id);
    img->setPixel32(0, 0, 0);
    return img;
}

// Two images at (10, 20) and (90, 60) of a kW x kH stage.
inline void twoImages(Stage& stage, bool smooth) {
    static const auto a = coded(0x40), b = coded(0xC0);
    stage.removeChildren();
    auto first = std::make_shared<Bitmap>(a, PixelSnapping::AUTO, smooth);
    first->setX(10);
    first->setY(20);
    auto second = std::make_shared<Bitmap>(b, PixelSnapping::AUTO, smooth);
    second->setX(90);
    second->setY(60);
    stage.addChild(first);
    stage.addChild(second);
}

// What makes a frame go through the frame texture after frames into the window.
enum class Switch { PASS_ENABLED, FRAME_READABLE, READ_PIXELS, SCREENSHOT };
inline const Switch kSwitches[] = {Switch::PASS_ENABLED, Switch::FRAME_READABLE, Switch::READ_PIXELS,
                                   Switch::SCREENSHOT};
inline const char* name(Switch s) {
    switch (s) {
        case Switch::PASS_ENABLED: return "a pass enabled (custom drawing expected)";
        case Switch::FRAME_READABLE: return "the frame made readable";
        case Switch::READ_PIXELS: return "readPixels()";
        case Switch::SCREENSHOT: return "saveScreenshot()";
    }
    return "?";
}

inline int differences(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want) {
    if (got.size() != want.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < got.size(); ++i) n += got[i] != want[i];
    return n;
}

// A frame straight into the window (framebuffer 0, bound and complete),
// then the switch: the pixels of the picture the switch gives (the window
// after the next frame, or the image read) that differ from the window's
// first frame, and those of the window's first frame that differ from a
// frame drawn after the switch (-1: no picture).
struct SwitchResult {
    int first = 0;
    int later = 0;
};
inline SwitchResult afterWindowFrames(Renderer& renderer, Stage& stage, Switch s,
                                      const std::function<void()>& makeCurrent) {
    SwitchResult out;
    auto frame = [&] {
        makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.render(stage, kW, kH);
        return windowPixels();
    };
    renderer.setFrameReadable(false);
    frame();
    const auto shown = frame();
    std::vector<std::uint32_t> got;
    switch (s) {
        case Switch::PASS_ENABLED:
            renderer.expectCustomDrawing();
            got = frame();
            break;
        case Switch::FRAME_READABLE:
            renderer.setFrameReadable(true);
            got = frame();
            break;
        case Switch::READ_PIXELS: {
            makeCurrent();
            auto img = renderer.readPixels();
            if (!img) return {-1, -1};
            got = imagePixels(*img);
            break;
        }
        case Switch::SCREENSHOT: {
            makeCurrent();
            const std::string path = "switch-screenshot-" + std::to_string(getpid()) + ".png";
            if (!renderer.saveScreenshot(path)) return {-1, -1};
            auto img = BitmapData::loadPNG(path);
            std::remove(path.c_str());
            if (!img) return {-1, -1};
            got = imagePixels(*img);
            break;
        }
    }
    out.first = differences(got, shown);
    renderer.setFrameReadable(true);
    out.later = differences(frame(), shown);
    renderer.setFrameReadable(false);
    return out;
}

}  // namespace velmora::testing::switches
