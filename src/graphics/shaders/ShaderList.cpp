/*
 * Turns an effect and the effects combined before it into an ordered list of passes and puts those
 * into the shader layer. build follows the multipassParent links backwards from the last effect;
 * rebuild and captureFrame then work on the stored list.
 */
#include "graphics/shaders/ShaderList.h"

#include <algorithm>

#include "graphics/shaders/BasicShader.h"
#include "graphics/shaders/PostProcess.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"

namespace velmora {

void ShaderList::build(PostProcess& last, platform::display::Sprite& layer) {
    exists_ = true;
    passes_.clear();
    BasicShader* effect = last.basicShader.get();
    // The fallback needs `last` to be owned by a shared_ptr already, or shared_from_this throws.
    std::shared_ptr<PostProcess> pass = effect && effect->model
                                            ? effect->model
                                            : std::static_pointer_cast<PostProcess>(last.shared_from_this());
    passes_.push_back(pass);
    while (effect) {
        BasicShader* parent = effect->multipassParent.get();
        if (!parent || !parent->model) break;
        // If A and B are each other's parent, the walk from A stores B, A and stops on meeting A
        // again; without this test it would not end.
        if (std::find(passes_.begin(), passes_.end(), parent->model) != passes_.end()) {
            platform::trace("Shader chain stops: a combined shader is already in it (the shaders were combined in a circle)");
            break;
        }
        // The walk runs from last to first, so inserting at the front restores drawing order: C
        // with parent B with parent A becomes A, B, C.
        passes_.insert(passes_.begin(), parent->model);
        effect = parent;
    }
    for (const auto& p : passes_) layer.addChild(p);
}

void ShaderList::clear(platform::display::Sprite* layer) {
    if (layer) layer->removeChildren();
    exists_ = true;
    passes_.clear();
}

void ShaderList::rebuild() {
    for (const auto& p : passes_) p->rebuild();
}

void ShaderList::captureFrame() {
    if (!passes_.empty()) passes_.front()->capture();
}

}  // namespace velmora
