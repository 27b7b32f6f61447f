/*
 * Passes loading and unloading on to the sprite's animations and derives its size from the default
 * one. A reload also tells the running scene's actors, after the new frames are in place.
 */
#include "models/resource/Sprite.h"

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"

namespace velmora {

Sprite::Sprite(int ID_, int atlasID_, std::string name_, int defaultAnimation_, bool readableImages_)
    : Resource(ID_, std::move(name_), atlasID_), defaultAnimation(defaultAnimation_), readableImages(readableImages_) {}

Animation* Sprite::getAnimation(int animID) const {
    auto it = animations.find(animID);
    return it == animations.end() ? nullptr : it->second.get();
}

// Sheet width over columns, in whole pixels: 256 over 4 gives 64, and a remainder is dropped.
// across() keeps the divisor at 1 or more.
int Sprite::width() const {
    Animation* a = getAnimation(defaultAnimation);
    return a ? a->imgWidth / a->across() : 0;
}

int Sprite::height() const {
    Animation* a = getAnimation(defaultAnimation);
    return a ? a->imgHeight / a->down() : 0;
}

void Sprite::loadGraphics() {
    for (auto& [id, a] : animations) a->loadGraphics();
}

void Sprite::unloadGraphics() {
    for (auto& [id, a] : animations) a->unloadGraphics();
}

// An unknown subID reloads no animation, yet the actors are still notified with it.
void Sprite::reloadGraphics(int subID) {
    if (subID == -1) {
        unloadGraphics();
        loadGraphics();
    } else if (Animation* a = getAnimation(subID)) {
        a->unloadGraphics();
        a->loadGraphics();
    }
    // The running scene's actors showing this sprite rebuild their animations.
    if (Engine* engine = Engine::current(); engine && engine->actors) engine->actors->reloadAnimations(ID, subID);
}

}  // namespace velmora
