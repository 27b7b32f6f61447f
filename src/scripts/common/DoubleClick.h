#pragma once
// The presses of one double (or triple) click. A desktop counts a press
// that comes within its double-click time of the press before it as part of
// the same click, and players double-click out of habit: a press within that
// time of a press that acted belongs to the click that acted, and acts as
// nothing more, wherever it lands (on the same control, on another one, or
// in the scene the first press led to). Each press of the click carries it
// on, so a burst of presses at any desktop pace is one click; a press after
// a pause longer than the double-click time is a click of its own. A press
// that acted on nothing (refused) starts no click.
//
// Times are the presses' own (velmora::Input::mousePressTime), not the
// frames': the rule holds whatever the length of the game's frames.
// Process-wide state: a new game starts with no click (resetStatics).
#include <cstdint>

namespace game {

class DoubleClick {
public:
    // A desktop's double-click time at its longest common setting.
    static constexpr double DOUBLE_CLICK_MS = 500;

    // Whether the press under way belongs to the click of a press that acted
    // (it then carries that click on). Asked again for the same press, the
    // same answer; once the press has acted (hold), true.
    static bool continues();
    // The press under way acts: the presses of the double-click time after
    // it belong to its click.
    static void hold();
    // A press that acts unless it belongs to the click under way: true when
    // it starts a click of its own (and holds it).
    static bool press();
    static void resetStatics();

private:
    static bool clicked_;           // a press has acted since the start
    static double clickAt_;         // the time of the latest press of that click
    static std::uint64_t decided_;  // the press the answer below is for
    static bool continued_;
};

}  // namespace game
