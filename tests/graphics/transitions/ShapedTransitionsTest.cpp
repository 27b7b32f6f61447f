// The shaped transitions on the headless engine: what each effect draws,
// read from its shape's recorded drawing commands; degenerate arguments;
// each effect as the leave and the enter effect of a scene change; the
// by-name records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <typeinfo>
#include <string>
#include <variant>
#include <vector>

#include "engine/Engine.h"
#include "graphics/transitions/BlindsTransition.h"
#include "graphics/transitions/BubblesTransition.h"
#include "graphics/transitions/CircleTransition.h"
#include "graphics/transitions/PixelizeTransition.h"
#include "graphics/transitions/RectangleTransition.h"
#include "graphics/transitions/SlideTransition.h"
#include "graphics/transitions/TransitionClasses.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "support/EngineHarness.h"
#include "utils/ClassRegistry.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using platform::display::Graphics;
using testing::EngineHarness;

using Commands = std::vector<Graphics::Command>;

// Gathers the recorded commands of one type, in recording order. The results are copies, so a test
// can keep them while a later draw changes the shape's own list.
template <class C>
std::vector<C> all(const Commands& commands) {
    std::vector<C> out;
    for (const auto& c : commands)
        if (auto* x = std::get_if<C>(&c)) out.push_back(*x);
    return out;
}

// Gives false both for a command that begins no fill and for a fill of plain colour, so it can
// serve as a predicate over a whole command list.
bool isBitmapFill(const Graphics::Command& c) {
    auto* f = std::get_if<Graphics::BeginFill>(&c);
    return f && std::holds_alternative<platform::display::BitmapFill>(f->fill);
}

// The command must begin a solid fill: std::get throws std::bad_variant_access on anything else,
// which fails the test. The colour comes without its alpha byte, so an effect made with 0xFF00FF00
// is compared with 0x00FF00.
std::uint32_t solidColour(const Graphics::Command& c) {
    return std::get<platform::display::SolidFill>(std::get<Graphics::BeginFill>(c).fill).color;
}

// A fixture whose engine runs one fixed step per 10 ms frame from the first
// frame on (the accumulator is primed to 9 ms).
class ShapedTransitionsTest : public ::testing::Test {
protected:
    // With 9 ms waiting, a 10 ms frame makes 19: one 10 ms step runs and 9 ms wait again, so the
    // count of frames equals the count of steps.
    void SetUp() override { h.frame(9); }
    // Advances `ms` of engine steps; the tweens move, the engine draws nothing of ours.
    void steps(int ms) {
        // A length that is no multiple of 10 is rounded up: steps(50) runs five frames, steps(15)
        // would run two.
        for (int t = 0; t < ms; t += 10) h.frame(10);
    }
    // Counts trace lines that contain the text, not occurrences of it. A partial message is
    // enough, which lets the callers leave out the numbers in front of "bubbles; using 1024".
    int traced(const std::string& text) const {
        return static_cast<int>(std::count_if(h.trace.lines.begin(), h.trace.lines.end(),
                                              [&](const auto& l) { return l.text.find(text) != std::string::npos; }));
    }
    Engine& e() { return h.engine(); }

    // GoogleTest builds a new fixture for each test, so the trace lines counted by traced() come
    // from the running test alone.
    EngineHarness h;
};

// Ten blinds divide the 640 pixels into slots of 64. The effect lasts 200 ms, so after 100 ms each
// strip is 32 wide; "out" and "in" differ in the slot edge the strip clings to and in whether it
// widens or narrows.
TEST_F(ShapedTransitionsTest, BlindsOutGrowStripsLeftAndInShrinksThemRight) {
    BlindsTransition out("out", 0.2, 10, 0xFF00FF00);
    out.start();
    EXPECT_EQ(out.rect->parent(), e().transitionLayer.get());
    steps(100);
    // No target is passed because the strips are recorded in the effect's own shape, which is
    // where the commands are read from below.
    out.draw(nullptr);
    const Commands& commands = out.rect->graphics().commands();
    // Ten of the twelve commands are rectangles and the first begins the fill, so the strips share
    // one fill instead of starting their own.
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_EQ(solidColour(commands.front()), 0x00FF00u);
    auto rects = all<Graphics::DrawRect>(commands);
    ASSERT_EQ(rects.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // Strip i keeps its left edge on the slot's left edge, 64 * i, while its width grows from
        // there.
        EXPECT_DOUBLE_EQ(rects[i].x, 64.0 * i) << i;
        EXPECT_DOUBLE_EQ(rects[i].w, 32) << i;
        EXPECT_DOUBLE_EQ(rects[i].y, 0);
        EXPECT_DOUBLE_EQ(rects[i].h, 480);
    }

    // Made without a colour; the checks here are about geometry alone.
    BlindsTransition in("in", 0.2, 10);
    in.start();
    in.draw(nullptr);  // time 0: the slots are full, the screen covered
    rects = all<Graphics::DrawRect>(in.rect->graphics().commands());
    ASSERT_EQ(rects.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(rects[i].x, 64.0 * i);
        EXPECT_DOUBLE_EQ(rects[i].w, 64);
    }
    steps(100);
    in.draw(nullptr);
    rects = all<Graphics::DrawRect>(in.rect->graphics().commands());
    // Slot 3 spans 192 to 256. At half time the strip is 32 wide and starts at 224, so it still
    // ends at 256.
    EXPECT_DOUBLE_EQ(rects[3].x, 3 * 64 + 32);  // flush with the slot's right edge
    EXPECT_DOUBLE_EQ(rects[3].w, 32);
    // Together with the earlier 100 ms this reaches the full 200 ms.
    steps(100);
    EXPECT_TRUE(in.isComplete());
    // A finished effect can still be drawn; its strips have closed to width 0 and cover nothing.
    in.draw(nullptr);
    for (const auto& r : all<Graphics::DrawRect>(in.rect->graphics().commands())) EXPECT_DOUBLE_EQ(r.w, 0);
}

// The default request of 50 bubbles gives 48, since the grid has whole rows and columns: 640 / 80
// = 8 columns and 480 / 80 = 6 rows.
TEST_F(ShapedTransitionsTest, FiftyBubblesAreASixByEightGridOfEightyPixelCells) {
    BubblesTransition out("out", 0.2);
    out.start();
    EXPECT_EQ(out.rows(), 6);
    EXPECT_EQ(out.columns(), 8);
    ASSERT_EQ(out.bubblePositions.size(), 48u);
    // The diagonal of an 80 by 80 cell is about 113.14, rounded up to 114. A disc of that radius
    // covers its whole cell wherever in the cell its centre lies, so the finished discs leave no
    // gaps.
    EXPECT_EQ(out.endRadius, 114);
    // The positions are stored row by row: index 13 is row 1, column 5, so its x lies in 400 to
    // 480 and its y in 80 to 160. Only the range is checked, both ends included.
    for (int i = 0; i < 48; ++i) {
        const auto& p = out.bubblePositions[i];
        const int row = i / 8, col = i % 8;
        EXPECT_GE(p.x, col * 80) << i;  // no offset: the grid is the screen
        EXPECT_LE(p.x, col * 80 + 80) << i;
        EXPECT_GE(p.y, row * 80) << i;
        EXPECT_LE(p.y, row * 80 + 80) << i;
        // Centres lie on whole pixels: a fraction would be lost in the cast and make the two sides
        // differ.
        EXPECT_EQ(p.x, static_cast<int>(p.x));
    }
    steps(100);
    out.draw(nullptr);
    auto circles = all<Graphics::DrawEllipse>(out.rect->graphics().commands());
    ASSERT_EQ(circles.size(), 48u);
    // The radius at half time is 57, so the ellipse is 114 wide. Its x is the left edge of the
    // bounding box, hence the centre minus 57.
    EXPECT_DOUBLE_EQ(circles[0].w, 114);  // half the end radius, as a diameter
    EXPECT_DOUBLE_EQ(circles[0].x, out.bubblePositions[0].x - 57);

    // "in": a cover of colour, then the scene through each disc.
    BubblesTransition in("in", 0.2, 50, 0xFF123456);
    in.start();
    in.draw(nullptr);
    const Commands& commands = in.rect->graphics().commands();
    EXPECT_EQ(solidColour(commands[0]), 0x123456u);
    // Each of the 48 discs begins its own bitmap fill, even at time 0 when the discs have not
    // grown yet.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), isBitmapFill), 48);
}

// The full radius is the distance from the centre of the screen to a corner: the root of 320² +
// 240² is 400. "in" grows to it and "out" shrinks from it; both ends are fixed at construction,
// before start.
TEST_F(ShapedTransitionsTest, CircleOpensFromTheCentreToTheCorners) {
    EXPECT_EQ(CircleTransition::fullRadius(), 400);
    CircleTransition in("in", 0.2, 0xFFFF0000);
    EXPECT_EQ(in.beginRadius, 0);
    EXPECT_EQ(in.endRadius, 400);
    CircleTransition out("out", 0.2);
    EXPECT_EQ(out.beginRadius, 400);
    EXPECT_EQ(out.endRadius, 0);

    in.start();
    steps(100);
    in.draw(nullptr);
    const Commands& commands = in.s->graphics().commands();
    // The order matters: the cover comes first and the disc is painted on top of it. With the two
    // swapped, the cover would hide the scene.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(solidColour(commands[0]), 0xFF0000u);
    auto cover = std::get<Graphics::DrawRect>(commands[1]);
    EXPECT_DOUBLE_EQ(cover.w, 640);
    EXPECT_DOUBLE_EQ(cover.h, 480);
    ASSERT_TRUE(isBitmapFill(commands[3]));
    // The disc must be filled with the very bitmap the effect holds, not with an equal copy.
    EXPECT_EQ(std::get<platform::display::BitmapFill>(std::get<Graphics::BeginFill>(commands[3]).fill).bitmap,
              in.circleImg);
    auto circle = std::get<Graphics::DrawEllipse>(commands[4]);
    // At half time the radius is 200, so the bounding box starts at 120, 40 and is 400 wide.
    EXPECT_DOUBLE_EQ(circle.x, 320 - 200);
    EXPECT_DOUBLE_EQ(circle.y, 240 - 200);
    EXPECT_DOUBLE_EQ(circle.w, 400);

    // At scale 2 the screen is twice as many drawing pixels.
    Engine::SCALE = 2;
    // Now the half sides are 640 and 480, and the root of their squares is 800. The radius follows
    // the scale at the time of the call; the effects made above are not consulted.
    EXPECT_EQ(CircleTransition::fullRadius(), 800);
}

// The window shrinks in both directions by the same factor and stays centred. At one half it is
// 320 by 240, which leaves (640 - 320) / 2 = 160 at the sides and (480 - 240) / 2 = 120 above and
// below.
TEST_F(ShapedTransitionsTest, RectangleAtHalfTimeIsAHalfSizeWindowInTheMiddle) {
    RectangleTransition in("in", 0.2, 0xFF0000FF);
    in.start();
    steps(100);
    in.draw(nullptr);
    auto rects = all<Graphics::DrawRect>(in.rect->graphics().commands());
    // First the cover, then the window with the scene. The indices below rely on this order.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_DOUBLE_EQ(rects[0].w, 640);  // the cover
    EXPECT_DOUBLE_EQ(rects[1].x, 160);
    EXPECT_DOUBLE_EQ(rects[1].y, 120);
    EXPECT_DOUBLE_EQ(rects[1].w, 320);
    EXPECT_DOUBLE_EQ(rects[1].h, 240);

    // "out" runs the other way, so drawing it at time 0, before any step, must show a window as
    // large as the screen.
    RectangleTransition out("out", 0.2);
    out.start();
    out.draw(nullptr);
    rects = all<Graphics::DrawRect>(out.rect->graphics().commands());
    EXPECT_DOUBLE_EQ(rects[1].w, 640);  // the whole scene at first
    EXPECT_DOUBLE_EQ(rects[1].h, 480);
}

// The direction names the side the new picture comes from. For "left" it starts at -640 and moves
// to 0 while the old one goes from 0 to 640, so the two stay exactly one screen apart.
TEST_F(ShapedTransitionsTest, SlideMovesBothPicturesByHalfTheScreenAtHalfTime) {
    struct Case {
        std::string direction;
        double newX, newY, oldX, oldY;  // translations at half time
    } cases[] = {
        {"left", -320, 0, 320, 0},
        {"right", 320, 0, -320, 0},
        {"up", 0, -240, 0, 240},
        {"down", 0, 240, 0, -240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // Held by a shared pointer because the engine's enter slot takes shared ownership of it.
        auto slide = std::make_shared<SlideTransition>(e().master, e().colorLayer, 0.2, c.direction);
        e().enter = slide;  // the engine updates it each step
        slide->start();
        steps(100);
        EXPECT_DOUBLE_EQ(slide->newSceneMatrix.tx, c.newX);
        EXPECT_DOUBLE_EQ(slide->newSceneMatrix.ty, c.newY);
        EXPECT_DOUBLE_EQ(slide->oldSceneMatrix.tx, c.oldX);
        EXPECT_DOUBLE_EQ(slide->oldSceneMatrix.ty, c.oldY);
        slide->draw(nullptr);
        // A single rectangle of the screen's width is recorded, although two pictures are
        // involved.
        auto rects = all<Graphics::DrawRect>(slide->rect->graphics().commands());
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_DOUBLE_EQ(rects[0].w, 640);
        // Each case gives back what it put on the layer and empties the engine's slot, so the next
        // direction starts from the same state.
        slide->cleanup();
        e().enter = nullptr;
    }
}

// A transition object may be run several times. Cleanup has to release what one run made but keep
// what the next start needs, here the sprite to be captured.
TEST_F(ShapedTransitionsTest, AReusedSlideKeepsItsSpriteAndStartsAgain) {
    auto slide = std::make_shared<SlideTransition>(e().master, e().colorLayer, 0.1, "left");
    e().enter = slide;
    slide->start();
    steps(100);
    EXPECT_TRUE(slide->isComplete());
    EXPECT_DOUBLE_EQ(slide->newSceneMatrix.tx, 0);
    slide->cleanup();
    EXPECT_EQ(slide->sceneSpr.lock(), e().master);  // cleanup keeps it for the next run

    // The finished run left the new picture at 0. Starting again must put both matrices back to
    // their first positions, or the second run would have nothing to move.
    slide->reset();
    slide->start();
    EXPECT_DOUBLE_EQ(slide->newSceneMatrix.tx, -640);
    EXPECT_DOUBLE_EQ(slide->oldSceneMatrix.tx, 0);
    // Half of this effect's 100 ms.
    steps(50);
    EXPECT_DOUBLE_EQ(slide->newSceneMatrix.tx, -320);

    // A sprite gone meanwhile is noticed, not used.
    auto gone = std::make_shared<platform::display::Sprite>();
    // The effect holds the sprite weakly: once the test drops its pointer the sprite is destroyed,
    // and start and draw must cope with that.
    SlideTransition orphan(gone, nullptr, 0.1, "up");
    gone.reset();
    orphan.start();
    orphan.draw(nullptr);
    EXPECT_FALSE(orphan.sceneSpr.lock());
    slide->cleanup();
    orphan.cleanup();
    e().enter = nullptr;
}

TEST_F(ShapedTransitionsTest, PixelizeLaysOutCentredBlocksOfTheirCentreColour) {
    // A picture whose every pixel differs from its neighbours.
    BitmapData scene(640, 480, true, 0);
    // Each pixel encodes its own position: y is below 4096 and so fits the low 12 bits, with x
    // above it. Pixel (4, 7) is 0xFF004007, so a block's colour tells exactly which pixel it was
    // taken from.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) scene.setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 12 | y));
    // Filled beforehand with a translucent value that no scene pixel has, so a pixel the blocks
    // miss is found by the comparison below.
    BitmapData out(640, 480, true, 0x12345678);
    PixelizeTransition pixelize(1, 15, 1);
    pixelize.pixelate(scene, out, 15);
    // 640 / 15 is 42.67, so 43 columns are needed; they span 645 pixels, 5 too many. The 32 rows
    // fit 480 exactly. Half the overflow, 2.5, is cut off at each side, which centres the blocks.
    EXPECT_EQ(pixelize.c, 43);
    EXPECT_EQ(pixelize.r, 32);
    EXPECT_EQ(pixelize.xOverflow, 5);
    EXPECT_EQ(pixelize.yOverflow, 0);
    EXPECT_EQ(pixelize.halfSize, 7);
    // Block columns start at -2.5, 12.5, 27.5 ... (truncated toward zero).
    auto blockStart = [](int x) {
        int start = -2;  // int(-2.5)
        for (int k = 1; k <= 43; ++k) {
            int next = static_cast<int>(-2.5 + 15 * k);
            if (x < next) return start;
            start = next;
        }
        // Not reached for columns of this picture: the last start tried is 642, beyond column 639.
        return start;
    };
    int off = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The rows have no overflow, so their blocks start at plain multiples of 15.
            const int bx = blockStart(x), by = y / 15 * 15;
            // Casting took half a pixel off each positive start, so 0.5 is put back before adding
            // the half size: 12 gives 19.5, column 19. The first start was cast upward, from -2.5
            // to -2, and needs its own case: 4.5, column 4.
            const int sx = static_cast<int>(bx == -2 ? -2.5 + 7 : bx + 0.5 + 7);
            // Every wrong pixel is counted, but just the first five are reported, so a broken
            // layout doesn't flood the log.
            if (out.getPixel32(x, y) != scene.getPixel32(sx, by + 7) && off++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(out.getPixel32(0, 0), scene.getPixel32(4, 7));  // the first block, pixels from 0

    // A block larger than the picture paints the whole of it at once.
    pixelize.pixelate(scene, out, 1'000'000'000);
    // The count of columns is rounded up, so even a tiny fraction of a block gives one. Opposite
    // corners of the picture then share one colour.
    EXPECT_EQ(pixelize.c, 1);
    EXPECT_EQ(out.getPixel32(639, 479), out.getPixel32(0, 0));
}

// 0.0005 s is 0 whole milliseconds. Such an effect has to complete inside start, since no frame
// runs here that could finish it later.
TEST_F(ShapedTransitionsTest, EveryEffectOfUnderAMillisecondCompletesAsItStarts) {
    std::vector<std::shared_ptr<Transition>> effects = {
        std::make_shared<BlindsTransition>("in", 0.0005),
        std::make_shared<BubblesTransition>("out", 0.0005),
        std::make_shared<CircleTransition>("in", 0.0005),
        std::make_shared<PixelizeTransition>(0.0005, 15, 1),
        std::make_shared<RectangleTransition>("out", 0.0005),
        std::make_shared<SlideTransition>(e().master, e().colorLayer, 0.0005, "down"),
    };
    for (auto& t : effects) {
        t->start();
        EXPECT_TRUE(t->isComplete()) << typeid(*t).name();
        t->cleanup();
    }
    // Cleanup has to remove the effect's child even when the effect ended during its own start.
    EXPECT_EQ(e().transitionLayer->numChildren(), 0);
}

TEST_F(ShapedTransitionsTest, WithoutARendererAnEffectTracesOnceAndRunsToItsEnd) {
    auto circle = std::make_shared<CircleTransition>("in", 0.2);
    e().switchScene(1, nullptr, circle);
    // The 200 ms effect needs 20 steps, plus frames for the scene change and for retiring it. The
    // limit of 40 turns an effect that hangs into a failure instead of an endless loop.
    for (int i = 0; i < 40 && e().enter; ++i) h.frame(10);
    EXPECT_FALSE(e().enter);
    EXPECT_TRUE(circle->isComplete());
    // The effect is drawn over many frames, yet its message may appear just once.
    EXPECT_EQ(traced("CircleTransition: no renderer"), 1);
    EXPECT_EQ(traced("draw without a renderer"), 0);
}

// Each effect, made by a function of the running engine, as leave and as
// enter effect of a scene change.
struct Effect {
    // Becomes the test's name once other characters are replaced by underscores, so names must
    // still differ after that.
    const char* name;
    // A function rather than a finished object, because this table is built before any engine
    // exists and each test needs two separate effects.
    std::function<std::shared_ptr<Transition>(Engine&)> make;
    // Null means that no trace is checked.
    const char* trace = nullptr;  // a trace line the effect must write
};

// Each entry lasts 0.1 s, ten steps. The later entries pin down how bad arguments are treated:
// counts and pixel sizes below 1 become 1, huge counts are cut to 1024, and an unknown direction
// is reported by name.
const Effect effects[] = {
    {"blinds in", [](Engine&) { return std::make_shared<BlindsTransition>("in", 0.1); }},
    {"blinds out", [](Engine&) { return std::make_shared<BlindsTransition>("out", 0.1, 10, 0xFF808080); }},
    {"bubbles in", [](Engine&) { return std::make_shared<BubblesTransition>("in", 0.1); }},
    {"bubbles out", [](Engine&) { return std::make_shared<BubblesTransition>("out", 0.1); }},
    {"circle in", [](Engine&) { return std::make_shared<CircleTransition>("in", 0.1); }},
    {"circle out", [](Engine&) { return std::make_shared<CircleTransition>("out", 0.1); }},
    {"pixelize in", [](Engine&) { return std::make_shared<PixelizeTransition>(0.1, 15, 1); }},
    {"pixelize out", [](Engine&) { return std::make_shared<PixelizeTransition>(0.1, 1, 15); }},
    {"rectangle in", [](Engine&) { return std::make_shared<RectangleTransition>("in", 0.1); }},
    {"rectangle out", [](Engine&) { return std::make_shared<RectangleTransition>("out", 0.1); }},
    {"slide up", [](Engine& e) { return std::make_shared<SlideTransition>(e.master, e.colorLayer, 0.1, "up"); }},
    {"slide right", [](Engine& e) { return std::make_shared<SlideTransition>(e.master, e.colorLayer, 0.1, "right"); }},
    // Degenerate arguments.
    {"bubbles 0", [](Engine&) { return std::make_shared<BubblesTransition>("out", 0.1, 0); }, "BubblesTransition: 0 bubbles; using 1"},
    {"bubbles 1", [](Engine&) { return std::make_shared<BubblesTransition>("in", 0.1, 1); }},
    {"bubbles -5", [](Engine&) { return std::make_shared<BubblesTransition>("in", 0.1, -5); }, "BubblesTransition: -5 bubbles; using 1"},
    {"bubbles 10^9", [](Engine&) { return std::make_shared<BubblesTransition>("out", 0.1, 1'000'000'000); }, "bubbles; using 1024"},
    {"pixelize 0", [](Engine&) { return std::make_shared<PixelizeTransition>(0.1, 0, 15); }, "PixelizeTransition: first pixel size 0; using 1"},
    {"pixelize -3", [](Engine&) { return std::make_shared<PixelizeTransition>(0.1, 15, -3); }, "PixelizeTransition: last pixel size -3; using 1"},
    {"blinds 0", [](Engine&) { return std::make_shared<BlindsTransition>("out", 0.1, 0); }, "BlindsTransition: 0 blinds; using 1"},
    {"blinds 2,000,000", [](Engine&) { return std::make_shared<BlindsTransition>("in", 0.1, 2'000'000); }, "blinds; using 1024"},
    {"blinds sideways", [](Engine&) { return std::make_shared<BlindsTransition>("sideways", 0.1); }, "Invalid transition direction: sideways"},
    {"rectangle through", [](Engine&) { return std::make_shared<RectangleTransition>("through", 0.1); }, "Invalid transition direction: through"},
    {"circle diagonal", [](Engine&) { return std::make_shared<CircleTransition>("diagonal", 0.1); }, "Invalid transition direction: diagonal"},
    {"bubbles empty", [](Engine&) { return std::make_shared<BubblesTransition>("", 0.1); }, "Invalid transition direction: "},
    {"slide back", [](Engine& e) { return std::make_shared<SlideTransition>(e.master, e.colorLayer, 0.1, "back"); }, "Invalid slide direction: back"},
};

class EffectSceneChangeTest : public ShapedTransitionsTest, public ::testing::WithParamInterface<Effect> {};

// Runs one effect through a whole scene change as both leave and enter effect, then uses the leave
// effect again. Whatever the arguments, the change must happen exactly once and leave nothing on
// the transition layer.
TEST_P(EffectSceneChangeTest, ChangeCompletesCleanly) {
    const Effect& effect = GetParam();
    // The scenes the engine went to, in order, as seen after each frame.
    std::vector<int> loads;
    int shown = e().sceneID;
    auto frame = [&] {
        h.frame(10);
        // Adds an entry only when the scene differs from the last one seen, so a scene that stays
        // for many frames is listed once.
        if (e().sceneID != shown) loads.push_back(shown = e().sceneID);
    };
    // Two objects, since each keeps its own progress and completion.
    auto leave = effect.make(e());
    auto enter = effect.make(e());
    e().switchScene(7, leave, enter);
    // Runs on until the new scene has been seen and the enter effect is retired. Both effects
    // together need about 20 steps, so 100 frames are ample and still bound a hang.
    for (int i = 0; i < 100 && (loads.empty() || e().enter); ++i) {
        frame();
        // The effects draw what they show into the transition layer's children only.
        EXPECT_TRUE(e().transitionLayer->graphics().empty());
    }
    // The exact list catches a change that never came as well as one that came twice or went to
    // another scene.
    EXPECT_EQ(loads, std::vector<int>{7});
    EXPECT_FALSE(e().enter) << "the enter effect never completed";
    EXPECT_FALSE(e().isTransitioning());
    EXPECT_EQ(e().transitionLayer->numChildren(), 0);
    EXPECT_TRUE(leave->isComplete());
    EXPECT_TRUE(enter->isComplete());
    if (effect.trace) {
        // At least one, because two effects were made with the same arguments and each may write
        // the line.
        EXPECT_GE(traced(effect.trace), 1) << effect.trace;
    }

    // The same leave effect serves again (reset by the engine).
    loads.clear();
    // There is no enter effect this time, so the wait ends with the frame in which the scene
    // changes.
    e().switchScene(8, leave, nullptr);
    for (int i = 0; i < 100 && loads.empty(); ++i) frame();
    EXPECT_EQ(loads, std::vector<int>{8});
    frame();
    EXPECT_EQ(e().transitionLayer->numChildren(), 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectSceneChangeTest, ::testing::ValuesIn(effects),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in these names:
                             // "pixelize -3" becomes "pixelize__3".
                             std::string n = info.param.name;
                             // The cast to unsigned char below is needed because isalnum is
                             // undefined for negative values, which a plain char can have.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The effect is complete from construction despite its 5 s. The base's reset clears completion, so
// this checks that the reset and start done by switchScene do not bring the 5 s back.
TEST_F(ShapedTransitionsTest, AnInvalidDirectionCompletesAtOnceEvenOnAReset) {
    auto blinds = std::make_shared<BlindsTransition>("sideways", 5);
    EXPECT_TRUE(blinds->isComplete());
    EXPECT_EQ(e().sceneID, 0);
    e().switchScene(2, blinds, nullptr);  // reset, then started
    h.frame(10);
    EXPECT_EQ(e().sceneID, 2);  // at once, not after 5 s
    // Construction, reset and start together report the bad direction once.
    EXPECT_EQ(traced("Invalid transition direction: sideways"), 1);
}

TEST_F(ShapedTransitionsTest, EffectsAreMadeByName) {
    registerTransitionClasses();
    registerTransitionClasses();  // again: nothing happens

    // The blind count and the colour are left out, so the record has to supply the defaults: 10
    // blinds in opaque black.
    auto blinds = ClassRegistry::create("BlindsTransition", std::vector<Value>{Value("out"), Value(0.5)});
    auto* b = dynamic_cast<BlindsTransition*>(blinds.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->numBlinds, 10);
    EXPECT_EQ(b->color, 0xFF000000u);
    EXPECT_EQ(b->direction, "out");
    EXPECT_EQ(ClassRegistry::invoke(*b, "getDuration")->toFloat(), 0.5);
    EXPECT_EQ(ClassRegistry::invoke(*b, "isComplete")->toBool(), false);

    // An empty Value in the middle stands for the default, here 50 bubbles, so a later argument
    // can still be given. The colour is above the int range, so it travels as a negative int and
    // must come back with the same bits.
    auto bubbles = ClassRegistry::create("BubblesTransition",
                                         std::vector<Value>{Value("in"), Value(1.0), Value(), Value(static_cast<int>(0xFF0000FFu))});
    auto* bb = dynamic_cast<BubblesTransition*>(bubbles.get());
    ASSERT_TRUE(bb);
    EXPECT_EQ(bb->numBubbles, 50);
    EXPECT_EQ(bb->color, 0xFF0000FFu);

    auto circle = ClassRegistry::create("CircleTransition", std::vector<Value>{Value("in"), Value(2.0)});
    ASSERT_TRUE(dynamic_cast<CircleTransition*>(circle.get()));
    EXPECT_EQ(dynamic_cast<CircleTransition*>(circle.get())->endRadius, 400);

    // The order is duration, first pixel size, last pixel size; differing sizes would show a swap.
    auto pixelize = ClassRegistry::create("PixelizeTransition", std::vector<Value>{Value(2.0), Value(15), Value(1)});
    auto* p = dynamic_cast<PixelizeTransition*>(pixelize.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->beginPixelSize, 15);
    EXPECT_EQ(p->endPixelSize, 1);
    EXPECT_EQ(p->getDuration(), 2.0);

    auto rectangle = ClassRegistry::create("RectangleTransition", std::vector<Value>{Value("out"), Value(1.0)});
    ASSERT_TRUE(dynamic_cast<RectangleTransition*>(rectangle.get()));
    EXPECT_EQ(ClassRegistry::getField(*rectangle, "direction").toString(), "out");

    // By name a slide takes just its duration and direction. The sprite and the colour layer are
    // filled in from the running engine.
    auto slide = ClassRegistry::create("SlideTransition", std::vector<Value>{Value(1.0), Value("left")});
    auto* s = dynamic_cast<SlideTransition*>(slide.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sceneSpr.lock(), e().master);
    EXPECT_EQ(s->sceneCol.lock(), e().colorLayer);
    // The starting offset is already in place after construction, without a start.
    EXPECT_DOUBLE_EQ(s->newSceneMatrix.tx, -640);

    // Started and stopped by name like any transition.
    ClassRegistry::invoke(*rectangle, "start");
    // Start has put one child on the layer; stop then marks the effect complete, and after cleanup
    // the child must be gone.
    EXPECT_EQ(e().transitionLayer->numChildren(), 1);
    ClassRegistry::invoke(*rectangle, "stop");
    EXPECT_TRUE(ClassRegistry::getField(*rectangle, "complete").toBool());
    ClassRegistry::invoke(*rectangle, "cleanup");
    EXPECT_EQ(e().transitionLayer->numChildren(), 0);
}

}  // namespace
}  // namespace velmora
