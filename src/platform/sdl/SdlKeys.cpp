/*
 * Maps an SDL key to an integer key code, or -1 when it has none. The number row is matched by
 * physical position, everything else by the symbol the keyboard layout gives. The contiguous
 * ranges are computed and the remaining keys are listed in the switch.
 */
#include "platform/sdl/SdlKeys.h"

namespace platform::sdl {

int keyCodeOf(SDL_Keycode sym, SDL_Scancode scan) {
    // Must come before the symbol tests: on a French layout the 6 key gives "-", which would
    // otherwise return 189 instead of 54. SDL places the scancode of 0 after 9, hence its own
    // test.
    if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9) return 49 + (scan - SDL_SCANCODE_1);
    if (scan == SDL_SCANCODE_0) return 48;
    if (sym >= SDLK_a && sym <= SDLK_z) return 65 + (sym - SDLK_a);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
    // SDL numbers F13 apart from F12, so this range is separate although the results run on: F12
    // gives 123, F13 gives 124.
    if (sym >= SDLK_F13 && sym <= SDLK_F15) return 124 + (sym - SDLK_F13);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 97 + (sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_ENTER: return 108;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN: return 13;
        // Left and right modifiers share a code, so a caller cannot tell from it which of the two
        // was pressed or released.
        case SDLK_LGUI:
        case SDLK_RGUI: return 15;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return 27;
        case SDLK_SPACE: return 32;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SEMICOLON: return 186;
        case SDLK_EQUALS: return 187;
        case SDLK_COMMA: return 188;
        case SDLK_MINUS: return 189;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_BACKSLASH: return 220;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_QUOTE: return 222;
        default: return -1;
    }
}

}  // namespace platform::sdl
