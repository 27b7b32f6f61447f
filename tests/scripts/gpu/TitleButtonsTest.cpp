// The title's navigation buttons at rest, on the drawn picture (offscreen
// backend): they are dimmed until the pointer comes over them, but each keeps
// a colour of its own, as vivid as the others, so that none reads as a greyed,
// disabled button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "models/scene/LayerStack.h"
#include "platform/Window.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int NEW_GAME_BUTTON = 108, LEVELS_BUTTON = 120, QUOTES_BUTTON = 114;

struct Colour {
    double r = 0, g = 0, b = 0;
    double chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
    double brightest() const { return std::max({r, g, b}); }
};

// The mean colour of the button's disc at its bottom, between the picture in
// its middle and its rim (the highlight lies in the upper half).
Colour discColour(const platform::display::BitmapData& picture, const Actor& button) {
    const double cx = button.getXCenter(), cy = button.getYCenter();
    const double radius = button.getWidth() * button.realScaleX / 2;
    Colour sum;
    int n = 0;
    for (int degrees = 75; degrees <= 105; degrees += 5)
        for (double part : {0.64, 0.70, 0.76, 0.82}) {
            const double t = degrees * M_PI / 180;
            const std::uint32_t p = picture.getPixel(int(cx + part * radius * std::cos(t)), int(cy + part * radius * std::sin(t)));
            sum.r += (p >> 16) & 0xff;
            sum.g += (p >> 8) & 0xff;
            sum.b += p & 0xff;
            ++n;
        }
    return {sum.r / n, sum.g / n, sum.b / n};
}

TEST(TitleButtonsTest, EveryButtonAtRestKeepsAVividColour) {
    for (int language : {0, 1}) {
        GameDriver::Options options;
        options.backend = "offscreen";
        options.frameMs = 20;
        options.startScene = TITLE;
        options.attributes = {{"Langage", Value(language)}};
        GameDriver game(options);
        game.moveTo(600, 40);  // away from the buttons
        game.runFor(1500);     // past the title's fade-in
        auto picture = ApplicationMain::app->renderer()->readPixels();
        ASSERT_TRUE(picture);
        for (int type : {NEW_GAME_BUTTON, LEVELS_BUTTON, QUOTES_BUTTON}) {
            SCOPED_TRACE("button " + std::to_string(type) + (language ? " in French" : " in English"));
            Actor* button = game.actorOfType(type);
            ASSERT_NE(button, nullptr);
            EXPECT_NEAR(button->alpha(), 1.0, 1e-6) << "dimmed at rest, but never see-through";
            const Colour disc = discColour(*picture, *button);
            // Lit, a button's colour spans well over half the range; dimmed
            // over the night city it must keep most of that, or it reads grey.
            EXPECT_GE(disc.chroma(), 95) << "a greyed colour: " << disc.r << ", " << disc.g << ", " << disc.b;
            EXPECT_GE(disc.brightest(), 120) << "a dull colour: " << disc.r << ", " << disc.g << ", " << disc.b;
        }
    }
}

// A button at rest is dim, never see-through: with everything behind the
// buttons hidden, every button's disc keeps its colour to the level.
TEST(TitleButtonsTest, NoButtonLetsTheSceneBehindShowThrough) {
    GameDriver::Options options;
    options.backend = "offscreen";
    options.frameMs = 20;
    options.startScene = TITLE;
    GameDriver game(options);
    game.moveTo(600, 40);
    game.runFor(1500);
    platform::Application& app = *ApplicationMain::app;
    platform::Window& window = *app.window();
    auto draw = [&] {
        app.renderer()->render(window.stage(), window.width(), window.height());
        return app.renderer()->readPixels();
    };
    auto over = draw();
    ASSERT_TRUE(over);
    std::vector<const ActorLayer*> buttonLayers;
    for (int type : {NEW_GAME_BUTTON, LEVELS_BUTTON, QUOTES_BUTTON})
        if (Actor* b = game.actorOfType(type)) buttonLayers.push_back(b->getLayer());
    for (auto& [id, layer] : Engine::engine->layers.layers) {
        auto* actorLayer = dynamic_cast<Layer*>(layer.get());
        const bool holdsAButton = actorLayer && std::find(buttonLayers.begin(), buttonLayers.end(),
                                                          static_cast<const ActorLayer*>(actorLayer)) != buttonLayers.end();
        if (!holdsAButton) layer->setAlpha(0);
    }
    auto alone = draw();
    ASSERT_TRUE(alone);
    for (int type : {NEW_GAME_BUTTON, LEVELS_BUTTON, QUOTES_BUTTON}) {
        SCOPED_TRACE("button " + std::to_string(type));
        Actor* button = game.actorOfType(type);
        ASSERT_NE(button, nullptr);
        const Colour a = discColour(*over, *button), b = discColour(*alone, *button);
        EXPECT_NEAR(a.r, b.r, 1.5);
        EXPECT_NEAR(a.g, b.g, 1.5);
        EXPECT_NEAR(a.b, b.b, 1.5);
    }
}

}  // namespace
}  // namespace velmora::testing
