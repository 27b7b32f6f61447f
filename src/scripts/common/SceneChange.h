#pragma once
// The game's one way to change scene. The engine ignores a change asked while
// a transition runs; a control of the game must not: a change asked while the
// scene still fades in is kept and made as soon as the fade-in ends, once.
// A change asked while the scene is already being left is not kept: the
// change under way answers it (the scene goes), and a kept one would change
// the scene a second time after the player has arrived.
namespace game {

// Switches to the scene with a fade-out and a fade-in of black (seconds each).
void switchSceneWithFades(int sceneID, double fadeOut, double fadeIn);
// Starts the running scene again with a fade-out and a fade-in of black.
void reloadSceneWithFades(double fadeOut, double fadeIn);

}  // namespace game
