// How screens are composed, checked on the drawn picture (offscreen backend):
// About fills the screen under its logo on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/ApplicationMain.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

using Picture = std::shared_ptr<platform::display::BitmapData>;

constexpr int ABOUT = 126;

GameDriver::Options drawnAt(int scene, int language, std::uint32_t seed = 1) {
    GameDriver::Options options;
    options.backend = "offscreen";
    options.frameMs = 20;
    options.startScene = scene;
    options.seed = seed;
    options.attributes = {{"Langage", Value(language)}};
    return options;
}

Picture shownPicture() { return ApplicationMain::app->renderer()->readPixels(); }

void keepOnFailure(const Picture& shot, const std::string& name) {
    if (::testing::Test::HasFailure() && shot) shot->savePNG(name + ".actual.png");
}

// Pixels of the area that differ strongly from their right or lower
// neighbour: the edges of drawn things. A plain or gradient backdrop has none.
int edges(const platform::display::BitmapData& shot, int left, int top, int right, int bottom) {
    auto far = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
        return d > 60;
    };
    int n = 0;
    for (int y = top; y < bottom - 1; ++y)
        for (int x = left; x < right - 1; ++x) {
            const std::uint32_t p = shot.getPixel32(x, y);
            if (far(p, shot.getPixel32(x + 1, y)) || far(p, shot.getPixel32(x, y + 1))) ++n;
        }
    return n;
}

// About, its first caption up: each half of the screen under the logo holds
// something drawn (a picture on one side, the text on the other).
TEST(ScreenComposition, AboutFillsBothHalvesOfTheScreenUnderItsLogo) {
    for (int language : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(language));
        GameDriver game(drawnAt(ABOUT, language));
        game.runFor(2500);  // the logo has faded in, the first caption is up
        Picture shot = shownPicture();
        ASSERT_TRUE(shot);
        const int left = edges(*shot, 0, 170, 320, 420), right = edges(*shot, 320, 170, 640, 420);
        EXPECT_GT(left, 400) << "the left half under the logo is empty";
        EXPECT_GT(right, 400) << "the right half under the logo is empty";
        keepOnFailure(shot, "About-" + std::to_string(language));
    }
}

}  // namespace
}  // namespace velmora::testing
