#pragma once
// The documentary quote of each level (1 to 37), looked up by level number in
// the player's language. Entry i of every per-level list belongs to level
// i + 1. The texts come from the game data; an instance without them answers
// empty texts.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class QuoteTexts : public velmora::ActorScript {
public:
    static constexpr int LEVELS = 37;

    explicit QuoteTexts(velmora::ActorBase* actor);

    velmora::ListPtr _TitleEN, _DateEN, _TextEN, _TitleFR, _DateFR, _TextFR;
    velmora::ListPtr _CountEN, _CountFR, _CountIndex;
    std::string _TempText;
    double _tempNumber = 0;
    velmora::ListPtr _Death_Index, _LinkIndex, _LinkText, _AutorEN, _AutorFR;

    std::string GetTitle(double level);
    std::string GetDate(double level);
    std::string GetDateFR(double level);
    std::string GetText(double level);
    std::string GetAutor(double level);
    std::string GetDateAndCount(double level);
    std::string GetLink(double level);
    bool GetDisplayCount(double level);
    bool GetRedStar(double level);
    static std::string GetTextFromList(double index, const velmora::ListPtr& list);
    std::string GetDateAndCountFromLists(double index, const velmora::ListPtr& dates, const velmora::ListPtr& counts);

    static const velmora::ClassRecord& record();

private:
    // The English or French list by "Langage"; null for any other language.
    const velmora::ListPtr* byLanguage(const velmora::ListPtr& english, const velmora::ListPtr& french) const;
    std::string lookup(double level, const velmora::ListPtr& english, const velmora::ListPtr& french) const;
};

}  // namespace game
