#pragma once
// Where a card's speech bubble stands: above or below the card, its tail
// pointing at it, never over the card itself, inside the board's panel, clear
// of the board's buttons and gauge, and over as few other cards as the board
// allows; beside the card where neither above nor below has room.
#include <string>
#include <vector>

namespace game {

class SpeechBubblePlacement {
public:
    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0;
        bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
        bool inside(const Box& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
    };
    // Another card of the board, and how much covering it costs (a face-up
    // card the player is looking at costs more than a face-down one).
    struct Card {
        Box box;
        int weight = 1;
    };
    // What the board leaves the bubble: it stays inside `frame` and covers
    // none of `keepClear`.
    struct Room {
        Box frame;
        std::vector<Box> keepClear;
    };
    struct Place {
        double x = 0, y = 0;    // the bubble's top-left corner
        std::string animation;  // the picture with the tail on that side
        Box box() const;        // the bubble's picture, tail included
    };

    // The pictures with the tail above or below the body, and those with the
    // tail on the body's left or right (the bubble beside its card).
    static constexpr double WIDTH = 240, HEIGHT = 126, SIDE_WIDTH = 264;
    // The body's top edge in every picture (the text stands just inside it).
    static constexpr double BODY_TOP = 20;
    // The body's width and its bottom edge in every picture.
    static constexpr double BODY_WIDTH = 232, BODY_BOTTOM = 106;

    // The picture's size for one of the bubble's animations.
    static double widthOf(const std::string& animation);
    // The body's left edge in the picture of that animation.
    static double bodyLeftOf(const std::string& animation);

    // The place for the bubble of `card` among the `others` cards still on
    // the board. Inside the room above or below the card first, then beside
    // it; where nothing fits, the place that leaves the room least.
    static Place place(const Box& card, const std::vector<Card>& others, const Room& room);

    // The room on the running board: the panel that its "TILES" layer draws
    // (the screen when that layer holds no tile), clear of the syringe gauge,
    // the end-of-level, retry and help buttons, the red counter and the
    // infection-type label where they stand.
    static Room roomOnBoard();
};

}  // namespace game
