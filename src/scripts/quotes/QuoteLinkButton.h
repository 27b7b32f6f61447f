#pragma once
// The quote's link button: shown with the quote's video or web page, opens it when pressed.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class QuoteLinkButton : public velmora::ActorScript {
public:
    explicit QuoteLinkButton(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    bool _LinkActive = false;
    std::string _link;

    void init() override;
    void SetLinkAndShow(const std::string& address);
    void HideLink();

    static const velmora::ClassRecord& record();
};

}  // namespace game
