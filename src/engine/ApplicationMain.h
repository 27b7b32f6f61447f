#pragma once
// The process's entry into the system: reads the configuration, creates the
// application and its window, registers the asset manifest, puts the root
// view on the display root, marks the preload list, shows the preloader and
// runs the event loop. Also the full game reload.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class Application;
class Preloader;
}

namespace velmora {

class Universal;
class VelmoraPreloader;

class ApplicationMain {
public:
    static std::unique_ptr<platform::Application> app;
    static std::shared_ptr<Universal> universal;
    static std::vector<std::function<void()>> reloadListeners;

    // The platform backend the application is made with ("sdl" for the game;
    // tests choose "headless").
    static std::string backend;
    // Whether create runs the event loop (step 14); tests drive frames themselves.
    static bool runLoop;
    // Whether create connects the application to the game's runtime
    // (GameRuntime::attach); main sets it after GameRuntime::install.
    static bool wireGame;

    // Start-up; returns the event loop's exit code.
    static int main();
    // Builds the application; `config` is a start-up configuration object or
    // null. Returns the exit code of the event loop (0 when it is not run).
    static int create(const nlohmann::json* config);
    // The full game reload.
    static void reloadGame();
    // Traces an error that reached the application's error handling.
    static void uncaughtErrorHandler(std::exception_ptr error);

    // The full game reload's reset of every class-level value, class by
    // class in a fixed order (the running scene first, the engine last).
    static void resetClassStatics();

    // The preload list with "IMG_BASE" replaced by `imgBase`: one path per
    // non-empty line.
    static std::vector<std::string> preloadPaths(const std::string& text, const std::string& imgBase);

    // Drops the application and every class-level value (tests).
    static void resetStatics();

    static std::shared_ptr<VelmoraPreloader> preloaderView;
    static std::unique_ptr<platform::Preloader> preloader;
};

}  // namespace velmora
