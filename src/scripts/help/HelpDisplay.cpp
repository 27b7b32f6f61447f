/*
 * Builds a help page out of separate actors, slides them as one and lets the player page through
 * two lists, virus pages followed by rule pages. init() finds the page's place in its lists; an
 * opening block or the previous page then starts the set-up, which creates the controls and
 * content and files them as glued or linked; only after that can a slide carry them. Paging
 * creates the neighbour page, moves both and removes the old one, while closing slides out, clears
 * HelpShown and removes everything. The _moving flag, cleared by a timer, turns away paging,
 * closing and further slides.
 */
#include "scripts/help/HelpDisplay.h"

#include <memory>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/help/HelpPageLists.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::ActorType;
using velmora::Args;
using velmora::Easing;
using velmora::ListPtr;
using velmora::Script;

namespace {

constexpr const char* SELF = "HelpDisplay_Code";
constexpr const char* TEXT = "TextHelp_Code";
constexpr const char* CONTROL = "HelpControl_Code";
// A page change: both pages slide the width of the screen in this time.
constexpr double PAGING_SECONDS = 0.6;

// A missing argument counts as 0, so a block called by name with too few arguments gets direction
// 0, distance 0 or duration 0 rather than a read past the end.
double arg(Args a, std::size_t i) { return i < a.size() ? num(a[i]) : 0.0; }

const ActorType* typeOf(const Value& v) { return v.isObject() ? v.objectAs<ActorType>() : nullptr; }

// The position of the type in the list, or -1.
int indexIn(const ListPtr& list, const ActorType* type) {
    // Without the type test a null type would equal the null that typeOf() gives for an entry
    // holding no object, and a false position would come back.
    if (!list || !type) return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (typeOf((*list)[i]) == type) return static_cast<int>(i);
    return -1;
}

// The page's own copy: the list blocks also leave their list in "TempList",
// which others may empty or replace while the page is up.
ListPtr ownCopy(const ListPtr& list) {
    // A missing source becomes an empty list, so both lists of a page are there after init().
    // Being a copy, each list is also its own object, which onVirusList() and onRuleList() depend
    // on, as they compare pointers and not contents.
    return list ? std::make_shared<velmora::ValueList>(*list) : Value::list().asList();
}

// "Langage": 0 (or missing) English, 1 French, anything else no text.
enum class Language { English, French, None };

Language language() {
    Value lang = Script::getGameAttribute("Langage");
    if (!lang.isNumber()) return Language::English;
    const double n = lang.toFloat();
    if (n == 0) return Language::English;
    if (n == 1) return Language::French;
    // The comparisons are exact, so 2 or 0.5 ends here: title and flavour actors are then created
    // but stay unfilled, and the sketches are left out.
    return Language::None;
}

}  // namespace

HelpDisplay::HelpDisplay(velmora::ActorBase* actor)
    : ActorScript(actor),
      _LinkedActors(Value::list().asList()),
      _GluedActors(Value::list().asList()) {}

Actor* HelpDisplay::self() const { return liveActor(dynamic_cast<Actor*>(actor)); }

// The page stands on the virus list if that very list object was made current by
// _customBlock_SetSelfPositionIfInList. The null test comes first because two null pointers would
// otherwise compare as equal. A true result thus also guarantees that _VirusExplanationsList can
// be dereferenced, which the callers rely on.
bool HelpDisplay::onVirusList() const {
    return _CurrentExplanationsList && _CurrentExplanationsList == _VirusExplanationsList;
}

bool HelpDisplay::onRuleList() const {
    return _CurrentExplanationsList && _CurrentExplanationsList == _RulesExplanationsList;
}

// ---------------------------------------------------------------- class-level blocks

ListPtr HelpDisplay::_customBlock_GlobalGetVirusExplainationsList() {
    return HelpPageLists::_customBlock_GlobalGetVirusExplainationsList();
}

ListPtr HelpDisplay::_customBlock_GlobalGetRulesList() {
    return HelpPageLists::_customBlock_GlobalGetRulesList();
}

bool HelpDisplay::_customBlock_GlobalHasHelpBeenShown(const Value& pageType) {
    return HelpPageLists::_customBlock_GlobalHasHelpBeenShown(pageType);
}

// ---------------------------------------------------------------- start

void HelpDisplay::init() {
    // The first page of an opening starts the help music; a page that comes
    // in by paging finds the help already shown.
    if (!gameFlag("HelpShown")) {
        game::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                   {Script::getSound(HELP_MUSIC), Value(double(HELP_MUSIC_LOOP)), Value(50.0)});
        game::shoutToScene("_customEvent_SoundDiapositive");
        setGame("HelpShown", Value(true));
    }
    _moving = false;
    // The rule list is searched second, so a type found in both lists counts as a rule page. A
    // type found in neither leaves the current list and position as they were.
    _customBlock_CreateVirusExplanationsList();
    _customBlock_CreateRulesList();
    _LinkedActors = Value::list().asList();
    _GluedActors = Value::list().asList();
    linked_.clear();
    glued_.clear();
    // A help page takes every press while it is up, moving out included:
    // only its own close button and arrows answer (one press, one target).
    PressArbiter::enlist(self(), [this] { return behaviorEnabled(*this) ? PressArbiter::Role::PAGE : PressArbiter::Role::NONE; });
}

void HelpDisplay::_customBlock_CreateVirusExplanationsList() {
    _VirusExplanationsList = ownCopy(_customBlock_GlobalGetVirusExplainationsList());
    _customBlock_SetSelfPositionIfInList(_VirusExplanationsList);
}

void HelpDisplay::_customBlock_CreateRulesList() {
    _RulesExplanationsList = ownCopy(_customBlock_GlobalGetRulesList());
    _customBlock_SetSelfPositionIfInList(_RulesExplanationsList);
}

// Records the first entry whose type is the page's own, comparing type objects by pointer. The
// loop counts in the registered field _TempNumber, so that field holds the found position after a
// match and the list's size after a search without one.
void HelpDisplay::_customBlock_SetSelfPositionIfInList(const ListPtr& list) {
    Actor* a = self();
    if (!list || !a) return;
    for (_TempNumber = 0; _TempNumber < static_cast<double>(list->size()); _TempNumber += 1) {
        if (typeOf((*list)[static_cast<std::size_t>(_TempNumber)]) == a->getType()) {
            _CurrentExplanationsList = list;
            _PositionInList = _TempNumber;
            return;
        }
    }
}

// ---------------------------------------------------------------- unlocking

bool HelpDisplay::_customBlock_IsHelpUnlocked() const {
    // Virus pages open from the end of their list and rule pages from the start, so the unlocked
    // pages spread outwards from the join of the two lists. MaxHelpV counts back from the last
    // virus page: of 10 pages, the one at position 7 needs 10 - 8 = 2 and the last needs 0.
    // MaxHelpR is compared with the rule position directly. A page on neither list counts as
    // locked.
    if (onVirusList())
        return gameNum("MaxHelpV") >= static_cast<double>(_VirusExplanationsList->size()) - (_PositionInList + 1);
    if (onRuleList()) return gameNum("MaxHelpR") >= _PositionInList;
    return false;
}

// Asks the tools script on this same actor which virus page goes with _InfectionType, so the
// infection type must be set before the call.
Value HelpDisplay::toolsVirusPage() const {
    return say(self(), "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType", {Value(_InfectionType)});
}

// Raises the two progress marks and never lowers them, so opening an easier page again takes
// nothing away. The marks use the measure of _customBlock_IsHelpUnlocked: distance from the end
// for virus pages, position for rules.
void HelpDisplay::_customBlock_UpdateUnlockedHelp() {
    const double virusCount = _VirusExplanationsList ? static_cast<double>(_VirusExplanationsList->size()) : 0.0;
    if (onVirusList()) {
        // With 10 virus pages, position 3 gives 10 - 4 = 6, which unlocks positions 3 to 9 in one
        // go.
        const double v = virusCount - (_PositionInList + 1);
        if (v > gameNum("MaxHelpV")) setGame("MaxHelpV", Value(v));
    } else if (onRuleList()) {
        if (_PositionInList > gameNum("MaxHelpR")) setGame("MaxHelpR", Value(_PositionInList));
    }
    if (!onVirusList()) {
        // A rule page opened for a level also opens the virus page of the level's infection.
        _tempActorType = toolsVirusPage();
        const int index = indexIn(_VirusExplanationsList, typeOf(_tempActorType));
        // A virus page that is not in the list is put one past its end, which makes v = -1; that
        // cannot raise a mark of 0 or more.
        _TempNumber = index >= 0 ? index : virusCount;
        const double v = virusCount - (_TempNumber + 1);
        if (v > gameNum("MaxHelpV")) setGame("MaxHelpV", Value(v));
    }
}

// ---------------------------------------------------------------- opening

void HelpDisplay::_customBlock_InitializeNewHelpDisplay(double infectionType) {
    // The order matters: the unlocking and the fade both need the infection type, and the set-up
    // needs _IsLinked for the arrows and the raised marks to choose between content and
    // placeholder. The fade and the slide work on the actors that the set-up has created, so they
    // come after it.
    _InfectionType = infectionType;
    _IsLinked = true;
    _customBlock_UpdateUnlockedHelp();
    _customBlock_SetUpDisplay();
    _customBlock_FadeVirusNotBeingPlayer();
    _customBlock_MoveInAll(0);
}

// Opens a page on its own: without _IsLinked the set-up adds no arrows and skips the unlock test,
// so the content is shown whatever the progress marks say.
void HelpDisplay::_customBlock_InitializeNewHelpUninked() {
    _IsLinked = false;
    _customBlock_SetUpDisplay();
    _customBlock_MoveInAll(0);
}

// Prepares a page that comes in by paging. It raises no mark, so paging onto a locked page shows
// the placeholder and leaves it locked, and it starts no slide, since the old page sends
// _customBlock_MoveAll next.
void HelpDisplay::_customBlock_SetInfectionType(double infectionType) {
    _InfectionType = infectionType;
    _IsLinked = true;
    _customBlock_SetUpDisplay();
}

// Dims the content of a virus page other than the one for the current infection type. Only linked
// actors fade: the panel, the controls and the glued placeholder of a locked page are left alone.
void HelpDisplay::_customBlock_FadeVirusNotBeingPlayer() {
    if (!onVirusList()) return;
    Actor* a = self();
    if (!a || typeOf(toolsVirusPage()) == a->getType()) return;
    for (const ActorHandle& h : linked_)
        if (Actor* c = h.get()) c->fadeTo(0.75, 0, Easing::linear);
}

// ---------------------------------------------------------------- page set-up

Actor* HelpDisplay::create(int typeID, double x, double y, bool centred) {
    return create(Script::getActorType(typeID), x, y, centred);
}

// Creates an actor at the given point and leaves it in _TempActor, or an empty value there if none
// is live. With centred set the point becomes the actor's middle: 40 wide and asked for at x =
// 100, it ends at 80.
Actor* HelpDisplay::create(const Value& type, double x, double y, bool centred) {
    Actor* made = liveActor(Script::createRecycledActor(type, x, y, 0));
    _TempActor = made ? Value::object(made) : Value();
    if (made && centred) {
        // Placed at once: a tween of no duration would only land in the next
        // step, after the slide that follows has already taken the old place.
        made->setXY(made->getX(false) - made->getWidth() / 2, made->getY(false) - made->getHeight() / 2, false, true);
    }
    return made;
}

// Linked actors are the page's content and can be dimmed apart from the panel. The handles in
// linked_ drive slides, fades and removal, while _LinkedActors mirrors them for the registered
// field, so both must be filled together.
void HelpDisplay::link(Actor* a) {
    if (!a) return;
    linked_.emplace_back(a);
    _LinkedActors->push_back(Value::object(a));
}

// Glued actors are the controls and a locked page's placeholder; they slide with the page but do
// not lengthen the time before _moving clears.
void HelpDisplay::glue(Actor* a) {
    if (!a) return;
    glued_.emplace_back(a);
    _GluedActors->push_back(Value::object(a));
}

Actor* HelpDisplay::addText(double x, double y, int textType, const std::string& text, bool give,
                                               bool glueIt) {
    Actor* t = create(TEXT_ACTOR, x, y, false);
    if (give) say(t, TEXT, "_customBlock_SetTypeAndText", {Value(double(textType)), Value(text)});
    if (glueIt)
        glue(t);
    else
        link(t);
    return t;
}

void HelpDisplay::_customBlock_SetUpDisplay() {
    Actor* page = self();
    if (!page) return;
    const double x = page->getX(), y = page->getY(), w = page->getWidth(), h = page->getHeight();
    const Language lang = language();
    const bool texts = lang != Language::None;
    auto pick = [lang](const std::string& en, const std::string& fr) { return lang == Language::French ? fr : en; };

    bool unlocked = true;
    if (_IsLinked) {
        Actor* back = create(ARROW_BACK, x + 20, y + h * 0.5, true);
        say(back, CONTROL, "_customBlock_LinkToHelpDisplay", {Value::object(page)});
        glue(back);
        _ControlBack = _TempActor;
        Actor* forward = create(ARROW_FORWARD, x + w - 20, y + h * 0.5, true);
        say(forward, CONTROL, "_customBlock_LinkToHelpDisplay", {Value::object(page)});
        glue(forward);
        _ControlForwar = _TempActor;
        unlocked = _customBlock_IsHelpUnlocked();
    }

    if (unlocked) {
        addText(x, y + 5, 0, pick(_ENTitle, _FRTitle), texts, false);
        addText(x + 24, y + 45, 1, pick(_ENFlavor, _FRFlavor), texts, false);
        if (texts) {
            // Two sketches sit at rows 96 and 236, 140 apart, and a single one at 136, between
            // them. Any other _InfoType shows title and flavour alone.
            if (_InfoType == 2) {
                _customBlock__PlaceSketch(_Sketch1, pick(_ENSketch1Title, _FRSketch1Title),
                                          pick(_ENSketch1Text, _FRSketch1Text), 96);
                _customBlock__PlaceSketch(_Sketch2, pick(_ENSketch2Title, _FRSketch2Title),
                                          pick(_ENSketch2Text, _FRSketch2Text), 236);
            } else if (_InfoType == 1) {
                _customBlock__PlaceSketch(_Sketch1, pick(_ENSketch1Title, _FRSketch1Title),
                                          pick(_ENSketch1Text, _FRSketch1Text), 136);
            }
        }
    } else {
        std::string placeholder;
        if (onVirusList())
            placeholder = pick("Virus: unknown", "Virus~x00a0: inconnu");
        else if (onRuleList())
            placeholder = pick("Rule: unknown", "R~x00e8gle~x00a0: inconnue");
        addText(x, y + 5, 0, placeholder, texts, true);
        addText(x, y + 145, 4, "?", true, true);
    }

    Actor* close = create(CLOSE_BUTTON, x + w - 25, y + 25, true);
    say(close, CONTROL, "_customBlock_LinkToHelpDisplay", {Value::object(page)});
    glue(close);

    _customBlock_CheckArrowControlActivation();
}

// Lays out one row around rowOffset: title 5 above it, text 22 below, and the picture 34 above and
// further left. For row 96 that is y + 91, y + 118 and y + 62. All three are linked, so a sketch
// adds up to 3 to the count that times _moving.
void HelpDisplay::_customBlock__PlaceSketch(const Value& sketchType, const std::string& title,
                                                               const std::string& text, double rowOffset) {
    Actor* page = self();
    if (!page) return;
    const double x = page->getX(), y = page->getY();
    addText(x + 230, y + rowOffset - 5, 2, title, true, false);
    addText(x + 230, y + rowOffset + 22, 3, text, true, false);
    Actor* sketch = create(sketchType, x + 50, y + rowOffset - 34, false);
    if (sketch) sketch->growTo(0.65, 0.65, 0, Easing::linear);
    link(sketch);
}

void HelpDisplay::_customBlock_CheckArrowControlActivation() {
    // Only the outer ends of the strip switch an arrow off: the first virus page has nothing
    // before it and the last rule nothing after it. The last virus page and the first rule keep
    // both arrows, because paging crosses from one list to the other there.
    if (onVirusList() && _PositionInList <= 0)
        say(_ControlBack, CONTROL, "_customBlock_Discativate");
    else if (onRuleList() && _PositionInList >= static_cast<double>(_RulesExplanationsList->size()) - 1)
        say(_ControlForwar, CONTROL, "_customBlock_Discativate");
}

// ---------------------------------------------------------------- slides

void HelpDisplay::_customBlock_SetTempXTempYFromDirection(double direction) {
    // Directions 0 and 1 shift by 480 in y, negative first, and 2 and 3 by 640 in x likewise. Any
    // other value leaves the earlier offsets in place, and a slide would then use those.
    if (direction == 0) {
        _tempX = 0;
        _tempY = -480;
    } else if (direction == 1) {
        _tempX = 0;
        _tempY = 480;
    } else if (direction == 2) {
        _tempX = -640;
        _tempY = 0;
    } else if (direction == 3) {
        _tempX = 640;
        _tempY = 0;
    }
}

// The page, its controls and its content slide as one piece. Moving the
// content after the page, one actor every 20 ms and on a curve of its own
// (expo where the page takes back, which overshoots by a tenth of the
// way), tore the page apart on every slide: its pictures arrived apart from
// the panel, over its texts and past its edge. The times at which `_moving`
// clears stay those of the staggered slide, so the arrows keep their pace.
void HelpDisplay::slide(double dx, double dy, double seconds, const velmora::EasingFunction* easing,
                        double clearMs) {
    Actor* page = self();
    if (!page) return;
    _moving = true;
    page->moveBy(dx, dy, seconds, easing);
    for (const ActorHandle& h : glued_)
        if (Actor* a = h.get()) a->moveBy(dx, dy, seconds, easing);
    _TempNumber = 0;
    for (const ActorHandle& h : linked_) {
        _TempNumber += 1;
        if (Actor* a = h.get()) a->moveBy(dx, dy, seconds, easing);
    }
    // The task holds a reference rather than this, as the page may be removed before the timer
    // ends; as() then gives null and nothing is written.
    velmora::ObjectRef me = ref();
    Script::runLater(
        clearMs,
        [me](velmora::TimedTask&) {
            if (auto* s = me.as<HelpDisplay>()) s->_moving = false;
        },
        page);
}

void HelpDisplay::_customBlock_MoveInAll(double direction) {
    if (_moving) return;
    _customBlock_SetTempXTempYFromDirection(direction);
    const double seconds = direction == 0 ? 0.8 : 0.5;
    const double n = static_cast<double>(linked_.size());
    // The flag's time grows with the content and not with the tween: 8 linked actors, as on a page
    // with two sketches, give (0.16 + 0.5) * 1000 = 660 ms, and a locked page, which has none,
    // gives 500 ms.
    slide(_tempX, _tempY, seconds, Easing::backOut, (n * 0.02 + 0.5) * 1000);
}

void HelpDisplay::_customBlock_MoveOutToDirection(double direction) {
    if (_moving) return;
    _customBlock_SetTempXTempYFromDirection(direction);
    slide(_tempX, _tempY, 0.6, Easing::backIn, 500);
}

void HelpDisplay::_customBlock_MoveAll(double dx, double seconds) {
    if (_moving) return;
    const double n = static_cast<double>(linked_.size());
    // Here the tween time is part of the sum: 8 linked actors and 0.6 s give 760 ms, just inside
    // the 800 ms after which paging removes the old page.
    slide(dx, 0, seconds, Easing::backInOut, (n * 0.02 + seconds) * 1000);
}

void HelpDisplay::fadeAll(double alpha, double seconds) {
    for (const ActorHandle& h : glued_)
        if (Actor* a = h.get()) a->fadeTo(alpha, seconds, Easing::linear);
    for (const ActorHandle& h : linked_)
        if (Actor* a = h.get()) a->fadeTo(alpha, seconds, Easing::linear);
    if (Actor* page = self()) page->fadeTo(alpha, seconds, Easing::linear);
}

void HelpDisplay::_customBlock_FadeInAll(double seconds) { fadeAll(1, seconds); }

void HelpDisplay::_customBlock_FadeOutAll(double seconds) { fadeAll(0, seconds); }

// ---------------------------------------------------------------- paging

void HelpDisplay::_customBlock_MoveToNextHelp() {
    if (_moving) return;
    Value next;
    const auto p = static_cast<std::size_t>(_PositionInList);
    // The strip runs through the virus list and then the rules: of 10 virus pages, position 9
    // leads to rule 0. After the last rule next stays null and nothing moves.
    if (onVirusList()) {
        if (p + 1 < _VirusExplanationsList->size())
            next = (*_VirusExplanationsList)[p + 1];
        else if (_RulesExplanationsList && !_RulesExplanationsList->empty())
            next = (*_RulesExplanationsList)[0];
    } else if (onRuleList()) {
        if (p + 1 < _RulesExplanationsList->size()) next = (*_RulesExplanationsList)[p + 1];
    }
    if (!next.isNull()) _customBlock_CreateNewAtASideAndMove(next, 2);
}

void HelpDisplay::_customBlock_MoveToPreviousHelp() {
    if (_moving) return;
    Value previous;
    const auto p = static_cast<std::size_t>(_PositionInList);
    if (onVirusList()) {
        // p is unsigned, so p - 1 at position 0 would wrap to a huge value; the test for a
        // position above 0 keeps that from being used.
        if (_PositionInList > 0 && p - 1 < _VirusExplanationsList->size()) previous = (*_VirusExplanationsList)[p - 1];
    } else if (onRuleList()) {
        if (_PositionInList > 0 && p - 1 < _RulesExplanationsList->size())
            previous = (*_RulesExplanationsList)[p - 1];
        else if (_VirusExplanationsList && !_VirusExplanationsList->empty())
            previous = _VirusExplanationsList->back();
    }
    if (!previous.isNull()) _customBlock_CreateNewAtASideAndMove(previous, 3);
}

// The new page comes in beside the old one and both slide together, one
// strip of two pages. Sliding the old page out first and the new one in
// 800 ms later left the screen without a page for a moment at every page
// change. The strip takes the horizontal slide's curve (`_customBlock_MoveAll`);
// the old page is removed when its 800 ms are up, as before.
void HelpDisplay::_customBlock_CreateNewAtASideAndMove(const Value& pageType, double direction) {
    Actor* page = self();
    if (!page) return;
    const double x = page->getX(), y = page->getY();
    // Direction 2 puts the new page 640 to the right and moves both by -640; any other value
    // mirrors that. The new page lands where the old one stood: x + 640 - 640 = x.
    Actor* next = create(pageType, direction == 2 ? x + 640 : x - 640, y, false);
    next_ = ActorHandle(next);
    // Sent before the move, since a slide carries only the actors already filed. The infection
    // type is handed on so that the next page can pass it to its own neighbour.
    say(next_, SELF, "_customBlock_SetInfectionType", {Value(_InfectionType)});
    const double dx = direction == 2 ? -640 : 640;
    _customBlock_MoveAll(dx, PAGING_SECONDS);
    say(next_, SELF, "_customBlock_MoveAll", {Value(dx), Value(PAGING_SECONDS)});
    velmora::ObjectRef me = ref();
    Script::runLater(
        800,
        [me](velmora::TimedTask&) {
            if (auto* s = me.as<HelpDisplay>()) s->_customBlock_KillAll();
        },
        page);
}

// ---------------------------------------------------------------- closing and removal

void HelpDisplay::_customBlock_RemoveHelpDisplay() {
    if (_moving) return;
    Actor* page = self();
    if (!page) return;
    _customBlock_MoveOutToDirection(1);
    game::sayToScene("Sound_Manager", "_customBlock_StopLoop", {Value(double(HELP_MUSIC_LOOP))});
    velmora::ObjectRef me = ref();
    Script::runLater(
        600,
        [me](velmora::TimedTask&) {
            auto* s = me.as<HelpDisplay>();
            if (!s) return;
            // Runs when the 0.6 s slide out is due to be over. The removal comes last, because it
            // recycles the page this script belongs to.
            game::shoutToScene("_customEvent_RemoveHelp");
            setGame("HelpShown", Value(false));
            s->_customBlock_KillAll();
        },
        page);
}

void HelpDisplay::_customBlock_KillAll() {
    auto remove = [](const ActorHandle& h) {
        Actor* a = h.get();
        if (!a) return;
        if (a->getType() && a->getType()->ID == TEXT_ACTOR) {
            // The handle is asked again afterwards, so that an actor which this block has already
            // removed is not recycled a second time.
            say(a, TEXT, "_customBlock_KillSelf");
            // A text actor without its text behaviour still goes with the page.
            if (h.get()) Script::recycleActor(a);
        } else {
            Script::recycleActor(a);
        }
    };
    // The parts are separate actors and would outlive the page if only the page were recycled. The
    // page itself goes last.
    for (const ActorHandle& h : glued_) remove(h);
    for (const ActorHandle& h : linked_) remove(h);
    if (Actor* page = self()) Script::recycleActor(page);
}

// ---------------------------------------------------------------- record

const velmora::ClassRecord& HelpDisplay::record() {
    using T = HelpDisplay;
    // The static registers the class once, on first use. Its strings are the names under which
    // HelpArrow, HelpCloseButton and other pages reach these blocks through say(), so a renamed
    // block must be changed at those callers too. Blocks without a result return an empty Value.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("HelpDisplay")
            .base(ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_InfoType", &T::_InfoType, "InfoType")
            .field("_ENTitle", &T::_ENTitle, "EN_Title")
            .field("_FRTitle", &T::_FRTitle, "FR_Title")
            .field("_ENFlavor", &T::_ENFlavor, "EN_Flavor")
            .field("_FRFlavor", &T::_FRFlavor, "FR_Flavor")
            .field("_ENSketch1Title", &T::_ENSketch1Title, "EN_Sketch_1_Title")
            .field("_ENSketch1Text", &T::_ENSketch1Text, "EN_Sketch_1_Text")
            .field("_FRSketch1Title", &T::_FRSketch1Title, "FR_Sketch_1_Title")
            .field("_FRSketch1Text", &T::_FRSketch1Text, "FR_Sketch_1_Text")
            .field("_ENSketch2Title", &T::_ENSketch2Title, "EN_Sketch_2_Title")
            .field("_FRSketch2Title", &T::_FRSketch2Title, "FR_Sketch_2_Title")
            .field("_ENSketch2Text", &T::_ENSketch2Text, "EN_Sketch_2_Text")
            .field("_Sketch1", &T::_Sketch1, "Sketch_1")
            .field("_Sketch2", &T::_Sketch2, "Sketch_2")
            .field("_FRSketch2Text", &T::_FRSketch2Text, "FR_Sketch_2_Text")
            .field("_LinkedActors", &T::_LinkedActors, "LinkedActors")
            .field("_TempActor", &T::_TempActor, "TempActor")
            .field("_moving", &T::_moving, "moving")
            .field("_TempNumber", &T::_TempNumber, "TempNumber")
            .field("_GluedActors", &T::_GluedActors, "GluedActors")
            .field("_VirusExplanationsList", &T::_VirusExplanationsList, "VirusExplanationsList")
            .field("_RulesExplanationsList", &T::_RulesExplanationsList, "RulesExplanationsList")
            .field("_tempX", &T::_tempX, "tempX")
            .field("_tempY", &T::_tempY, "tempY")
            .field("_PositionInList", &T::_PositionInList, "PositionInList")
            .field("_CurrentExplanationsList", &T::_CurrentExplanationsList, "CurrentExplanationsList")
            .field("_ControlBack", &T::_ControlBack, "ControlBack")
            .field("_ControlForwar", &T::_ControlForwar, "ControlForwar")
            .field("_InfectionType", &T::_InfectionType, "InfectionType")
            .field("_tempActorType", &T::_tempActorType, "tempActorType")
            .field("_IsLinked", &T::_IsLinked, "IsLinked")
            // The class-level unlock test, also reachable through the class record
            // for callers that find the class by name (the board's level manager).
            .rawMethod("_customBlock_GlobalHasHelpBeenShown",
                       [](T&, Args a) { return Value(_customBlock_GlobalHasHelpBeenShown(a.empty() ? Value() : a[0])); })
            .rawMethod("_customBlock_InitializeNewHelpDisplay",
                       [](T& s, Args a) {
                           s._customBlock_InitializeNewHelpDisplay(arg(a, 0));
                           return Value();
                       })
            .rawMethod("_customBlock_InitializeNewHelpUninked",
                       [](T& s, Args) {
                           s._customBlock_InitializeNewHelpUninked();
                           return Value();
                       })
            .rawMethod("_customBlock_SetInfectionType",
                       [](T& s, Args a) {
                           s._customBlock_SetInfectionType(arg(a, 0));
                           return Value();
                       })
            .rawMethod("_customBlock_MoveInAll",
                       [](T& s, Args a) {
                           s._customBlock_MoveInAll(arg(a, 0));
                           return Value();
                       })
            .rawMethod("_customBlock_MoveToNextHelp",
                       [](T& s, Args) {
                           s._customBlock_MoveToNextHelp();
                           return Value();
                       })
            .rawMethod("_customBlock_MoveToPreviousHelp",
                       [](T& s, Args) {
                           s._customBlock_MoveToPreviousHelp();
                           return Value();
                       })
            .rawMethod("_customBlock_GetMoving", [](T& s, Args) { return Value(s._customBlock_GetMoving()); })
            .rawMethod("_customBlock_RemoveHelpDisplay",
                       [](T& s, Args) {
                           s._customBlock_RemoveHelpDisplay();
                           return Value();
                       })
            .rawMethod("_customBlock_IsHelpUnlocked", [](T& s, Args) { return Value(s._customBlock_IsHelpUnlocked()); })
            .rawMethod("_customBlock_SetUpDisplay",
                       [](T& s, Args) {
                           s._customBlock_SetUpDisplay();
                           return Value();
                       })
            .rawMethod("_customBlock_UpdateUnlockedHelp",
                       [](T& s, Args) {
                           s._customBlock_UpdateUnlockedHelp();
                           return Value();
                       })
            .rawMethod("_customBlock_CheckArrowControlActivation",
                       [](T& s, Args) {
                           s._customBlock_CheckArrowControlActivation();
                           return Value();
                       })
            .rawMethod("_customBlock_FadeVirusNotBeingPlayer",
                       [](T& s, Args) {
                           s._customBlock_FadeVirusNotBeingPlayer();
                           return Value();
                       })
            .rawMethod("_customBlock_KillAll",
                       [](T& s, Args) {
                           s._customBlock_KillAll();
                           return Value();
                       })
            .rawMethod("_customBlock_CreateRulesList",
                       [](T& s, Args) {
                           s._customBlock_CreateRulesList();
                           return Value();
                       })
            .rawMethod("_customBlock_CreateVirusExplanationsList",
                       [](T& s, Args) {
                           s._customBlock_CreateVirusExplanationsList();
                           return Value();
                       })
            .rawMethod("_customBlock_CreateNewAtASideAndMove",
                       [](T& s, Args a) {
                           // With one argument the direction is 0, which the block treats as a
                           // page coming in from the left.
                           s._customBlock_CreateNewAtASideAndMove(a.empty() ? Value() : a[0], arg(a, 1));
                           return Value();
                       })
            .rawMethod("_customBlock_SetSelfPositionIfInList",
                       [](T& s, Args a) {
                           s._customBlock_SetSelfPositionIfInList(a.empty() ? ListPtr() : a[0].asList());
                           return Value();
                       })
            .rawMethod("_customBlock_SetTempXTempYFromDirection",
                       [](T& s, Args a) {
                           s._customBlock_SetTempXTempYFromDirection(arg(a, 0));
                           return Value();
                       })
            .rawMethod("_customBlock_MoveOutToDirection",
                       [](T& s, Args a) {
                           s._customBlock_MoveOutToDirection(arg(a, 0));
                           return Value();
                       })
            .rawMethod("_customBlock_MoveAll",
                       [](T& s, Args a) {
                           s._customBlock_MoveAll(arg(a, 0), arg(a, 1));
                           return Value();
                       })
            .rawMethod("_customBlock_FadeInAll",
                       [](T& s, Args a) {
                           s._customBlock_FadeInAll(arg(a, 0));
                           return Value();
                       })
            .rawMethod("_customBlock_FadeOutAll",
                       [](T& s, Args a) {
                           s._customBlock_FadeOutAll(arg(a, 0));
                           return Value();
                       })
            .rawMethod("_customBlock__PlaceSketch",
                       [](T& s, Args a) {
                           // Missing titles or texts become empty strings and a missing row offset
                           // becomes 0.
                           s._customBlock__PlaceSketch(a.empty() ? Value() : a[0], a.size() > 1 ? text(a[1]) : "",
                                                       a.size() > 2 ? text(a[2]) : "", arg(a, 3));
                           return Value();
                       })
            .registerClass();
    return r;
}

}  // namespace game
