#pragma once
// SDL's keys as the platform's key codes (65 A, 13 Enter, 37 left ...).
#include <SDL_keyboard.h>

namespace platform::sdl {

// The key code of a key, or -1 for a key that has none (it is dropped).
// Letters follow the key code, so that they follow the keyboard layout as
// the key's label does; the digit row follows the scan code, since some
// layouts (French) put no digit key codes there.
int keyCodeOf(SDL_Keycode sym, SDL_Scancode scan);

}  // namespace platform::sdl
