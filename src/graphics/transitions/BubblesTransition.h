#pragma once
// BubblesTransition: discs on a grid of cells centred on the screen, each at
// a random whole-pixel place in its cell, growing from nothing until they
// cover their cells. "out" covers the scene with discs of colour; "in" shows
// the scene through growing holes in a cover of colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/transitions/SceneCapture.h"
#include "graphics/transitions/Transition.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "utils/motion/TweenFloat.h"

namespace platform::display {
class BitmapData;
class Graphics;
class Shape;
}  // namespace platform::display

namespace velmora {

class BubblesTransition : public Transition {
public:
    // The most bubbles an effect draws; more are traced and capped.
    static constexpr int MAX_BUBBLES = 1024;

    // A count below 1 is made 1 (traced); the grid has at least one cell.
    BubblesTransition(const std::string& direction, double duration, int numBubbles = 50,
                      std::uint32_t color = 0xFF000000);
    ~BubblesTransition() override;

    std::uint32_t color;
    int numBubbles;
    std::shared_ptr<TweenFloat> radius;
    double beginRadius = 0;
    double endRadius = 0;
    std::shared_ptr<platform::display::Shape> rect;
    platform::display::Graphics* graphics = nullptr;
    std::shared_ptr<platform::display::BitmapData> drawBitmap;
    std::vector<platform::display::Point> bubblePositions;
    platform::display::Rectangle bubbleRect;
    int screenWidth = 0;
    int screenHeight = 0;

    void start() override;
    void draw(platform::display::Graphics*) override;
    void cleanup() override;

    // The grid of the last start (rows and columns).
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    SceneCapture capture_{"BubblesTransition"};
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace velmora
