/*
 * Writes the running scene as text, so that Walk can read it before and after a call and compare
 * the two as strings. Each line is a name followed by exact numbers, which lets a failed
 * comparison show what moved. As text a NaN equals itself, which it would not as a double.
 */
#include "support/EntryWalk.h"

#include <string>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "models/scene/LayerStack.h"
#include "models/sound/SoundChannel.h"
#include "physics/JointRegistry.h"
#include "physics/Region.h"
#include "physics/RegionRegistry.h"

namespace velmora::testing::entrywalk {

// Only reads the scene, and needs a running engine with its actor registry. Anything a row expects
// to see unchanged must be listed here, or a change to it goes unnoticed.
std::string sceneState(EntryScene& scene) {
    Engine& e = scene.engine();
    std::string out;
    auto add = [&](const char* name, std::initializer_list<double> values) {
        out += name;
        out += ' ';
        out += state(values);
        out += '\n';
    };
    for (Actor* a : e.actors->liveActors()) {
        out += a->toString() + ' ';
        // An actor without a layer is written with layer -1.
        add("place", {a->realX, a->realY, a->colX, a->colY, a->realAngle, a->realScaleX, a->realScaleY, a->alpha(),
                      a->xSpeed, a->ySpeed, a->rSpeed, a->getXVelocity(), a->getYVelocity(),
                      a->getAngularVelocity(), a->tweenProps.xy.value1, a->tweenProps.xy.value2,
                      a->tweenProps.angle.value, a->tweenProps.alpha.value, a->tweenProps.realScaleXY.value1,
                      a->tweenProps.realScaleXY.value2, static_cast<double>(a->layer ? a->layer->getLayerID() : -1)});
    }
    for (Region* r : e.getAllRegions())
        add("region", {static_cast<double>(r->ID), r->realX, r->realY, r->regionWidth, r->regionHeight});
    add("camera", {Engine::cameraX, Engine::cameraY, e.zoomMultiplier, e.gravityX, e.gravityY, Engine::timeScale,
                   e.shakeIntensity, static_cast<double>(e.shakeTimer)});
    for (Layer* l : e.layers.interactiveLayers)
        add("layer", {l->x(), l->y(), l->alpha(), l->scaleX(), l->scaleY(), l->opacity, l->getScrollFactorX(),
                      l->getScrollFactorY()});
    // Empty channel slots write no line, so a channel that appears or goes changes the text too.
    for (const auto& c : e.channels)
        if (c) add("channel", {c->volume, c->panning, c->position});
    add("sound", {SoundChannel::masterVolume});
    // These are counts, and a missing joint registry reads the same as an empty one.
    add("tasks", {static_cast<double>(e.tasks.size()), static_cast<double>(e.joints ? e.joints->size() : 0),
                  static_cast<double>(e.actors->liveActors().size())});
    add("input", {Input::_joySensitivity});
    return out;
}

}  // namespace velmora::testing::entrywalk
