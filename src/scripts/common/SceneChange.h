#pragma once
// The game's one way to change scene. The engine ignores a change asked while
// a transition runs; a control of the game must not: a change asked while the
// scene still fades in is kept and made as soon as the fade-in ends, once.
// A change asked while the scene is already being left is not kept: the
// change under way answers it (the scene goes), and a kept one would change
// the scene a second time after the player has arrived.
//
// The game asks only for scenes its data holds: the engine would answer a
// change to a scene it lacks (or to -1) with the start-up scene, mid-game,
// without a word. Such a change is refused here, with a trace naming the
// scene, and the running scene stays.
#include <functional>

namespace game {

// Switches to the scene with a fade-out and a fade-in of black (seconds each).
void switchSceneWithFades(int sceneID, double fadeOut, double fadeIn);
// Starts the running scene again with a fade-out and a fade-in of black.
void reloadSceneWithFades(double fadeOut, double fadeIn);

// Whether the game's data holds a scene of that ID.
bool sceneExists(int sceneID);

// For tests that walk every change the game asks for: told each change as it
// is asked, before anything else is decided (the running scene's ID for a
// reload), and answers whether it goes on (false: it is dropped, the scene
// stays). Empty: every change goes on. Cleared by resetSceneChanges.
struct SceneChangeAsked {
    int sceneID;
    bool reload;
};
using SceneChangeWatcher = std::function<bool(const SceneChangeAsked&)>;
void watchSceneChanges(SceneChangeWatcher watcher);

// A new game: no change kept, nobody watching.
void resetSceneChanges();

}  // namespace game
