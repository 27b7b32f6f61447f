#pragma once
// The doctor: shown with the board's intro (it leaves when the intro is
// confirmed) and in the doctor scene, where it dies slowly at the end of the
// campaign. It breathes while it lives.
#include <functional>

#include "behavior/ActorScript.h"

namespace velmora {
class Actor;
class ClassRecord;
}  // namespace velmora

namespace game {

class Doctor : public velmora::ActorScript {
public:
    static constexpr int INTRO_CHARACTER = 103;

    explicit Doctor(velmora::ActorBase* actor) : ActorScript(actor) {}

    // 0 "normal", 1 "masque", 2 "mourrant", 3 not drawn; others leave the look.
    double _AnimationType = 1;
    // 1 a slow swell, 2 a pop-in; others nothing.
    double _InitialEffect = 0;
    // Dying: the breathing stops.
    bool _dead = false;

    void init() override;
    void _customBlock_KillDoctor();
    void _customEvent_ButtonOk();

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* self() const;
    bool enabled() const;
    void grow(double scale, double seconds) const;
    void later(double ms, std::function<void(velmora::Actor&)> f) const;
};

}  // namespace game
