#include "platform/Application.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/HeadlessWindowBackend.h"
#include "platform/LoaderInfo.h"
#include "platform/MainThread.h"
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/OffscreenWindowBackend.h"
#include "platform/gl/Renderer.h"
#include "platform/media/AudioSystem.h"
#include "platform/net/SharedObject.h"
#include "platform/sdl/SdlWindowBackend.h"

namespace platform {
namespace {

Application* gCurrent = nullptr;

// A library may end the process with exit() from inside a frame: Xlib does so
// when the display goes away (the desktop session ends, the X server dies).
// The static objects' destructors would then tear the engine down under the
// frame still on the stack and crash; a process ended from inside the loop
// ends at once with the code it was given instead.
std::atomic<bool> gInLoop{false};

void endAtOnceFromInsideTheLoop(int status, void*) {
    if (!gInLoop.load()) return;
    // Saves asked for before still reach the disk.
    net::SharedObject::waitForWrites();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

struct LoopScope {
    LoopScope() {
        static const bool registered = (on_exit(endAtOnceFromInsideTheLoop, nullptr), true);
        (void)registered;
        gInLoop = true;
    }
    ~LoopScope() { gInLoop = false; }
};

std::map<std::string, Application::BackendFactory>& backends() {
    static std::map<std::string, Application::BackendFactory> b = {
        {"sdl", [] { return std::unique_ptr<WindowBackend>(new SdlWindowBackend()); }},
        {"headless", [] { return std::unique_ptr<WindowBackend>(new HeadlessWindowBackend()); }},
        {"offscreen", [] { return std::unique_ptr<WindowBackend>(new OffscreenWindowBackend()); }},
    };
    return b;
}

std::map<std::string, Application::EntryPoint>& entryPoints() {
    static std::map<std::string, Application::EntryPoint> e;
    return e;
}

}  // namespace

void Application::registerEntryPoint(const std::string& name, EntryPoint entry) { entryPoints()[name] = std::move(entry); }

Application::EntryPoint Application::entryPoint(const std::string& name) {
    auto it = entryPoints().find(name);
    return it == entryPoints().end() ? EntryPoint() : it->second;
}

Application::Application(std::string backend) : backend_(std::move(backend)), loaderInfo_(std::make_unique<LoaderInfo>()) {
    if (!hasBackend(backend_)) throw std::runtime_error("Unknown platform backend \"" + backend_ + "\"");
    previous_ = gCurrent;
    gCurrent = this;
    if (const char* path = std::getenv("VELMORA_SCREENSHOT"); path && *path) {
        screenshotPath_ = path;
        if (const char* frame = std::getenv("VELMORA_SCREENSHOT_FRAME"); frame && *frame) {
            char* end = nullptr;
            long n = std::strtol(frame, &end, 10);
            if (end && *end == '\0' && n > 0)
                screenshotFrame_ = n;
            else
                trace(std::string("VELMORA_SCREENSHOT_FRAME \"") + frame + "\" is not a frame number: frame " +
                      std::to_string(screenshotFrame_) + " is saved");
        }
    }
}

Application::~Application() {
    root_.reset();
    if (renderer_) {
        window_->backend().makeCurrent();
        renderer_.reset();
    }
    window_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

Application* Application::current() { return gCurrent; }

void Application::registerBackend(const std::string& name, BackendFactory factory) { backends()[name] = std::move(factory); }

bool Application::hasBackend(const std::string& name) { return backends().count(name) > 0; }

Window& Application::createWindow(const WindowAttributes& attributes) {
    if (window_) {
        trace("createWindow refused: the application already has its window");
        return *window_;
    }
    window_ = std::make_unique<Window>(attributes, backends().at(backend_)());
    window_->onClose.add([this] { exit(0); });
    root_ = std::make_shared<display::Sprite>();
    window_->stage().addChild(root_);
    attachRenderer();
    return *window_;
}

void Application::attachRenderer() {
    if (!window_->backend().hasGlContext()) return;
    window_->backend().makeCurrent();
    try {
        renderer_ = std::make_unique<display::Renderer>();
    } catch (const std::exception& e) {
        // The window still shows its stage colour; say why nothing else is drawn.
        trace(std::string("No renderer for the window: ") + e.what());
        return;
    }
    renderer_->installAsDrawBackend();
    // A run that saves a frame keeps its frames readable (else they go straight to the window).
    if (!screenshotPath_.empty()) renderer_->setFrameReadable(true);
    display::Renderer* renderer = renderer_.get();
    display::Stage* stage = &window_->stage();
    window_->setPresenter([renderer, stage](int width, int height) { renderer->render(*stage, width, height); },
                          [renderer] { return renderer->settingsSignature(); });
}

void Application::exit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
}

void Application::handleUncaughtError(std::exception_ptr error) {
    if (!errorHandler_) std::rethrow_exception(error);
    errorHandler_(error);
}

bool Application::runFrame() {
    if (!window_) throw std::logic_error("The application has no window to run");
    try {
        window_->backend().pollEvents();
        if (exitRequested_) return false;
        // What other threads finished runs here, between the steps of the
        // last frame and this one's: saves written on the store's worker,
        // web requests. A backend that real time does not pace (tests,
        // benchmarks, on an injected clock) waits for the writes first, so
        // that a save completes in the next frame whatever the disk's speed.
        if (!window_->backend().paced()) net::SharedObject::waitForWrites();
        MainThread::runPending();
        onFrame.dispatch();
        window_->stage().dispatchEnterFrame();
        // What the frame played starts now, together and at the volume the
        // frame left it at.
        media::AudioSystem::startPending();
    } catch (...) {
        handleUncaughtError(std::current_exception());
    }
    if (exitRequested_) return false;
    // An unchanged picture stays on the window as it is.
    window_->presentIfChanged();
    ++framesShown_;
    takeScreenshotIfDue();
    return !exitRequested_;
}

void Application::takeScreenshotIfDue() {
    if (screenshotPath_.empty() || framesShown_ != screenshotFrame_) return;
    bool saved = false;
    if (!renderer_)
        trace("screenshot refused: the window has no renderer");
    else if (!(saved = renderer_->saveScreenshot(screenshotPath_)))
        trace("screenshot refused: cannot write \"" + screenshotPath_ + "\"");
    exit(saved ? 0 : SCREENSHOT_FAILED);
}

int Application::exec() {
    if (!window_) throw std::logic_error("The application has no window to run");
    const bool paced = window_->backend().paced();
    LoopScope loop;
    // The window shows its tree as soon as the loop begins, before the first
    // frame's work: what is on the stage then (the preloader's view while
    // nothing has loaded) is on screen instead of an undrawn window.
    if (!exitRequested_) {
        window_->present();
        ++framesShown_;
        takeScreenshotIfDue();
    }
    double next = static_cast<double>(Timer::realMillis());
    while (!exitRequested_) {
        if (!runFrame()) break;
        if (paced) {
            // Vsync does not throttle every driver: keep to the frame rate ourselves.
            double period = 1000.0 / window_->frameRate();
            next += period;
            double now = static_cast<double>(Timer::realMillis());
            if (next < now - period) next = now;  // fell behind: do not try to catch up
            Timer::sleepMillis(next - now);
        }
    }
    // A normal end waits for the saves on their way and writes every open
    // store once more.
    net::SharedObject::flushAll();
    onExit.dispatch(exitCode_);
    return exitCode_;
}

}  // namespace platform
