#pragma once
// One named control ("up", "action1" ...): the keys and controller buttons
// mapped to it and its own state. Input keeps every control and moves it.
#include <string>
#include <vector>

namespace velmora {

class JoystickButton;

class Control {
public:
    explicit Control(std::string name) : name(std::move(name)) {}

    std::string name;
    std::vector<int> keys;                  // key codes, in mapping order
    std::vector<JoystickButton*> buttons;   // controller inputs (cached, compared by identity)
    bool pressed = false;   // went down during the current fixed step
    bool released = false;  // went up during the current fixed step
    bool down = false;
    double pressure = 0;    // 0 when up; 1 for keys and buttons, the strength of an axis
};

}  // namespace velmora
