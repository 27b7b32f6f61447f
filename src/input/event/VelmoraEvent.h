/*
 * Carries a numeric type code and a text from whoever posts an event to the listeners that compare
 * the code.
 */
#pragma once
// One event posted by a native extension: its type and text payload.
#include <string>

namespace velmora {

struct VelmoraEvent {
    static constexpr int AD_USER_OPEN = 100, AD_USER_CLOSE = 101, AD_LOADED = 102, AD_FAILED = 103, AD_CLICKED = 104;
    static constexpr int FULL_AD_USER_OPEN = 105, FULL_AD_USER_CLOSE = 106, FULL_AD_LOADED = 107,
                         FULL_AD_FAILED = 108, FULL_AD_CLICKED = 109;
    // A failure code is its success code plus 4: 301 for a score, 305 for a failed one.
    static constexpr int GAME_CENTER_READY = 300, GAME_CENTER_SCORE = 301, GAME_CENTER_ACHIEVEMENT = 302,
                         GAME_CENTER_ACHIEVEMENT_RESET = 303, GAME_CENTER_READY_FAIL = 304,
                         GAME_CENTER_SCORE_FAIL = 305, GAME_CENTER_ACHIEVEMENT_FAIL = 306,
                         GAME_CENTER_ACHIEVEMENT_RESET_FAIL = 307;
    static constexpr int KEYBOARD_EVENT = 400, KEYBOARD_DONE = 401, KEYBOARD_SHOW = 402, KEYBOARD_HIDE = 403;

    // Being explicit, it keeps a bare number from silently becoming an event.
    explicit VelmoraEvent(int type, std::string data1 = {}) : type(type), data1(std::move(data1)) {}

    int type;
    std::string data1;
};

}  // namespace velmora
