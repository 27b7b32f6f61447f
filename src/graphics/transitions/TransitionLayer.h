#pragma once
// Where the transition effects draw: the running engine's transition layer,
// sized to the screen in drawing pixels.
#include <memory>

namespace platform::display {
class DisplayObject;
}

namespace velmora {

class TransitionLayer {
public:
    // The screen in drawing pixels (screen size times the asset scale).
    static double width();
    static double height();
    // Adds on top of the transition layer (traced when no engine runs).
    static void add(std::shared_ptr<platform::display::DisplayObject> object);
    // Takes the object off its parent.
    static void remove(platform::display::DisplayObject& object);
};

}  // namespace velmora
