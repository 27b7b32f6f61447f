// How screens are composed, checked on the drawn picture (offscreen backend):
// About fills the screen under its logo on both sides, and the veil of a won
// board dims the pieces beside the board (the red token counter and the
// virus name) as it dims the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/SceneLayerFade.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

using Picture = std::shared_ptr<platform::display::BitmapData>;

constexpr int ABOUT = 126, INFECTED_BOARD = 146;
constexpr int RED_COUNTER = 688, INFECTION_LABEL = 586, TEXT = 537;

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

// Plays the board from memory to its end, pairs only.
bool winFromMemory(GameDriver& game, Memory& memory) {
    for (int turns = 0; turns < 200 && !ended(game); ++turns) {
        std::vector<Actor*> cards;
        for (Actor* c : cardsOnBoard())
            if (cardStatus(c) == FACE_DOWN && !game::flag(game::getValue(c, "Card_Infection", "_Infected")))
                cards.push_back(c);
        Actor* first = nullptr;
        Actor* second = nullptr;
        for (Actor* a : cards)
            for (Actor* b : cards)
                if (!first && a != b && memory.of(a) != -1 && memory.of(a) == memory.of(b)) first = a, second = b;
        if (!first) break;
        turn(game, first, &memory);
        turn(game, second, &memory);
    }
    return game.shoutCount("_customEvent_Victory") == 1;
}

// The box the actor covers on the screen: its text's for a text actor.
struct Box {
    double left, top, right, bottom;
    bool beside(const Box& o) const { return left > o.left && top < o.bottom && bottom > o.top; }
};

Box boxOf(const Actor* a) {
    double width = a->getWidth(), height = a->getHeight();
    if (a->label) {
        width = a->label->layoutWidth() / Engine::SCALE;
        height = a->label->layoutHeight() / Engine::SCALE;
    }
    return {a->getX(), a->getY(), a->getX() + width, a->getY() + height};
}

// The brightest pixel of the actor's box (red + green + blue): a text or an
// icon drawn bright stays so however dark its backdrop turns.
int brightest(const platform::display::BitmapData& shot, const Actor* a) {
    int most = 0;
    const Box box = boxOf(a);
    const int left = std::max(0, int(box.left)), top = std::max(0, int(box.top));
    const int right = std::min(640, int(box.right)), bottom = std::min(480, int(box.bottom));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = shot.getPixel32(x, y);
            most = std::max(most, int(((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)));
        }
    return most;
}

// A board with an infection won after a red token was earned: once the veil
// is down, the red token counter with its count and the infection label with
// the virus name are as dark as the board under it, drawn once with the veil
// and once without it.
TEST(ScreenComposition, TheVeilOfAWonBoardDimsTheRedCounterAndTheVirusName) {
    GameDriver::Options options = drawnAt(INFECTED_BOARD, 0, 2);
    options.frameMs = 50;  // fewer pictures drawn on the way: only the last two are looked at
    GameDriver game(options);
    Memory memory;
    ASSERT_TRUE(watchTheShow(game, memory));
    ASSERT_TRUE(winFromMemory(game, memory));
    game.runFor(2500);  // the veil is down, the red tokens have flown to the gauge
    Picture veiled = shownPicture();
    ASSERT_TRUE(game::SceneLayerFade("ScreenComposition").fade("black", 0, 0));
    game.step();
    Picture clear = shownPicture();
    ASSERT_TRUE(veiled && clear);

    Actor* counter = game.actorOfType(RED_COUNTER);
    Actor* label = game.actorOfType(INFECTION_LABEL);
    ASSERT_TRUE(counter && label);
    ASSERT_TRUE(counter->drawsImage()) << "the counter shows once it has held a red token";
    Actor* count = nullptr;
    Actor* name = nullptr;
    for (Actor* text : game.actorsOfType(TEXT)) {
        if (boxOf(text).beside(boxOf(counter))) count = text;
        if (boxOf(text).beside(boxOf(label))) name = text;
    }
    ASSERT_TRUE(count && name);
    for (auto [what, a] : {std::pair{"red counter", counter}, std::pair{"red token count", count},
                           std::pair{"infection label", label}, std::pair{"virus name", name}}) {
        SCOPED_TRACE(what);
        const int bright = brightest(*clear, a), dim = brightest(*veiled, a);
        EXPECT_GT(bright, 300) << "drawn";
        EXPECT_LT(dim, bright / 2) << "dimmed by the veil";
    }
    keepOnFailure(veiled, "VeilOfAWonBoard");
}

}  // namespace
}  // namespace velmora::testing
