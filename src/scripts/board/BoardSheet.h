#pragma once

namespace game {

// What every board scene's event sheet does at its start: no infection yet,
// the music layers left over from the previous scene silenced, the game not
// in play until the board's level manager starts.
void startBoardSheet();

}  // namespace game
