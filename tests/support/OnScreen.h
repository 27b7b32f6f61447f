#pragma once
// What the player can see of the game's texts and controls, read from the
// display tree (the headless backend keeps it): an object shows at the
// product of its own and its parents' alphas, times what the scene fade
// leaves uncovered, and not at all off the stage or under an invisible parent.
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
}

namespace velmora::testing {

// How much of the screen the running scene fade covers: 0 none, 1 all.
double screenCover();
// The alpha at which the object shows on the screen.
double shownAlpha(const platform::display::DisplayObject& object);
// The texts of the labels shown at minAlpha or more that hold a visible
// character and lie, at least in part, inside the window; in drawing order.
std::vector<std::string> textsInSight(double minAlpha = 0.5);

}  // namespace velmora::testing
