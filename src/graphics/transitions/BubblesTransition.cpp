/*
 * Covers or reveals the scene with discs scattered over a grid, all growing at the same rate.
 * start works out the grid, picks a fixed random centre for each cell and starts one tween for the
 * common radius. draw repaints the discs at those centres with the current radius: plain colour
 * for "out", the captured scene over a full cover for "in". The tween's completion calls stop, and
 * cleanup releases the shape and the picture.
 */
#include "graphics/transitions/BubblesTransition.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "utils/motion/Easing.h"

namespace velmora {

BubblesTransition::BubblesTransition(const std::string& dir, double seconds, int count, std::uint32_t c)
    : Transition(seconds), color(c), numBubbles(count) {
    direction = dir;
    if (numBubbles < 1) {
        platform::trace("BubblesTransition: " + std::to_string(count) + " bubbles; using 1");
        numBubbles = 1;
    } else if (numBubbles > MAX_BUBBLES) {
        platform::trace("BubblesTransition: " + std::to_string(count) + " bubbles; using " +
                        std::to_string(MAX_BUBBLES));
        numBubbles = MAX_BUBBLES;
    }
    // Drawn as nothing for the whole duration, but said.
    if (direction != IN && direction != OUT) platform::trace("Invalid transition direction: " + direction);
}

BubblesTransition::~BubblesTransition() { cleanup(); }

void BubblesTransition::start() {
    active = true;
    cleanup();  // a restarted effect replaces its shape and picture
    capture_.restart();
    rect = std::make_shared<platform::display::Shape>();
    graphics = &rect->graphics();
    screenWidth = static_cast<int>(TransitionLayer::width());
    screenHeight = static_cast<int>(TransitionLayer::height());
    // Only "in" starts from a full cover; "out" starts with nothing over the scene.
    if (direction == IN) {
        graphics->beginFill(color & 0xFFFFFF, 1);
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
    }
    drawBitmap = SceneCapture::newImage(true);

    // The grid: about numBubbles square cells in the screen's proportions,
    // at least one (one bubble would otherwise give 0 rows and cells of H / 0).
    const double aspect = screenHeight > 0 ? static_cast<double>(screenWidth) / screenHeight : 1.0;
    // Rows times columns should come near numBubbles with columns / rows near the aspect, hence
    // the square root. For 640 by 480 and 30 bubbles, sqrt(30 / 1.333) is 4.74, cut to 4 rows, and
    // 4 * 1.333 is cut to 5 columns: 20 cells of 120 pixels.
    rows_ = std::max(1, static_cast<int>(std::sqrt(numBubbles / aspect)));
    columns_ = std::max(1, static_cast<int>(rows_ * aspect));
    const double cell = static_cast<double>(screenHeight) / rows_;
    // The grid's excess over the screen, negative when it falls short. In the 640 by 480 case the
    // grid is 600 wide, dx is -40 and the first cell starts at x = 20, leaving equal margins.
    const int dx = static_cast<int>(columns_ * cell - screenWidth);
    const int dy = static_cast<int>(rows_ * cell - screenHeight);
    bubbleRect = platform::display::Rectangle(-dx * 0.5, -dy * 0.5, cell, cell);
    bubblePositions.clear();
    bubblePositions.reserve(static_cast<std::size_t>(rows_) * columns_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            // Adds a whole-pixel offset to the cell's corner; a random value of 0.5 in a cell of
            // 120 gives floor(60.5) = 60. y takes its random number before x, so swapping the
            // lines would change the layout drawn from a given random sequence.
            const double y = static_cast<int>(std::floor(Engine::random() * (cell + 1))) + bubbleRect.y;
            const double x = static_cast<int>(std::floor(Engine::random() * (cell + 1))) + bubbleRect.x;
            bubblePositions.emplace_back(x, y);
            bubbleRect.x += cell;
        }
        // bubbleRect serves as a cursor over the cells: back to the left margin, then one row
        // down.
        bubbleRect.x = -dx * 0.5;
        bubbleRect.y += cell;
    }
    beginRadius = 0;
    // The diagonal of a cell, rounded up, so that even a disc centred on one corner reaches the
    // opposite one: a cell of 120 gives 169.7, so 170.
    endRadius = std::ceil(std::sqrt(2 * cell * cell));

    radius = std::make_shared<TweenFloat>();
    TransitionLayer::add(rect);
    radius->doOnComplete([this] { stop(); });  // in place before a 0 ms tween ends
    radius->tween(beginRadius, endRadius, Easing::linear, durationMs());
}

void BubblesTransition::draw(platform::display::Graphics*) {
    if (!rect || !radius) return;
    graphics->clear();
    const double r = radius->value;
    if (direction == IN) {
        // The scene is fetched on every draw, before the discs that are filled with it.
        capture_.scene(*drawBitmap);
        graphics->beginFill(color & 0xFFFFFF, 1);
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
        for (const auto& p : bubblePositions) {
            graphics->beginBitmapFill(drawBitmap);
            graphics->drawCircle(p.x, p.y, r);
            graphics->endFill();
        }
    } else if (direction == OUT) {
        // No cover is painted here: between the discs the scene stays visible until they have
        // grown together.
        for (const auto& p : bubblePositions) {
            graphics->beginFill(color & 0xFFFFFF, 1);
            graphics->drawCircle(p.x, p.y, r);
            graphics->endFill();
        }
    }
}

// The shape shows whether there is anything to release, so a second call returns at once. The
// centres stay until the next start clears them.
void BubblesTransition::cleanup() {
    if (!rect) return;
    TransitionLayer::remove(*rect);
    rect = nullptr;
    graphics = nullptr;
    drawBitmap = nullptr;  // the picture goes with the effect
}

}  // namespace velmora
