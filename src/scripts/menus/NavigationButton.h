#pragma once
// The common part of the menu navigation buttons: dimmed at rest, lit under
// the pointer, and a press plays the click, grows the button and leads to
// another scene.
#include <optional>

#include "behavior/ActorScript.h"

namespace game {

class NavigationButton : public velmora::ActorScript {
public:
    struct Setup {
        double restOpacity = 0.7;
        std::optional<double> restScale = 0.95;  // none: as placed
        bool centred = false;                    // x centre at half the scene width
        bool fadesOutOnLeave = true;             // false: back to the rest opacity at once
        bool endsPlay = false;                   // GamePlay = false before the click
        bool exitsScene = false;                 // shouts the scene exit after the click
        double clickScale = 1.1;
        bool litOnClick = true;  // fades to 1 with the growth
    };

    NavigationButton(velmora::ActorBase* actor, Setup setup);
    void init() override;

protected:
    // The scene the click leads to, chosen when the button is clicked.
    virtual int targetScene() const = 0;

private:
    void click();
    Setup setup_;
};

}  // namespace game
