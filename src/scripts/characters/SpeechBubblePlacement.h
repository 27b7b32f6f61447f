#pragma once
// Where a card's speech bubble stands: above or below the card, its tail
// pointing at it, never over the card itself, and over as few other cards as
// the screen allows.
#include <string>
#include <vector>

namespace game {

class SpeechBubblePlacement {
public:
    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0;
        bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    };
    // Another card of the board, and how much covering it costs (a face-up
    // card the player is looking at costs more than a face-down one).
    struct Card {
        Box box;
        int weight = 1;
    };
    struct Place {
        double x = 0, y = 0;    // the bubble's top-left corner
        std::string animation;  // the picture with the tail on that side
        Box box() const;        // the bubble's picture, tail included
    };

    // The bubble's picture: the body with room for the tail above or below it.
    static constexpr double WIDTH = 240, HEIGHT = 126;
    // The body's top edge in the picture (the text stands just inside it).
    static constexpr double BODY_TOP = 20;

    // The place for the bubble of `card` on a screen of `width` x `height`,
    // among the `others` cards still on the board.
    static Place place(const Box& card, const std::vector<Card>& others, double width, double height);
};

}  // namespace game
