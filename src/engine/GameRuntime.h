#pragma once
// The game's engine put together: start-up calls install() once, before the
// root view builds the engine. It registers the by-name kit and transition
// classes and sets the engine factory; attach() ties an application to it
// (the audio output and its per-frame update).
namespace platform {
class Application;
}

namespace velmora {

class GameRuntime {
public:
    static void install();
    static void attach(platform::Application& app);
    // Stops the audio output and clears what this class set (the engine
    // factory included).
    static void resetStatics();
};

}  // namespace velmora
