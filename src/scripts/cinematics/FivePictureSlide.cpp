/*
 * Plays a slide show on one actor, moved on by OK messages. Each OK advances the phase: below 5
 * the picture narrows to nothing, and half a second later phases 1 to 4 reopen it on the next
 * picture. Phase 4 also fades two background layers out and phase 6 fades them in again, through
 * tweens kept by layer name. A repeating task started in init flickers the actor meanwhile.
 */
#include "scripts/cinematics/FivePictureSlide.h"

#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/RegularLayer.h"
#include "platform/Trace.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"
#include "utils/motion/TweenFloat.h"

namespace game {

namespace {

velmora::RegularLayer* layerNamed(const std::string& name) {
    return velmora::Script::engine ? velmora::Script::engine->layers.getLayerByName(name, false) : nullptr;
}

}  // namespace

FivePictureSlide::FivePictureSlide(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}
// Defined here because TweenFloat is only forward declared in the header, and deleting the tweens
// in layerFades_ needs the complete type.
FivePictureSlide::~FivePictureSlide() = default;

void FivePictureSlide::init() {
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    _opacity = flicker(self, 95, 100, 0.2);
    velmora::Script::runPeriodically(200, [this](velmora::TimedTask&) {
        if (behaviorEnabled(*this)) _opacity = flicker(actorOf(actor), 95, 100, 0.2);
    }, self);
}

void FivePictureSlide::ButtonOk() {
    const Value phase = advancePhase();
    velmora::Actor* self = actorOf(actor);
    if (!self) return;
    const double p = phase.isNumber() ? phase.toFloat() : 0;
    // A phase that is not a number counts as 0: the picture closes and the delayed step does not
    // reopen it. Phase 5 matches neither branch, so picture and layers stay as they are.
    if (!phase.isNumber() || p < 5) {
        self->growTo(0, 1, 0.2);
        // The 500 ms wait outlasts the 0.2 s close, so the picture is swapped while it has no
        // width. p is captured by value, so a later OK cannot change which picture this step
        // shows.
        velmora::Script::runLater(500, [this, p](velmora::TimedTask&) {
            velmora::Actor* a = actorOf(actor);
            if (!a) return;
            static const char* const pictures[] = {"deux", "trois", "quatre", "cinq"};
            // Only whole phases in range may index the array: phase 1 takes entry 0, "deux", and
            // phase 4 takes entry 3, "cinq".
            if (p >= 1 && p <= 4 && p == static_cast<int>(p)) {
                a->setAnimation(pictures[static_cast<int>(p) - 1]);
                a->growTo(1, 1, 0.2);
            }
            if (p == 4) {
                fadeLayerTo("backOrdi", 0, 2);
                fadeLayerTo("backDOC", 0, 2);
            }
        }, self);
    } else if (p == 6) {
        fadeLayerTo("backOrdi", 1, 2);
        fadeLayerTo("backDOC", 1, 2);
    }
}

void FivePictureSlide::fadeLayerTo(const std::string& layerName, double alpha, double seconds) {
    velmora::RegularLayer* layer = layerNamed(layerName);
    if (!layer) {
        platform::trace("ActorEvents_335: scene " + velmora::Script::getCurrentSceneName() + " has no layer named \"" +
                        layerName + "\" to fade");
        return;
    }
    std::unique_ptr<velmora::TweenFloat>& tween = layerFades_[layerName];
    if (!tween) {
        tween = std::make_unique<velmora::TweenFloat>();
        velmora::TweenFloat* t = tween.get();
        // The layer is looked up on every step: it may be gone with its scene.
        t->doOnUpdate([t, layerName] {
            if (velmora::RegularLayer* l = layerNamed(layerName)) l->setAlpha(t->value);
        });
    }
    // Starts from the layer's present alpha, so a fade in that interrupts a fade out at 0.3 runs
    // from 0.3 to 1 without a jump. The 2 seconds become 2000 ms.
    tween->tween(layer->alpha(), alpha, nullptr, static_cast<int>(seconds * 1000));
}

const velmora::ClassRecord& FivePictureSlide::record() {
    using T = FivePictureSlide;
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("FivePictureSlide")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_phase", &T::_phase, "phase")
                                               .field("_opacity", &T::_opacity, "opacity")
                                               .rawMethod("_customEvent_ButtonOk",
                                                          [](T& self, velmora::Args) {
                                                              self.ButtonOk();
                                                              return Value();
                                                          })
                                               .registerClass();
    return r;
}

}  // namespace game
