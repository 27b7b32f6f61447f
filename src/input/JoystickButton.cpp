/*
 * Parses controller id texts into number lists and caches one object per text, so repeated
 * requests for an id return the same pointer. fromID takes off a device prefix when several
 * gamepads are enabled, then sorts the rest into axis, hat or button.
 */
#include "input/JoystickButton.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "input/Input.h"

namespace velmora {

namespace {

std::map<std::string, std::unique_ptr<JoystickButton>>& cacheFromID() {
    static std::map<std::string, std::unique_ptr<JoystickButton>> cache;
    return cache;
}

// The leading integer of a text (0 when it has none).
int parseInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

JoystickButton* JoystickButton::fromID(const std::string& id) {
    auto& cache = cacheFromID();
    // The full text is the key, and a cached object is not parsed again, even if
    // multipleGamepadsEnabled has changed since.
    if (auto it = cache.find(id); it != cache.end()) return it->second.get();
    std::unique_ptr<JoystickButton> b(new JoystickButton());
    b->id = id;
    int device = 0;
    std::string rest = id;
    if (Input::multipleGamepadsEnabled) {
        std::size_t comma = id.find(',');
        if (comma != std::string::npos) {
            device = parseInt(id.substr(0, comma));
            // Skips the comma and the space after it: "1, 2" gives device 1 and rest "2". A text
            // ending at the comma gives an empty rest, read as button 0.
            rest = comma + 2 <= id.size() ? id.substr(comma + 2) : std::string();
        }
    }
    if (rest.find("axis") != std::string::npos) {
        std::size_t space = rest.rfind(' ');
        int index = parseInt(space == std::string::npos ? rest : rest.substr(space + 1));
        // "+axis 1" becomes {0, 0, 1, 1}; without a leading plus the direction is -1.
        b->a = {device, 0, index, !rest.empty() && rest[0] == '+' ? 1 : -1};
    } else if (rest.find("hat") != std::string::npos) {
        std::string word = rest.substr(0, rest.find(' '));
        if (word == "down") b->a = {device, 1, 1, 1};
        else if (word == "left") b->a = {device, 1, 0, -1};
        else if (word == "right") b->a = {device, 1, 0, 1};
        else if (word == "up") b->a = {device, 1, 1, -1};
        else b->a = {device, 1, 0, 0};
    } else {
        // A button has three entries, so reading a fourth would be out of range.
        b->a = {device, 2, parseInt(rest)};
    }
    JoystickButton* out = b.get();
    cache[id] = std::move(b);
    return out;
}

}  // namespace velmora
