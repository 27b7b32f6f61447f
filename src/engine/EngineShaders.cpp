// The engine's full-screen post-processing: the chain of passes in the
// shader layer, cleared, rebuilt after a window change, and put above or
// below the HUD.
#include <string>

#include "engine/Engine.h"
#include "graphics/shaders/PostProcess.h"
#include "models/scene/Layer.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"

namespace velmora {

namespace {

platform::SourcePos enginePos(int line, const char* method) {
    return platform::SourcePos{"velmora/Engine", line, "velmora.Engine", method};
}

}  // namespace

void Engine::addShader(PostProcess& pass) {
    if (shaders.exists()) {
        platform::traceAt("Enabling a shader over an existing shader. Clearing existing shader first.",
                          enginePos(__LINE__, "addShader"));
        clearShaders();
    }
    if (!shaderLayer) {
        platform::trace("Shader not enabled: the engine has no shader layer");
        return;
    }
    shaders.build(pass, *shaderLayer);
}

void Engine::clearShaders() { shaders.clear(shaderLayer.get()); }

void Engine::resetShaders() {
    if (shaders.exists()) shaders.rebuild();
}

void Engine::toggleShadersForHUD() {
    if (shaderLayer && hudLayer && root && shaderLayer->parent() == root && hudLayer->parent() == root)
        root->swapChildren(shaderLayer.get(), hudLayer.get());
}

}  // namespace velmora
