#pragma once
// Small shared pieces of the card behaviours: the enabled test, scene layers
// by name, actor types by ID, and cancellable timed steps.
#include <memory>
#include <string>

#include "scripts/common/GameTools.h"

namespace velmora {
class Actor;
class ActorBase;
class Layer;
class Script;
class TimedTask;
}  // namespace velmora

namespace game {

// The card actor types: home, work, blue home, blue work.
inline constexpr int HOME_CARD = 2;
inline constexpr int WORK_CARD = 6;
inline constexpr int BLUE_HOME_CARD = 214;
inline constexpr int BLUE_WORK_CARD = 216;
// The group holding the card actors of a board.
inline constexpr int CARD_GROUP = 5;

// The board layer of the pieces beside the board that only show the state of
// play (the red token counter with its count, the infection label with the
// virus name): the layer just under the black veil that dims a board at its
// end, so they dim with the board and the gauge's art. Drawn on "grille",
// above the veil, they stayed bright beside a dimmed gauge; "grille" keeps
// what must stay bright, the gauge's column and texts and the controls.
inline constexpr const char* UNDER_THE_VEIL = "text";

// The scene layer of that name; a name the scene lacks is traced and gives
// the top layer. Null only when no scene runs.
velmora::Layer* layerNamed(const std::string& name);

// The actor type ID of an actor (-1 for none).
int typeIdOf(velmora::Actor* actor);

// The actor type resource of an ID as a script value (null when unknown).
Value actorTypeValue(int id);

// Moves the actor onto the named layer (the top layer for a missing name).
void moveToLayerNamed(velmora::Actor* actor, const std::string& name);

// Cancels a timed task if it has not run yet.
void cancelTask(const std::weak_ptr<velmora::TimedTask>& task);

}  // namespace game
