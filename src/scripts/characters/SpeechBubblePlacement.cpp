#include "scripts/characters/SpeechBubblePlacement.h"

#include <array>
#include <limits>

namespace game {

namespace {

using Box = SpeechBubblePlacement::Box;

// The bubble's pictures: the tail below the body (the bubble stands above
// the card) or above it, at the body's left, middle or right; `tipX` is the
// tail's tip from the picture's left edge. In order of preference.
struct Shape {
    const char* animation;
    bool above;
    double tipX;
};
constexpr std::array<Shape, 6> SHAPES = {{{"AboveMiddle", true, 120},
                                          {"AboveLeft", true, 30},
                                          {"AboveRight", true, 210},
                                          {"BelowMiddle", false, 120},
                                          {"BelowLeft", false, 30},
                                          {"BelowRight", false, 210}}};

// Between the card's edge and the bubble's picture.
constexpr double GAP = 1;

}  // namespace

Box SpeechBubblePlacement::Place::box() const { return {x, y, x + WIDTH, y + HEIGHT}; }

SpeechBubblePlacement::Place SpeechBubblePlacement::place(const Box& card, const std::vector<Card>& others,
                                                          double width, double height) {
    const double centre = (card.left + card.right) / 2;
    Place best;
    int bestCost = std::numeric_limits<int>::max();
    bool bestOnScreen = false;
    double bestOutside = std::numeric_limits<double>::max();
    for (const Shape& s : SHAPES) {
        Place p;
        p.animation = s.animation;
        p.x = centre - s.tipX;
        p.y = s.above ? card.top - GAP - HEIGHT : card.bottom + GAP;
        const Box b = p.box();
        // How far the picture leaves the screen (0 when it stays on it).
        const double outside = std::max(0.0, -b.left) + std::max(0.0, b.right - width) + std::max(0.0, -b.top) +
                               std::max(0.0, b.bottom - height);
        const bool onScreen = outside == 0;
        int cost = 0;
        for (const Card& c : others)
            if (b.overlaps(c.box)) cost += c.weight;
        // On the screen first, then the fewest cards covered, then the order of preference.
        const bool better = onScreen != bestOnScreen ? onScreen
                            : onScreen           ? cost < bestCost
                                                 : outside < bestOutside;
        if (better || best.animation.empty()) {
            best = p;
            bestCost = cost;
            bestOnScreen = onScreen;
            bestOutside = outside;
        }
    }
    return best;
}

}  // namespace game
