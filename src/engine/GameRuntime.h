#pragma once
// The game's engine put together: start-up calls install() once, before the
// root view builds the engine. It connects the subsystems to the engine's
// seams (the game data and model, scene definitions and layers, the actor
// registry of the running scene, the by-name kit classes, the sound classes'
// asset look-ups) and sets the engine factory; attach() ties an application
// to it (the audio output and its per-frame update, the GL context type).
//
// Class-level state: the actor registry of the running engine, reset by
// resetStatics (before the engine itself goes).
#include <memory>

namespace platform {
class Application;
}

namespace velmora {

class ActorRegistry;
class Engine;

class GameRuntime {
public:
    static void install();
    static void attach(platform::Application& app);
    // Drops the running scene's actors and layers, stops the audio output
    // and clears every seam this class set (the engine factory included).
    static void resetStatics();

    // The actor registry of the running engine; null before its first scene.
    static ActorRegistry* actors();

private:
    static ActorRegistry& actorsOf(Engine& engine);
    static std::unique_ptr<ActorRegistry> actors_;
};

}  // namespace velmora
