// The engine's pause, camera and fatal-error services.
#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "graphics/transitions/Transition.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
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
    if (EngineSeams::pauseActors) EngineSeams::pauseActors(true);
    invokeListeners(whenPausedListeners, true);
}

void Engine::unpause() {
    paused = false;
    if (EngineSeams::pauseActors) EngineSeams::pauseActors(false);
    invokeListeners(whenPausedListeners, false);
}

void Engine::loadCamera() {
    if (camera) camera->destroy();
    ActorArgs args;
    args.engine = this;
    args.ID = -1;
    args.groupID = 2;
    args.width = 2;
    args.height = 2;
    args.autoScale = false;
    // Positions only: the camera has neither a body nor a collision mask.
    args.physicsMode = PhysicsMode::MINIMAL_PHYSICS;
    camera = Actor::create(args);
    camera->setName("Camera");
    camera->isCamera = true;
    cameraX = cameraY = 0;
}

void Engine::moveCamera(double x, double y) {
    if (camera) camera->setLocation(x, y);
    const double centreX = camera ? camera->realX : x;
    const double centreY = camera ? camera->realY : y;
    double cx = centreX - screenWidthHalf, cy = centreY - screenHeightHalf;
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

void Engine::cameraFollow(const Actor& actor) {
    moveCamera(actor.colX + actor.cacheWidth * 0.5, actor.colY + actor.cacheHeight * 0.5);
}

}  // namespace velmora
