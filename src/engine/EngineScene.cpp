// The engine's pause, camera and fatal-error services.
#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "graphics/transitions/Transition.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"

namespace velmora {

Engine::FatalHandler Engine::fatalError = [](const std::string& text) {
    platform::MessageBox::showError("Error", text);
    std::exit(-1);
};

void Engine::pause() {
    if (isTransitioning()) {
        platform::trace("Cannot pause while scene is transitioning.");
        return;
    }
    paused = true;
    invokeListeners(whenPausedListeners, true);
}

void Engine::unpause() {
    paused = false;
    invokeListeners(whenPausedListeners, false);
}

void Engine::loadCamera() {
    cameraCenterX = cameraCenterY = 0;
    cameraX = cameraY = 0;
}

void Engine::moveCamera(double x, double y) {
    cameraCenterX = x;
    cameraCenterY = y;
    double cx = x - screenWidthHalf, cy = y - screenHeightHalf;
    if (limitCameraToScene) {
        // The upper limit first, so a scene smaller than the screen keeps the corner at 0.
        cx = std::max(0.0, std::min(cx, static_cast<double>(sceneWidth - screenWidth)));
        cy = std::max(0.0, std::min(cy, static_cast<double>(sceneHeight - screenHeight)));
    }
    cameraX = cx * SCALE;
    cameraY = cy * SCALE;
    if (zoomMultiplier != 1 && isHUDZoomable && hudLayer) {
        hudLayer->setX(-(cameraX / SCALE));
        hudLayer->setY(-(cameraY / SCALE));
    }
}

}  // namespace velmora
