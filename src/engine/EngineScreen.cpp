// The engine's screen kept in step with the window: full screen on and off,
// the window's resize, restore, maximise and full-screen notifications, the
// screen reload after a change of window size or asset scale, zoom and the
// statistics overlay.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/PhysicsDebugDraw.h"
#include "engine/EngineScaleUpdateListener.h"
#include "platform/display/KeyboardEvent.h"
#include "engine/StatsOverlay.h"
#include "engine/Universal.h"
#include "graphics/BitmapAnimation.h"
#include "graphics/G.h"
#include "io/Data.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace velmora {

namespace {

platform::SourcePos enginePos(int line, const char* method) {
    return platform::SourcePos{"velmora/Engine", line, "velmora.Engine", method};
}

// A screen size in game pixels from a logical size: whole, inside the Int range.
int screenSize(double logical) {
    if (!std::isfinite(logical) || logical <= 0) return 0;
    constexpr double most = std::numeric_limits<int>::max();
    return static_cast<int>(std::min(logical, most));
}

const ColorBackground* sceneBackground(const Engine& e) {
    Scene* scene = e.getScene();
    return scene ? scene->colorBackground.get() : nullptr;
}

// Clears a flag when the scope ends, also by an error.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

}  // namespace

// ---------------------------------------------------------------- full screen

void Engine::setFullScreen(bool on) {
    platform::traceAt(std::string("Set fullScreen: ") + (on ? "true" : "false"), enginePos(__LINE__, "setFullScreen"));
    if (isFullScreen == on) return;
    if (ignoreResize) {
        // A full-screen listener switching again would recurse through the reload.
        platform::trace("setFullScreen refused: a full-screen switch is already running");
        return;
    }
    FlagScope switching(ignoreResize);  // the resize the switch causes must not switch back
    if (platform::Window* w = Universal::window) {
        w->setFullscreen(on);
        if (w->fullscreen() != on) {
            platform::trace(std::string("setFullScreen: the platform refused to ") +
                            (on ? "enter" : "leave") + " full screen");
            return;
        }
    }
    isFullScreen = on;
    reloadScreen();
    invokeListeners(fullscreenListeners);
}

void Engine::toggleFullScreen() { setFullScreen(!isFullScreen); }

bool Engine::isInFullScreen() const {
    platform::display::Stage* st = stage ? stage : (root ? root->stage() : nullptr);
    return st && st->displayState() == "fullScreenInteractive";
}

void Engine::onWindowResize() {
    platform::Window* w = Universal::window;
    // The user left full screen through the window (its own controls).
    if (isFullScreen && w && !w->fullscreen() && !w->minimized() && !ignoreResize) setFullScreen(false);
}

void Engine::onWindowRestore() {
    platform::Window* w = Universal::window;
    // Restored from the task bar while in full screen: the window's record follows the engine.
    if (isFullScreen && w && !w->fullscreen()) w->notifyFullscreen(true);
}

void Engine::onWindowMaximize() { onWindowRestore(); }

void Engine::onWindowFullScreen() {
    if (ignoreResize) return;  // the engine's own switch
    if (!isFullScreen) setFullScreen(true);
}

void Engine::onKeyDown(const platform::display::KeyboardEvent& event) { onKeyDown(event.keyCode); }

void Engine::onKeyDown(int keyCode) {
    if (isFullScreen && keyCode == 27) setFullScreen(false);
}

// ---------------------------------------------------------------- screen reload

void Engine::reloadScreen() {
    const std::string oldBase = IMG_BASE;
    const double oldScale = SCALE;
    const int oldWidth = screenWidth, oldHeight = screenHeight;

    if (auto* view = dynamic_cast<Universal*>(root)) view->initScreen(isFullScreen);
    if (Universal::logicalWidth > 0 && Universal::logicalHeight > 0) {
        screenWidth = screenSize(Universal::logicalWidth);
        screenHeight = screenSize(Universal::logicalHeight);
    }
    screenWidthHalf = static_cast<int>(screenWidth * 0.5);
    screenHeightHalf = static_cast<int>(screenHeight * 0.5);
    setColorBackground(sceneBackground(*this));

    const bool sizeChanged = screenWidth != oldWidth || screenHeight != oldHeight;
    const bool scaleChanged = SCALE != oldScale;

    if (IMG_BASE != oldBase)
        if (Data* data = Data::current()) data->reloadScaledResources();

    // The physics debug drawing follows the asset scale.
    if (debugDrawer) debugDrawer->m_drawScale = SCALE * physicsScale;
    if (scaleChanged) {
        // Drawing listeners draw at the new scale from the next frame on.
        if (g) {
            g->scaleX = SCALE;
            g->scaleY = SCALE;
        }
        if (root) EngineScaleUpdateListener::updateAll(*root);
        if (actors) {
            for (Actor* a : actors->liveActors())
                if (a && !a->dead && !a->recycled) a->updateMatrix = true;
            for (Actor* a : actors->retiredActors()) {
                if (!a) continue;
                if (a->currAnimation) a->currAnimation->framesUpdated();
                a->updateMatrix = true;
            }
        }
        // The default font measures and draws at the new scale.
        if (g) g->resetFont();
        if (camera) moveCamera(camera->realX, camera->realY);
    }

    if (root) {
        screenScaleX = unzoomedScaleX = root->scaleX();
        screenScaleY = unzoomedScaleY = root->scaleY();
        screenOffsetX = static_cast<int>(root->x());
        screenOffsetY = static_cast<int>(root->y());
    }
    if (stats && stats->stage()) {
        stats->setX(stats->stage()->stageWidth() - StatsOverlay::WIDTH);
        stats->setY(0);
    }
    resetShaders();
    if (scaleChanged) invokeListeners(gameScaleListeners);
    if (sizeChanged) invokeListeners(screenSizeListeners);
}

// ---------------------------------------------------------------- zoom

void Engine::setZoom(double zoom, bool changeSize) {
    if (!std::isfinite(zoom)) {
        platform::trace("setZoom refused: the zoom is " + Value::formatFloat(zoom));
        return;
    }
    if (zoom <= 0) {
        platform::traceAt("You cannot set Zoom less than or equal to 0", enginePos(__LINE__, "setZoom"));
        return;
    }
    if (zoom == zoomMultiplier) return;
    zoomMultiplier = zoom;

    // Before any screen reload the unzoomed scale is the root's own.
    if (unzoomedScaleX <= 0 && root) unzoomedScaleX = root->scaleX();
    if (unzoomedScaleY <= 0 && root) unzoomedScaleY = root->scaleY();
    screenScaleX = unzoomedScaleX * zoom;
    screenScaleY = unzoomedScaleY * zoom;
    if (root) {
        root->setScaleX(screenScaleX);
        root->setScaleY(screenScaleY);
    }
    if (changeSize) {
        const double logicalW = Universal::logicalWidth > 0 ? Universal::logicalWidth : Config::stageWidth;
        const double logicalH = Universal::logicalHeight > 0 ? Universal::logicalHeight : Config::stageHeight;
        screenWidth = screenSize(logicalW * (1 / zoom));
        screenWidthHalf = static_cast<int>(screenWidth * 0.5);
        screenHeight = screenSize(logicalH * (1 / zoom));
        screenHeightHalf = static_cast<int>(screenHeight * 0.5);
    }
    setColorBackground(sceneBackground(*this));
    if (root)
        root->setScrollRect(platform::display::Rectangle(0, 0, screenWidth * SCALE, screenHeight * SCALE));
    if (camera) moveCamera(camera->realX, camera->realY);
    if (!isHUDZoomable && hudLayer) {
        hudLayer->setScaleX(1 / zoom);
        hudLayer->setScaleY(1 / zoom);
    }
}

// ---------------------------------------------------------------- statistics overlay

void Engine::setStatsVisible(bool visible) {
    if (visible == (stats != nullptr)) return;
    platform::display::Stage* st = stage ? stage : (root ? root->stage() : nullptr);
    if (!visible) {
        if (auto* parent = stats->parent()) parent->removeChild(stats.get());
        stats = nullptr;
        return;
    }
    if (!st) {
        platform::trace("setStatsVisible: there is no stage to show the statistics on");
        return;
    }
    stats = std::make_shared<StatsOverlay>(statsMemoryReading ? statsMemoryReading : StatsOverlay::residentMB);
    st->addChild(stats);
    stats->setX(st->stageWidth() - StatsOverlay::WIDTH);
    stats->setY(0);
}

}  // namespace velmora
