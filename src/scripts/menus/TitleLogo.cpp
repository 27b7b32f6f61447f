/*
 * Animates the title logo with timed alpha and scale changes. init hides it, a one-shot chain
 * brings it in past full size and lets it settle, and a repeating task then pulses it.
 */
#include "scripts/menus/TitleLogo.h"

#include "scripts/common/MenuTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

void TitleLogo::init() {
    velmora::Actor* logo = menus::ownActor(*this);
    if (!logo) return;
    logo->setXCenter(velmora::Script::getSceneWidth() * 0.5);
    logo->setAlpha(0);
    logo->growTo(0, 0, 0);
    runLater(
        100,
        [logo](velmora::TimedTask&) {
            logo->fadeTo(1, 0.5);
            logo->growTo(1.1, 1.1, 0.5);
            runLater(500, [logo](velmora::TimedTask&) { logo->growTo(0.95, 0.95, 0.4); }, logo);
        },
        logo);
    runPeriodically(
        1000,
        [this, logo](velmora::TimedTask&) {
            // A disabled script skips this pulse but the task keeps running, so pulsing resumes at
            // a later tick. The return to 1.0 has no such check, so a pulse once begun is
            // completed.
            if (!menus::enabled(*this)) return;
            logo->growTo(0.98, 0.98, 0.6);
            runLater(400, [logo](velmora::TimedTask&) { logo->growTo(1.0, 1.0, 0.4); }, logo);
        },
        logo);
}

const velmora::ClassRecord& TitleLogo::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<TitleLogo>("TitleLogo")
                                               .base(ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
