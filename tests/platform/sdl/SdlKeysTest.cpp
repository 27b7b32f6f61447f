// SDL's keys as the platform's key codes: letters follow the layout, the
// digit row follows the scan code, unknown keys are dropped (never 0).
#include <gtest/gtest.h>

#include "platform/sdl/SdlKeys.h"

namespace {

// Feeds pairs of SDL key symbol and scan code to keyCodeOf and compares the result with the
// expected platform code. Each row is a Case that stands alone, with no state carried between
// rows. The two inputs are given separately because a layout can put any symbol on a physical key,
// and the rows show which of the two decides.
struct Case {
    // What the layout says the key means. It decides letters and punctuation: SDLK_a gives 65 on
    // both SDL_SCANCODE_A and SDL_SCANCODE_Q.
    SDL_Keycode sym;
    // Where the key sits, whatever the layout. It decides the digit row: "&" on SDL_SCANCODE_1
    // gives 49, while the symbol's own value, 38, is the code for the up arrow.
    SDL_Scancode scan;
    // The expected code, or -1 for a key that is to be dropped.
    int code;
    const char* what;
};

TEST(SdlKeys, TranslationTable) {
    // Left and right modifiers share one code (both Shifts give 16), but the keypad keeps its own:
    // keypad 0 is 96 against 48 on the digit row, and keypad Enter 108 against 13. Function keys
    // run on from 112 for F1 to 126 for F15, and F16 is dropped. Punctuation has no fallback to
    // the scan code: SDL_SCANCODE_GRAVE gives 192 with a backquote but -1 with the French
    // superscript two.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65, "A on a US layout"},
        {SDLK_z, SDL_SCANCODE_Z, 90, "Z"},
        // A French (AZERTY) layout: the key labelled A sits where US has Q,
        // M where US has the semicolon, and the comma where US has M.
        {SDLK_a, SDL_SCANCODE_Q, 65, "French A"},
        {SDLK_q, SDL_SCANCODE_A, 81, "French Q"},
        {SDLK_z, SDL_SCANCODE_W, 90, "French Z"},
        {SDLK_m, SDL_SCANCODE_SEMICOLON, 77, "French M"},
        {SDLK_COMMA, SDL_SCANCODE_M, 188, "French comma"},
        // The French digit row gives symbols and accented letters: by scan code.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, 49, "French 1 (&)"},
        {0xE9, SDL_SCANCODE_2, 50, "French 2 (e acute)"},
        {SDLK_QUOTEDBL, SDL_SCANCODE_3, 51, "French 3"},
        {0xE0, SDL_SCANCODE_0, 48, "French 0 (a grave)"},
        {SDLK_9, SDL_SCANCODE_9, 57, "US 9"},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96, "keypad 0"},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105, "keypad 9"},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106, "keypad *"},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107, "keypad +"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 108, "keypad Enter"},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109, "keypad -"},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110, "keypad ."},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111, "keypad /"},
        {SDLK_F1, SDL_SCANCODE_F1, 112, "F1"},
        {SDLK_F12, SDL_SCANCODE_F12, 123, "F12"},
        {SDLK_F13, SDL_SCANCODE_F13, 124, "F13"},
        {SDLK_F15, SDL_SCANCODE_F15, 126, "F15"},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37, "left"},
        {SDLK_UP, SDL_SCANCODE_UP, 38, "up"},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39, "right"},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40, "down"},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16, "left Shift"},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16, "right Shift"},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17, "left Control"},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17, "right Control"},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18, "Alt"},
        {SDLK_RALT, SDL_SCANCODE_RALT, 18, "Alt Gr"},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, 15, "left system key"},
        {SDLK_RGUI, SDL_SCANCODE_RGUI, 15, "right system key"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13, "Enter"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27, "Escape"},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32, "space"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8, "Backspace"},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9, "Tab"},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186, ";"},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187, "="},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 189, "-"},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190, "."},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 191, "/"},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192, "`"},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219, "["},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220, "\\"},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221, "]"},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222, "'"},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33, "Page Up"},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46, "Delete"},
        // Keys with no code are dropped.
        {0xB2, SDL_SCANCODE_GRAVE, -1, "French superscript two"},
        {0xF9, SDL_SCANCODE_APOSTROPHE, -1, "French u grave"},
        {SDLK_F16, SDL_SCANCODE_F16, -1, "F16"},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, -1, "Print Screen"},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, -1, "unknown"},
    };
    // EXPECT rather than ASSERT, so one run lists every wrong row by its name.
    for (const Case& c : cases) EXPECT_EQ(platform::sdl::keyCodeOf(c.sym, c.scan), c.code) << c.what;
}

}  // namespace
