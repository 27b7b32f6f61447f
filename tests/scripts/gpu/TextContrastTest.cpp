// What the player reads, checked on the drawn picture (offscreen backend):
// the captions of the boards' intros and of the cinematics stand out from
// whatever is drawn behind them, and the news boards' flickering television
// layer lights nothing behind the board's panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/scene/LayerStack.h"
#include "models/scene/RegularLayer.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int CAPTION = 219;

GameDriver::Options drawn(int scene, int language) {
    GameDriver::Options options;
    options.backend = "offscreen";
    options.frameMs = 20;
    options.startScene = scene;
    options.attributes = {{"Langage", Value(language)}};
    return options;
}

std::shared_ptr<platform::display::BitmapData> picture() { return ApplicationMain::app->renderer()->readPixels(); }

// The relative luminance of a pixel (sRGB).
double luminance(std::uint32_t argb) {
    auto channel = [](std::uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((argb >> 16) & 0xff) + 0.7152 * channel((argb >> 8) & 0xff) + 0.0722 * channel(argb & 0xff);
}

double difference(std::uint32_t a, std::uint32_t b) {
    double d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
    return d;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// The contrast ratio between a caption's letters and what lies behind them:
// the picture is drawn with and without the caption; its letters are the
// pixels that differ. The letters' colour is their brightest tenth, the
// background the brightest twentieth behind them (light captions: the worst
// places). Below 3 the text is hard to read.
double captionContrast(GameDriver& game, Actor& caption) {
    const Label& label = *caption.label;
    const int left = int(caption.getX()), top = int(caption.getY());
    const int right = left + label.getFieldWidth(), bottom = top + label.layoutHeight();
    auto with = picture();
    caption.fadeTo(0, 0);
    game.step();
    auto without = picture();
    EXPECT_TRUE(with && without);
    if (!with || !without) return 0;
    std::vector<double> letters, behind;
    for (int y = std::max(0, top); y < std::min(bottom, with->height()); ++y)
        for (int x = std::max(0, left); x < std::min(right, with->width()); ++x) {
            const std::uint32_t a = with->getPixel32(x, y), b = without->getPixel32(x, y);
            if (difference(a, b) < 90) continue;
            letters.push_back(luminance(a));
            behind.push_back(luminance(b));
        }
    EXPECT_GT(letters.size(), 100u) << "the caption draws almost nothing";
    if (letters.empty()) return 0;
    const double text = percentile(letters, 0.9), back = percentile(behind, 0.95);
    return (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
}

TEST(TextContrast, BoardAndCinematicCaptionsStandOutFromTheirBackground) {
    // The first and the last board (whose intro closes the campaign), the intro
    // cinematic and the doctor scene.
    for (int scene : {140, 176, 2, 124})
        for (int language : {0, 1}) {
            SCOPED_TRACE("scene " + std::to_string(scene) + (language ? ", French" : ", English"));
            GameDriver game(drawn(scene, language));
            game.runFor(1500);
            Actor* caption = game.actorOfType(CAPTION);
            ASSERT_TRUE(caption && caption->label);
            ASSERT_FALSE(caption->label->get_text().empty());
            EXPECT_GE(captionContrast(game, *caption), 3.0) << caption->label->get_text();
        }
}

// The campaign's ending: after the doctor's last caption, its lines stand out
// from the room, from the city fading in over it, and from the whole city with
// its lit windows, in both languages.
TEST(TextContrast, TheEndingsLinesStandOutFromTheRoomAndTheCity) {
    constexpr int DOCTOR_SCENE = 124, OK_BUTTON = 101;
    for (int language : {0, 1}) {
        GameDriver game(drawn(DOCTOR_SCENE, language));
        game.runFor(300);
        for (int ok = 0; ok < 3; ++ok) {
            ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
            game.runFor(500);
        }
        const int end = game.nowMs();
        for (int ms : {6000, 15000, 19000, 24000}) {
            game.runFor(end + ms - game.nowMs());
            SCOPED_TRACE(std::to_string(ms) + " ms after the last caption" + (language ? ", French" : ", English"));
            Actor* caption = game.actorOfType(CAPTION);
            ASSERT_TRUE(caption && caption->label);
            ASSERT_NEAR(caption->alpha(), 1, 0.01);
            EXPECT_GE(captionContrast(game, *caption), 3.0) << caption->label->get_text();
            caption->fadeTo(1, 0);
            game.step();
        }
    }
}

// News boards make their "backTele" layer flicker: whatever it draws must stay
// clear of the board's panel (the cards and the panel's inside).
TEST(TextContrast, TheNewsBoardsFlickerLightsNothingBehindThePanel) {
    constexpr int NEWS_BOARD = 142;
    constexpr int PANEL_RIGHT = 483, PANEL_TOP = 64;
    GameDriver game(drawn(NEWS_BOARD, 0));
    game.runFor(300);
    RegularLayer* tele = Script::engine->layers.getLayerByName("backTele", false);
    ASSERT_NE(tele, nullptr);
    auto look = [&](double alpha) {
        Script::fadeTileLayerTo(tele, alpha, 0);
        game.step();
        return picture();
    };
    auto off = look(0), on = look(1);
    ASSERT_TRUE(off && on);
    int behindPanel = 0, elsewhere = 0;
    for (int y = 0; y < off->height(); ++y)
        for (int x = 0; x < off->width(); ++x) {
            if (difference(off->getPixel32(x, y), on->getPixel32(x, y)) < 30) continue;
            (x < PANEL_RIGHT && y >= PANEL_TOP ? behindPanel : elsewhere)++;
        }
    EXPECT_EQ(behindPanel, 0) << "the flickering layer shows behind the cards";
    EXPECT_LT(elsewhere, 640 * 480 / 50) << "the flickering layer covers much of the screen";
}

}  // namespace
}  // namespace velmora::testing
