#pragma once
// Key names ("UP", "NUMPAD_ENTER" ...) and the key codes they stand for.
#include <string>
#include <unordered_map>

namespace velmora {

class Key {
public:
    // The 101 names of the configuration's key lists.
    static const std::unordered_map<std::string, int>& keyboardNameMap();
    // The code of a name (exact letter case); 0 when the name is unknown.
    static int keyFromName(const std::string& name);
    // A name to show for a key code ("F2", "NUMPAD 1", "SHIFT", "A" ...).
    static std::string nameOfKey(int keyCode);
};

}  // namespace velmora
