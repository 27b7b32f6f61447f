#include "input/Key.h"

namespace velmora {

const std::unordered_map<std::string, int>& Key::keyboardNameMap() {
    static const std::unordered_map<std::string, int> map = [] {
        std::unordered_map<std::string, int> m;
        for (int i = 0; i <= 9; ++i) {
            m["NUMBER_" + std::to_string(i)] = 48 + i;
            m["NUMPAD_" + std::to_string(i)] = 96 + i;
        }
        for (char c = 'A'; c <= 'Z'; ++c) m[std::string(1, c)] = c;
        for (int i = 1; i <= 15; ++i) m["F" + std::to_string(i)] = 111 + i;
        const std::pair<const char*, int> named[] = {
            {"NUMPAD_MULTIPLY", 106}, {"NUMPAD_ADD", 107}, {"NUMPAD_ENTER", 108}, {"NUMPAD_SUBTRACT", 109},
            {"NUMPAD_DECIMAL", 110},  {"NUMPAD_DIVIDE", 111}, {"BACKSPACE", 8},   {"TAB", 9},
            {"ENTER", 13},            {"COMMAND", 15},     {"SHIFT", 16},         {"CONTROL", 17},
            {"ALTERNATE", 18},        {"BREAK", 19},       {"CAPS_LOCK", 20},     {"NUMPAD", 21},
            {"ESCAPE", 27},           {"SPACE", 32},       {"PAGE_UP", 33},       {"PAGE_DOWN", 34},
            {"END", 35},              {"HOME", 36},        {"LEFT", 37},          {"UP", 38},
            {"RIGHT", 39},            {"DOWN", 40},        {"INSERT", 45},        {"DELETE", 46},
            {"NUMLOCK", 144},         {"SEMICOLON", 186},  {"EQUAL", 187},        {"COMMA", 188},
            {"MINUS", 189},           {"PERIOD", 190},     {"SLASH", 191},        {"BACKQUOTE", 192},
            {"LEFTBRACKET", 219},     {"BACKSLASH", 220},  {"RIGHTBRACKET", 221}, {"QUOTE", 222},
        };
        for (const auto& [name, code] : named) m[name] = code;
        return m;
    }();
    return map;
}

int Key::keyFromName(const std::string& name) {
    auto it = keyboardNameMap().find(name);
    return it == keyboardNameMap().end() ? 0 : it->second;
}

std::string Key::nameOfKey(int keyCode) {
    if (keyCode >= 112 && keyCode <= 126) return "F" + std::to_string(keyCode - 111);
    if (keyCode >= 96 && keyCode <= 105) return "NUMPAD " + std::to_string(keyCode - 96);
    switch (keyCode) {
        case 8: return "BACKSPACE";
        case 9: return "TAB";
        case 13: return "ENTER";
        case 15: return "COMMAND";
        case 16: return "SHIFT";
        case 17: return "CONTROL";
        case 20: return "CAPS LOCK";
        case 27: return "ESCAPE";
        case 32: return "SPACE";
        case 33: return "PAGE UP";
        case 34: return "PAGE DOWN";
        case 35: return "END";
        case 36: return "HOME";
        case 37: return "LEFT";
        case 38: return "UP";
        case 39: return "RIGHT";
        case 40: return "DOWN";
        case 45: return "INSERT";
        case 46: return "DELETE";
        case 106: return "NUMPAD MULTIPLY";
        case 107: return "NUMPAD ADD";
        case 108: return "NUMPAD ENTER";
        case 109: return "NUMPAD SUBTRACT";
        case 110: return "NUMPAD DECIMAL";
        case 111: return "NUMPAD DIVIDE";
        default: break;
    }
    // The character of that code; codes beyond one byte are written out
    // (a name must stay valid text).
    if (keyCode >= 32 && keyCode < 127) return std::string(1, static_cast<char>(keyCode));
    return "#" + std::to_string(keyCode);
}

}  // namespace velmora
