#pragma once
// A controller input parsed from its id text ("3", "+axis 1", "left hat",
// "1, 2" with a device prefix). One object per id, kept for the whole run,
// so buttons are compared and removed by identity.
#include <string>
#include <vector>

namespace velmora {

class JoystickButton {
public:
    static JoystickButton* fromID(const std::string& id);
    bool equals(const JoystickButton& other) const { return id == other.id; }

    std::string id;
    // [device, kind, index, direction]: kind 0 axis (direction -1 / +1),
    // 1 hat (index 0 left/right, 1 up/down), 2 button (no direction).
    std::vector<int> a;

private:
    JoystickButton() = default;
};

}  // namespace velmora
