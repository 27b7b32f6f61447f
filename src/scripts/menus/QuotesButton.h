#pragma once
// Button to the quote scene.
#include "scripts/menus/NavigationButton.h"

namespace game {

class QuotesButton : public NavigationButton {
public:
    explicit QuotesButton(velmora::ActorBase* actor);
    static const velmora::ClassRecord& record();

protected:
    int targetScene() const override;
};

}  // namespace game
