/*
 * Fits the game to its window or to the full display and switches tracing, reload and engine
 * start-up through statics. Being added to the stage starts initScreen, which settles sizes first,
 * then the asset scale, then the view's own scale and position, and last the logical size and the
 * bands, each step reading the results of the one before. The outcome goes to the statics here and
 * to Engine. preloaderComplete then builds the engine, so it belongs after initScreen. The window
 * pointer should be set through initWindow beforehand, as initScreen sizes the window only when
 * there is one.
 */
#include "engine/Universal.h"

#include <cmath>
#include <exception>
#include <sstream>
#include <utility>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/Scale.h"
#include "graphics/ScaleMode.h"
#include "platform/Application.h"
#include "platform/FullScreenEvent.h"
#include "platform/Window.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace velmora {

Universal::EntryClass* Universal::am = nullptr;
platform::Window* Universal::window = nullptr;
platform::TraceOutput Universal::oldTrace;
// A separate flag marks the capture, so even an empty saved output counts as taken.
bool Universal::oldTraceTaken = false;
double Universal::windowWidth = 0.0;
double Universal::windowHeight = 0.0;
double Universal::logicalWidth = 0.0;
double Universal::logicalHeight = 0.0;

namespace {

using platform::display::Event;

// Numbers in trace lines: whole values without a fraction ("640", "2.25").
std::string num(double v) {
    std::ostringstream s;
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    s.precision(15);
    s << v;
    return s.str();
}

// Compares addresses, not values: Config::scales has to point at the Scale constants themselves,
// and an equal copy would not count as enabled.
bool enabled(const Scale& scale) {
    for (const Scale* s : Config::scales)
        if (s == &scale) return true;
    return false;
}

}  // namespace

Universal::Universal() {
    addedListener_ = addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { onAdded(); });
}

void Universal::onAdded() {
    // Removing the listener first makes this a one-time set-up: adding the view to the stage again
    // does not run it. maskLayer has to exist before initScreen, which draws into it without a
    // null check.
    removeEventListener(Event::ADDED_TO_STAGE, addedListener_);
    addedListener_ = 0;
    maskLayer = std::make_shared<platform::display::Shape>();
    initScreen(Config::startInFullScreen);
}

// Both sides must fit, and the largest factor is tried first. For a 640 x 480 stage, 1300 x 1000
// gives 2, while 1300 x 900 misses the 960 height and gives 1.5. An area smaller than the stage
// still gives 1.
double Universal::getDesiredScale(double w, double h, int sw, int sh) {
    if (w >= 4.0 * sw && h >= 4.0 * sh) return 4;
    if (w >= 3.0 * sw && h >= 3.0 * sh) return 3;
    if (w >= 2.0 * sw && h >= 2.0 * sh) return 2;
    if (w >= (3.0 * sw) * 0.5 && h >= (3.0 * sh) * 0.5) return 1.5;
    return 1;
}

void Universal::initWindow(platform::Window* w) {
    // A null window is stored too; initScreen then skips the window and sets only the stage's
    // display state.
    window = w;
    if (!w) return;
    w->stage().setAlign("topLeft");
    w->stage().setScaleMode("noScale");
}

void Universal::initScreen(bool fullScreen) {
    platform::display::Stage* st = stage();
    // Leaves before anything is changed, so the sizes and Engine values of an earlier call stay in
    // force.
    if (!st) {
        platform::trace("initScreen refused: the root view is not on the stage");
        return;
    }
    const int SW = Config::stageWidth;
    const int SH = Config::stageHeight;
    const double GS = Config::gameScale;
    platform::trace("initScreen");

    if (window) {
        window->setFullscreen(fullScreen);
        if (!fullScreen) window->resize(static_cast<int>(SW * GS), static_cast<int>(SH * GS));
    }
    st->setDisplayState(fullScreen ? "fullScreenInteractive" : "normal");

    if (auto* rootView = parent(); rootView && rootView != static_cast<platform::display::DisplayObject*>(st)) {
        rootView->setX(0);
        rootView->setY(0);
        rootView->setScaleX(1);
        rootView->setScaleY(1);
    }
    // Back to the neutral position and scale, because the code below builds on them: centring adds
    // to x() and y(), and some modes keep the current scale. Without this a second call would add
    // its offset to the first one's.
    setX(0);
    setY(0);
    setScaleX(1);
    setScaleY(1);
    Engine::stage = st;

    // A display whose size the platform does not know counts as the window:
    // a zero size would scale the game to nothing.
    const bool displayKnown = st->fullScreenWidth() > 0 && st->fullScreenHeight() > 0;
    const double fsW = displayKnown ? st->fullScreenWidth() : SW * GS;
    const double fsH = displayKnown ? st->fullScreenHeight() : SH * GS;
    windowWidth = fullScreen ? fsW : SW * GS;
    windowHeight = fullScreen ? fsH : SH * GS;

    std::string scaleList = "[";
    for (std::size_t i = 0; i < Config::scales.size(); ++i)
        scaleList += (i ? "," : "") + Config::scales[i]->toString();
    scaleList += "]";
    platform::trace("Game Width: " + std::to_string(SW));
    platform::trace("Game Height: " + std::to_string(SH));
    platform::trace("Game Scale: " + num(GS));
    platform::trace("Window Width: " + num(windowWidth));
    platform::trace("Window Height: " + num(windowHeight));
    platform::trace("FullScreen Width: " + num(fsW));
    platform::trace("FullScreen Height: " + num(fsH));
    platform::trace("Enabled Scales: " + scaleList);
    platform::trace("Scale Mode: " + ScaleMode::toString(Config::scaleMode));

    const double windowScale = getDesiredScale(windowWidth, windowHeight, SW, SH);
    const double screenScale = getDesiredScale(fsW, fsH, SW, SH);
    // With forceHiResAssets the assets are chosen for the whole display even while the game runs
    // in a smaller window; the scaling below then shrinks the view to match.
    const double theoretical = Config::forceHiResAssets ? screenScale : windowScale;

    // Each test falls through to the next smaller enabled scale: a theoretical 4 with only 2X
    // enabled ends at 2X. 1X is the last resort and is used even when it is not in the list.
    const Scale* chosen = &Scale::_1X;
    if (theoretical == 4 && enabled(Scale::_4X))
        chosen = &Scale::_4X;
    else if (theoretical >= 3 && enabled(Scale::_3X))
        chosen = &Scale::_3X;
    else if (theoretical >= 2 && enabled(Scale::_2X))
        chosen = &Scale::_2X;
    else if (theoretical >= 1.5 && enabled(Scale::_1_5X))
        chosen = &Scale::_1_5X;
    const double S = chosen->value;
    Engine::SCALE = S;
    Engine::IMG_BASE = chosen->toString();
    platform::trace("Theoretical Scale: " + num(theoretical));
    platform::trace("Asset Scale: " + Engine::IMG_BASE);

    const int mode = Config::scaleMode;
    // When the window is exactly the stage size and hi-res assets are not forced, the view keeps
    // scale 1 at the origin.
    if (Config::forceHiResAssets || windowWidth != SW || windowHeight != SH) {
        // The assets are already S times the stage size, so the ratios are taken against that. A
        // 640-wide stage with S = 2 in a 1920-wide window gives 1920 / 1280 = 1.5.
        const double rx = windowWidth / (SW * S);
        const double ry = windowHeight / (SH * S);
        double sx = scaleX(), sy = scaleY();
        bool centred = true;
        switch (mode) {
            // Scales like NO_SCALING but stays at the top left, since the logical size is later
            // widened to fill the display.
            case ScaleMode::FULLSCREEN:
                centred = false;
                [[fallthrough]];
            case ScaleMode::NO_SCALING:
                // Makes up for an asset scale that was not enabled: if the window fits 4 but S is
                // 2, the view is scaled by 2 and the total stays 4.
                if (S != windowScale) sx = sy = windowScale / S;
                break;
            case ScaleMode::STRETCH_TO_FIT:
                sx = rx;
                sy = ry;
                break;
            // The smaller ratio shows the whole stage and leaves bands; the larger one, in the
            // next case, covers the window and cuts off the excess.
            case ScaleMode::SCALE_TO_FIT_LETTERBOX: sx = sy = std::min(rx, ry); break;
            case ScaleMode::SCALE_TO_FIT_FILL: sx = sy = std::max(rx, ry); break;
            case ScaleMode::SCALE_TO_FIT_FULLSCREEN:
                sx = sy = std::min(rx, ry);
                centred = false;
                break;
            default: break;
        }
        setScaleX(sx);
        setScaleY(sy);
        if (centred) {
            // For a 640 x 480 stage with S = 2 on 1920 x 1080, letterbox scales by 1.125, so the
            // game is 1440 wide and x becomes 240. Filling scales by 1.5, the height becomes 1440
            // and y is -180.
            setX(x() + (windowWidth - sx * SW * S) * 0.5);
            setY(y() + (windowHeight - sy * SH * S) * 0.5);
        }
    }

    logicalWidth = SW;
    logicalHeight = SH;
    // These two modes show more of the game in place of bands. On 1920 x 1080 with a 640 x 480
    // stage, S = 2 and scale 1.125, the logical size is 853.33 x 480. It is cut to 853 whole
    // pixels, and the x scale is raised to 960 / 853 so that they still span the display.
    if (fullScreen && (mode == ScaleMode::FULLSCREEN || mode == ScaleMode::SCALE_TO_FIT_FULLSCREEN)) {
        logicalWidth = windowWidth / scaleX() / S;
        logicalHeight = windowHeight / scaleY() / S;
        if (logicalWidth != std::floor(logicalWidth) || logicalHeight != std::floor(logicalHeight)) {
            logicalWidth = std::trunc(logicalWidth);
            logicalHeight = std::trunc(logicalHeight);
            setScaleX(windowWidth / S / logicalWidth);
            setScaleY(windowHeight / S / logicalHeight);
        }
    }
    Engine::screenScaleX = scaleX();
    Engine::screenScaleY = scaleY();

    auto& g = maskLayer->graphics();
    // Cleared in every mode, so bands from an earlier call vanish after a change of mode. The
    // bands lie around the stage area, whose top left is (0, 0) in the view's own coordinates.
    g.clear();
    if (fullScreen && (mode == ScaleMode::SCALE_TO_FIT_LETTERBOX || mode == ScaleMode::NO_SCALING)) {
        const double px = x(), py = y();
        g.beginFill(st->color(), 1);
        g.drawRect(-px, -py, windowWidth, py);
        g.drawRect(-px, 0, px, SH * S);
        g.drawRect(SW * S, 0, px, SH * S);
        g.drawRect(-px, SH * S, windowWidth, py);
        g.endFill();
    }
    platform::trace("Logical Width: " + num(logicalWidth));
    platform::trace("Logical Height: " + num(logicalHeight));
    platform::trace("Scale X: " + num(scaleX()));
    platform::trace("Scale Y: " + num(scaleY()));
}

void Universal::preloaderComplete() {
    // A failure of the factory is held back until the resize and full-screen events have gone out.
    // Engine::engine keeps its former value in that case.
    std::exception_ptr failure;
    if (Engine::factory) {
        try {
            Engine::engine = Engine::factory(*this);
        } catch (...) {
            failure = std::current_exception();
        }
    } else {
        platform::trace("no engine is linked in: start-up ends at the root view");
    }
    if (platform::display::Stage* st = stage()) {
        Event resize(Event::RESIZE, false, false);
        st->dispatchEvent(resize);
        if (window && window->fullscreen()) {
            platform::FullScreenEvent full(Event::FULLSCREEN, false, false, true, true);
            st->dispatchEvent(full);
        }
    }
    if (failure) {
        // Without a handler this ends the game through the "Error" box.
        if (auto* app = platform::Application::current())
            app->handleUncaughtError(failure);
        else
            std::rethrow_exception(failure);
    }
}

void Universal::setupTracing(bool forceOn) {
    // Captured only once: after a silencing call the current output is the empty one below, and
    // saving that would make it impossible to turn tracing on again.
    if (!oldTraceTaken) {
        oldTrace = platform::traceOutput();
        oldTraceTaken = true;
    }
    if (forceOn || !Config::releaseMode) {
        platform::setTraceOutput(oldTrace);
        platform::setLogLevel(5);
        platform::setWarningsToStandardError(false);
    } else {
        platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
        platform::setLogLevel(0);
        platform::setWarningsToStandardError(true);
    }
}

void Universal::reloadGame() {
    if (!am || !am->reloadGame) {
        platform::trace("reloadGame refused: no entry class is set");
        return;
    }
    am->reloadGame();
}

void Universal::addReloadListener(std::function<void()> listener) {
    if (!am || !am->reloadListeners) {
        platform::trace("addReloadListener refused: no entry class is set");
        return;
    }
    am->reloadListeners->push_back(std::move(listener));
}

// Forgets the saved output without installing it again; the next setupTracing captures whatever
// output is set by then.
void Universal::resetStatics() {
    am = nullptr;
    window = nullptr;
    oldTrace = nullptr;
    oldTraceTaken = false;
    windowWidth = windowHeight = logicalWidth = logicalHeight = 0.0;
}

}  // namespace velmora
