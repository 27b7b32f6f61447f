#pragma once
// One help page: the page actor is the page's background; the behaviour
// builds the page's texts, sketches, arrows and close button around it,
// slides it in, pages to its neighbours in the page order and slides it out.
//
// Pages form two ordered lists (virus pages, rule pages), unlocked by the
// game attributes "MaxHelpV" and "MaxHelpR"; a locked page shows a
// placeholder. A standalone page belongs to no list and has no arrows.
#include <string>
#include <vector>

#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassRecord.h"

namespace velmora {
class Actor;
class EasingFunction;
}  // namespace velmora

namespace game {

class HelpDisplay : public velmora::ActorScript {
public:
    explicit HelpDisplay(velmora::ActorBase* actor);

    // Fixed resources of the help.
    static constexpr int TEXT_ACTOR = 537;
    static constexpr int ARROW_FORWARD = 543;
    static constexpr int ARROW_BACK = 545;
    static constexpr int CLOSE_BUTTON = 547;
    static constexpr int STANDALONE_PAGE = 657;
    static constexpr int HELP_MUSIC = 207;
    static constexpr int HELP_MUSIC_LOOP = 5;

    double _InfoType = 1;
    std::string _ENTitle;
    std::string _FRTitle;
    std::string _ENFlavor;
    std::string _FRFlavor;
    std::string _ENSketch1Title;
    std::string _ENSketch1Text;
    std::string _FRSketch1Title;
    std::string _FRSketch1Text;
    std::string _ENSketch2Title;
    std::string _FRSketch2Title;
    std::string _ENSketch2Text;
    Value _Sketch1;
    Value _Sketch2;
    std::string _FRSketch2Text;
    velmora::ListPtr _LinkedActors;
    Value _TempActor;
    bool _moving = false;
    double _TempNumber = 0;
    velmora::ListPtr _GluedActors;
    velmora::ListPtr _VirusExplanationsList;
    velmora::ListPtr _RulesExplanationsList;
    double _tempX = 0;
    double _tempY = 0;
    double _PositionInList = 0;
    velmora::ListPtr _CurrentExplanationsList;
    Value _ControlBack;
    Value _ControlForwar;
    double _InfectionType = 0;
    Value _tempActorType;
    bool _IsLinked = false;

    void init() override;

    // Class-level blocks: the page lists (new lists, in page order) and the
    // unlock test of a page type, usable without a page on screen.
    static velmora::ListPtr _customBlock_GlobalGetVirusExplainationsList();
    static velmora::ListPtr _customBlock_GlobalGetRulesList();
    static bool _customBlock_GlobalHasHelpBeenShown(const Value& pageType);

    void _customBlock_InitializeNewHelpDisplay(double infectionType);
    void _customBlock_InitializeNewHelpUninked();
    void _customBlock_SetInfectionType(double infectionType);
    void _customBlock_MoveInAll(double direction);
    void _customBlock_MoveToNextHelp();
    void _customBlock_MoveToPreviousHelp();
    bool _customBlock_GetMoving() const { return _moving; }
    void _customBlock_RemoveHelpDisplay();
    bool _customBlock_IsHelpUnlocked() const;
    void _customBlock_SetUpDisplay();
    void _customBlock_UpdateUnlockedHelp();
    void _customBlock_CheckArrowControlActivation();
    void _customBlock_FadeVirusNotBeingPlayer();
    void _customBlock_KillAll();
    void _customBlock_CreateRulesList();
    void _customBlock_CreateVirusExplanationsList();
    void _customBlock_CreateNewAtASideAndMove(const Value& pageType, double direction);
    void _customBlock_SetSelfPositionIfInList(const velmora::ListPtr& list);
    void _customBlock_SetTempXTempYFromDirection(double direction);
    void _customBlock_MoveOutToDirection(double direction);
    void _customBlock_MoveAll(double dx, double seconds);
    void _customBlock_FadeInAll(double seconds);
    void _customBlock_FadeOutAll(double seconds);
    void _customBlock__PlaceSketch(const Value& sketchType, const std::string& title, const std::string& text,
                                   double rowOffset);

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* self() const;
    bool onVirusList() const;
    bool onRuleList() const;
    // Creates an actor of the type on the top layer with its top-left corner
    // at (x, y), or centred there; remembered in _TempActor.
    velmora::Actor* create(int typeID, double x, double y, bool centred);
    velmora::Actor* create(const Value& type, double x, double y, bool centred);
    velmora::Actor* addText(double x, double y, int textType, const std::string& text, bool give, bool glue);
    void link(velmora::Actor* actor);
    void glue(velmora::Actor* actor);
    // Moves the page and all its content by (dx, dy) as one piece: the same
    // curve, the same time, from the same step. `_moving` is cleared after clearMs.
    void slide(double dx, double dy, double seconds, const velmora::EasingFunction* easing, double clearMs);
    void fadeAll(double alpha, double seconds);
    Value toolsVirusPage() const;

    // The actors that the page created, one handle per life, in list order:
    // a content actor recycled by someone else is never touched again.
    std::vector<ActorHandle> linked_;
    std::vector<ActorHandle> glued_;
    ActorHandle next_;  // the page that replaces this one while paging
};

}  // namespace game
