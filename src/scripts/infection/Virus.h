#pragma once
// Virus_Code: the virus on an infected card. Looks by the level's infection
// type, shakes when it resists a heal, and dies with its rewards (a red
// protection token; sparks after a pill; the double bonus when a pill and a
// pair healed it in the same turn).
#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class Virus : public velmora::ActorScript {
public:
    explicit Virus(velmora::ActorBase* actor) : ActorScript(actor) {}

    double _VirusType = 0;
    bool _SpecialDeath = false;
    bool _DeathFromPairAndSpecial = false;
    bool _DeathAnimationPlaying = false;
    bool _DoneSuicideStuff = false;
    // Declared for the game data; never used.
    bool _Active = false;
    ActorHandle _TempActor;
    velmora::ListPtr _VirusToBeKilled;
    double _TempNumber = 0;

    void init() override;

    void killVirus();
    void suicide();
    void shakeVirus();
    void setAnimation();
    void setDeathAnimation();

    // The living and death animation names of an infection type.
    static std::string livingAnimation(double type);
    static std::string deathAnimation(double type);

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* self() const;
    // A token at the virus's centre on the "tovaki" layer, told the message.
    void launchToken(const std::string& message);
    // The second kill of a dying virus (a pair and the last-pair heal) changes nothing.
    bool dying_ = false;
};

}  // namespace game
