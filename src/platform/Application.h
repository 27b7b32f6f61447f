#pragma once
// The application: its metadata, its one window with the display root on the
// stage, and the event loop. The backend ("sdl", "offscreen", "headless" or
// one that is registered) is chosen when the application is made.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Notification.h"
#include "platform/Window.h"

namespace platform::display {
class Sprite;
}

namespace platform {

class LoaderInfo;
namespace display {
class Renderer;
}

class Application {
public:
    using BackendFactory = std::function<std::unique_ptr<WindowBackend>()>;

    explicit Application(std::string backend = "sdl");
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application being run (the last one made and not yet destroyed).
    static Application* current();
    // Makes a backend known by name; "sdl", "offscreen" and "headless" are built in.
    static void registerBackend(const std::string& name, BackendFactory factory);
    static bool hasBackend(const std::string& name);

    // Entry points by name: the platform may start the system through one,
    // passing a start-up configuration object (or null).
    using EntryPoint = std::function<int(const nlohmann::json* config)>;
    static void registerEntryPoint(const std::string& name, EntryPoint entry);
    // Empty when no entry point has that name.
    static EntryPoint entryPoint(const std::string& name);

    const std::string& backendName() const { return backend_; }
    std::map<std::string, std::string> meta;

    // Creates the one window and the display root on its stage; a second
    // call is refused (traced) and returns the existing window.
    Window& createWindow(const WindowAttributes& attributes);
    Window* window() { return window_.get(); }
    // The root of the application's display tree (a child of the stage).
    display::Sprite* displayRoot() { return root_.get(); }
    const std::shared_ptr<display::Sprite>& displayRootPtr() const { return root_; }
    // Loading progress of the display root ("progress", "complete").
    LoaderInfo& loaderInfo() { return *loaderInfo_; }

    // Runs frames until exit() or the window closes; returns the exit code
    // (0 when the window was closed). The stage is shown once before the
    // first frame. Errors not handled inside a frame propagate to the caller.
    int exec();
    // One frame: native events, the tasks other threads queued for the main
    // thread (MainThread), frame listeners, "enterFrame", drawing.
    // False once the loop is to end.
    bool runFrame();
    void exit(int code);
    bool exiting() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

    // Called at the start of every frame, before "enterFrame" (the platform
    // preloader loads here).
    Notification<> onFrame;
    // Dispatched once when the loop ends, with the exit code.
    Notification<int> onExit;

    // Diagnostic screenshot: with the environment variable
    // VELMORA_SCREENSHOT set to a PNG path, the application saves the
    // renderer's read-back of frame VELMORA_SCREENSHOT_FRAME (default 60)
    // there and ends: exit code 0 when saved, 3 when it could not be.
    static constexpr int DEFAULT_SCREENSHOT_FRAME = 60;
    static constexpr int SCREENSHOT_FAILED = 3;
    // Frames shown so far.
    long framesShown() const { return framesShown_; }
    // The renderer drawing the window's stage; null without a GL context.
    display::Renderer* renderer() { return renderer_.get(); }

    // Where errors raised by handlers inside a frame go: to the handler when
    // one is set (the loop goes on), otherwise on to exec's caller.
    using ErrorHandler = std::function<void(std::exception_ptr)>;
    void setUncaughtErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    bool hasUncaughtErrorHandler() const { return static_cast<bool>(errorHandler_); }
    // Hands an error to the handler, or rethrows it when there is none.
    void handleUncaughtError(std::exception_ptr error);

private:
    void attachRenderer();
    void takeScreenshotIfDue();

    std::string backend_;
    std::unique_ptr<Window> window_;
    // Draws the stage into a window that has a GL context; destroyed before the window.
    std::unique_ptr<display::Renderer> renderer_;
    std::shared_ptr<display::Sprite> root_;
    std::unique_ptr<LoaderInfo> loaderInfo_;
    ErrorHandler errorHandler_;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    long framesShown_ = 0;
    std::string screenshotPath_;
    long screenshotFrame_ = DEFAULT_SCREENSHOT_FRAME;
    Application* previous_ = nullptr;
};

}  // namespace platform
