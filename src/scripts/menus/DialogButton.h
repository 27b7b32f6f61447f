#pragma once
// The common part of the dialog buttons (OK and Back): they announce their
// event to the scene, pop, and then spring back (menus) or vanish (boards).
#include <cstdint>
#include <string>
#include <vector>

#include "behavior/ActorScript.h"

namespace game {

class DialogButton : public velmora::ActorScript {
public:
    struct Setup {
        std::string event;                         // shouted to the scene on activation
        std::vector<std::string> keepPlaceScenes;  // scene names where the button stays as placed
        bool confirmsOnAnyRelease = false;         // during a board or a cinematic
        bool tellsGroup = false;                   // group 6 hears the event too
    };
    static constexpr int LISTENER_GROUP = 6;
    static constexpr double PLACE_X = 557, PLACE_Y = 215;
    static constexpr double REST_SCALE = 0.8;

    DialogButton(velmora::ActorBase* actor, Setup setup);

    void init() override;
    void _customBlock_ActivateButton();

private:
    // Whether the running state asks for any release instead of a press on the button.
    static bool anyReleaseConfirms();
    // Whether the scene is a cinematic whose first caption is not up yet.
    bool captionPending();
    Setup setup_;
    bool leaving_ = false;
    // The press under way is the dialog's (not one of a double click) and,
    // in a cinematic, its page was up.
    bool pressCounts_ = false;
    std::uint64_t press_ = 0;  // that press
};

}  // namespace game
