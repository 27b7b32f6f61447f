/*
 * Saves the game and tells the player when that fails. saveProgress empties TempList, starts the
 * save and handles its result in a callback. On failure it traces the error and calls showNotice,
 * which puts a text on the top layer and asks it to remove itself later.
 */
#include "scripts/common/GameSave.h"

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "platform/Trace.h"
#include "scripts/common/GameTools.h"
#include "utils/TimedTask.h"

namespace game {

namespace {
constexpr double NOTICE_MS = 4000;
}

void saveProgress(std::function<void(bool)> onDone) {
    setGame("TempList", Value::list());
    velmora::Script::saveGame(SAVE_STORE, [onDone = std::move(onDone)](bool ok) {
        if (!ok) {
            platform::trace(std::string("Could not save the progress into the store \"") + SAVE_STORE + "\"");
            showNotice("Your progress could not be saved.", "Votre progression n'a pas pu ~x00eatre enregistr~x00e9e.");
        }
        // Runs after success and failure alike, once any notice has been requested; an empty
        // onDone is allowed.
        if (onDone) onDone(ok);
    });
}

void showNotice(const std::string& english, const std::string& french) {
    velmora::Engine* engine = velmora::Script::engine;
    // Without a top layer or a text actor the message goes to the trace instead, in English only.
    if (!engine || !engine->layers.topLayer) {
        platform::trace("Notice not shown (no scene): " + english);
        return;
    }
    velmora::Actor* notice = velmora::Script::createRecycledActorOnLayer(velmora::Script::getActorType(TEXT_ACTOR_TYPE),
                                                                         12, 8, engine->layers.topLayer);
    if (!notice) {
        platform::trace("Notice not shown (no text actor type): " + english);
        return;
    }
    say(notice, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(7.0), Value(inLanguage(english, french))});
    // A handle is kept for the 4 s, not the pointer, as the actor may be gone before the notice is
    // due to end.
    ActorHandle handle(notice);
    velmora::Script::runLater(
        NOTICE_MS, [handle](velmora::TimedTask&) { say(handle, "TextHelp_Code", "_customBlock_KillSelf"); }, notice);
}

}  // namespace game
