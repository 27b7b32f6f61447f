// The frames of a board played as a player plays it, drawn by the renderer
// on the offscreen backend with its overdraw culling and without: the very
// same pixels (smoothed cards, tokens and panels piled up at fractional
// places and scales, cut by the window's edge and by the tile layers' clips).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ApplicationMain.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "scripts/board/BoardPlayer.h"
#include "support/GameDriver.h"
#include "support/PixelTest.h"

namespace velmora::testing {
namespace {

// Draws the running game's stage with culling and without, every `every`
// frames, and counts the frames that differ in any channel of any pixel.
class CullingWatch {
public:
    explicit CullingWatch(int every) : every_(every) {}

    void operator()() {
        if (frame_++ % every_ != 0) return;
        platform::Application& app = *ApplicationMain::app;
        platform::display::Renderer& renderer = *app.renderer();
        platform::Window& window = *app.window();
        renderer.setOverdrawCulling(true);
        renderer.render(window.stage(), window.width(), window.height());
        auto culled = renderer.readPixels();
        renderer.setOverdrawCulling(false);
        renderer.render(window.stage(), window.width(), window.height());
        auto whole = renderer.readPixels();
        renderer.setOverdrawCulling(true);
        ASSERT_TRUE(culled && whole);
        ++checked;
        if (culled->getPixels(culled->rect()) == whole->getPixels(whole->rect())) return;
        int off = 0;
        std::string first;
        for (int y = 0; y < whole->height(); ++y)
            for (int x = 0; x < whole->width(); ++x) {
                const std::uint32_t p = culled->getPixel32(x, y), q = whole->getPixel32(x, y);
                if (p != q && off++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + PixelTest::hex(p) +
                            " instead of " + PixelTest::hex(q);
            }
        // The first differing frame is kept in the build folder, never where the test was started.
        const std::string kept = std::string(TOVAKI_RUN_DIR) + "/BoardFrames.culled.png";
        if (differing++ == 0) culled->savePNG(kept);
        if (differing <= 5)
            ADD_FAILURE() << "frame " << frame_ - 1 << ": " << off << " pixels differ, first " << first
                          << (differing == 1 ? " (culled frame: " + kept + ")" : std::string());
    }

    int checked = 0;    // frames compared
    int differing = 0;  // of which some pixel differs

private:
    int every_;
    int frame_ = 0;
};

GameDriver::Options culledBoard(int scene, std::uint32_t seed) {
    GameDriver::Options options = withHelpSeen({});
    options.backend = "offscreen";
    options.frameMs = 20;
    options.seed = seed;
    options.startScene = scene;
    return options;
}

TEST(BoardFrames, CullingChangesNoPixelOfABoardInPlay) {
    // A board with infection and tokens: the deal, the show, and cards
    // turning over missed pairs while the infection spreads.
    GameDriver game(culledBoard(146, 7));
    CullingWatch watch(4);
    game.onFrame(std::ref(watch));
    auto playable = [](Actor* card) {
        return cardStatus(card) == FACE_DOWN && !game::flag(game::getValue(card, "Card_Infection", "_Infected"));
    };
    Memory memory;
    ASSERT_TRUE(watchTheShow(game, memory));
    for (int turns = 0; turns < 3 && !ended(game); ++turns) {
        Actor* first = nullptr;
        Actor* second = nullptr;
        for (Actor* a : cardsOnBoard())
            for (Actor* b : cardsOnBoard())
                if (!first && a != b && playable(a) && playable(b) && memory.of(a) != -1 && memory.of(b) != -1 &&
                    memory.of(a) != memory.of(b))
                    first = a, second = b;
        if (!first) break;
        turn(game, first, &memory);
        turn(game, second, &memory);
    }
    game.onFrame({});
    EXPECT_GT(watch.checked, 20);
    EXPECT_EQ(watch.differing, 0) << "of " << watch.checked << " frames compared";
}

}  // namespace
}  // namespace velmora::testing
