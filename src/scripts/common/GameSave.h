#pragma once
// The game's one way to save its progress into the store "mySave".
//
// TempList is emptied first: it can hold actor types, which a store cannot
// hold. The completion runs with the store's answer, and a failure is shown
// to the player as a short notice line in their language (besides the
// trace), never passed over in silence.
#include <functional>
#include <string>

namespace game {

inline constexpr const char* SAVE_STORE = "mySave";
// The text actor type that shows notices (and most of the game's texts).
inline constexpr int TEXT_ACTOR_TYPE = 537;

void saveProgress(std::function<void(bool)> onDone = {});

// A short line at the top of the screen for a few seconds, in the player's language.
void showNotice(const std::string& english, const std::string& french);

}  // namespace game
