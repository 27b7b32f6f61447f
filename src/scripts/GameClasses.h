#pragma once

namespace game {

// Registers every behaviour class of the game, so that the engine can make
// them by class name from the game data. Safe to call more than once.
void registerGameClasses();

}  // namespace game
