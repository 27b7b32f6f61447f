#pragma once
// A share button of the quote panel: when pressed it builds the share
// address of the quote shown, for the first network's share page (Media 0)
// or the second network's message composer (Media 1), and opens it.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class QuoteShareButton : public velmora::ActorScript {
public:
    static constexpr const char* FIRST_NETWORK = "https://www.facebook.com/sharer/sharer.php?";
    static constexpr const char* SECOND_NETWORK = "https://twitter.com/intent/tweet?text=";

    explicit QuoteShareButton(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    bool _IsActive = false;
    std::string _sharedURL, _TemptExt;
    double _Media = 0;
    // The game's own page, shared with the quote (encoded when it goes in); the
    // game has none yet, and an empty one adds no parameter to the address.
    std::string _Site;
    std::string _TempTextUrl;
    std::string _title, _text, _autor, _mediaLink;
    double _LevelNumber = 0;
    std::string _EndWordEN = "Try TovakiPlenthorn! A documentary tactical memory-game.";
    std::string _EndWordFR = "Testez TovakiPlenthorn ! Un memory tactique documentaire";
    std::string _EndWordTwitterEN = "Try @TovakiPlenthorn!";
    std::string _EndWordTwitterFR = "Testez @TovakiPlenthorn!";

    void init() override;
    void ShowShareAchievement(double level);
    void HideShareAchievement();
    void SetLinkToFacebook();
    void SetLinkToTwitter();
    std::string MakeTextUrlCompatible(const std::string& text);
    static std::string ShortenText(const std::string& text, double maximum);

    static const velmora::ClassRecord& record();
};

}  // namespace game
