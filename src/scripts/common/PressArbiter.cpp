#include "scripts/common/PressArbiter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/transitions/ScreenFade.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "platform/Timer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "scripts/common/GameTools.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Actor;
using velmora::Input;
using Role = PressArbiter::Role;

namespace {

struct Entry {
    ActorHandle actor;            // none for a scene's behaviour
    const void* key = nullptr;    // the scene behaviour, while it lives (life)
    velmora::ObjectRef life;
    PressArbiter::RoleOf roleOf;
    double seen = 0;              // from when a player could see it (the platform's ms timer)
    std::uint64_t under = 0;      // the watch of the fade that hid it as it enlisted (0: none)
    std::uint64_t order = 0;      // enlisting order: a page's own controls come after it
};

std::vector<Entry> entries;
std::uint64_t nextOrder = 1;

// The click under way: the latest press that acted or was refused, carried
// on by the presses within the double-click time after it.
bool clicked = false;
// The click was answered by a refusal and nothing of it acted since: its
// presses are decided afresh (a control that now accepts one acts), and a
// refusal of one of them is the answer the click already had.
bool clickRefused = false;
double clickAt = 0;
double clickX = 0, clickY = 0;  // where its latest press was (root-view pixels)
bool clickByCard = false;
ActorHandle clickCard;  // the card whose press acted last

// The decided press and its owner.
std::uint64_t decided = 0;
PressArbiter::Answer decidedAnswer = PressArbiter::Answer::NONE;
double decidedAt = 0, decidedX = 0, decidedY = 0;
ActorHandle owner;
const void* ownerKey = nullptr;
bool ownerIsCard = false;

// What tests read: how many acts, and the last one's owner; the latest
// presses' answers, oldest first.
std::uint64_t acts = 0, refusals = 0;
ActorHandle lastActed;
constexpr std::size_t ANSWERS_KEPT = 64;
std::vector<std::pair<std::uint64_t, PressArbiter::Answer>> answers;

void answer(std::uint64_t press, PressArbiter::Answer a) {
    if (press == 0) return;
    for (auto& [p, was] : answers)
        if (p == press) {
            was = a;
            return;
        }
    answers.push_back({press, a});
    if (answers.size() > ANSWERS_KEPT) answers.erase(answers.begin());
}

void prune() {
    std::erase_if(entries, [](const Entry& e) { return e.key ? !e.life.get() : !e.actor.get(); });
}

// When a player can see what the running scene shows now, as far as the
// scene change's fade over it allows: a fade that clears (the scene fading
// in) shows it from the moment it hides half of the screen (a moment that may
// be past); one that deepens (the scene being left) shows it now while it
// hides at most half, else never. The fade is linear: the moment follows from
// its own clock, whatever the frames' lengths. The game changes scene only
// through fades; any other effect hides nothing here.
double seenFrom(const velmora::Transition* t, double now) {
    const auto* fade = dynamic_cast<const velmora::ScreenFade*>(t);
    if (!fade || !fade->isActive() || !fade->rectAlpha) return now;
    const velmora::TweenFloat& cover = *fade->rectAlpha;
    const double from = cover.startValue, to = cover.endValue;
    if (to >= from) return cover.value <= PressArbiter::SEEN_COVER ? now : std::numeric_limits<double>::infinity();
    if (to > PressArbiter::SEEN_COVER) return std::numeric_limits<double>::infinity();
    const double at = cover.duration * (from - PressArbiter::SEEN_COVER) / (from - to);
    return now + (at - cover.time);
}

// The scene change's fade over the screen now, if any.
std::shared_ptr<velmora::Transition> fadeNow() {
    velmora::Engine* e = velmora::Script::engine;
    if (!e) return nullptr;
    if (e->leave && e->leave->isActive()) return e->leave;
    if (e->enter && e->enter->isActive()) return e->enter;
    return nullptr;
}

// The fade that hid the latest controls as they enlisted, watched step by
// step until it ends: a fade may end before its time (cut short), and from
// its end everything under it shows.
struct Watch {
    std::uint64_t id = 0;
    std::weak_ptr<velmora::Transition> fade;
    double endedAt = -1;  // the platform's ms; -1 while it runs
};
Watch watch;
std::uint64_t watchIds = 0;

std::uint64_t watchFade(const std::shared_ptr<velmora::Transition>& fade) {
    if (watch.id != 0 && watch.fade.lock() == fade) return watch.id;
    watch = {++watchIds, fade, -1};
    return watch.id;
}

void noteFadeEnd() {
    if (watch.id == 0 || watch.endedAt >= 0) return;
    const std::shared_ptr<velmora::Transition> f = watch.fade.lock();
    if (!f || f != fadeNow()) watch.endedAt = static_cast<double>(platform::Timer::getTimer());
}

// The burst under way: presses each within the double-click time and place
// of the one before, whether or not any acted. A control seen only after a
// burst began takes none of its presses.
std::uint64_t noted = 0;  // the latest press noted
double burstAt = 0;       // when the burst's first press was made
double lastAt = 0, lastX = 0, lastY = 0;
bool ofClick = false;     // the latest press noted belongs to the click under way
bool ofRefusal = false;   // ... and that click was answered by a refusal

void notePress() {
    if (Input::mousePresses == 0 || noted == Input::mousePresses) return;
    const double t = Input::mousePressTime, x = Input::mouseX, y = Input::mouseY;
    const double reach = PressArbiter::DOUBLE_CLICK_DISTANCE * velmora::Engine::SCALE;
    const bool same = noted != 0 && t >= lastAt && t - lastAt <= PressArbiter::DOUBLE_CLICK_MS &&
                      std::abs(x - lastX) <= reach && std::abs(y - lastY) <= reach;
    if (!same) burstAt = t;
    // The click under way goes on only through presses made one after the
    // other at its place, each within the double-click time of the one
    // before; any other press ends it, as a desktop counts clicks. Were it
    // kept, a press at the click's place after a press elsewhere would still
    // be taken for the click's (a card clicked again after a refused press
    // on another card would be lost, silently, for as long as the player
    // kept that pace).
    ofClick = clicked && t >= clickAt && t - clickAt <= PressArbiter::DOUBLE_CLICK_MS &&
              std::abs(x - clickX) <= reach && std::abs(y - clickY) <= reach;
    ofRefusal = ofClick && clickRefused;
    if (ofClick) {
        clickAt = t;
        clickX = x;
        clickY = y;
    } else {
        clicked = false;
        clickRefused = false;
    }
    noted = Input::mousePresses;
    answer(noted, !ofClick     ? PressArbiter::Answer::NONE
                  : ofRefusal ? PressArbiter::Answer::OF_REFUSED_CLICK
                              : PressArbiter::Answer::OF_CLICK);
    lastAt = t;
    lastX = x;
    lastY = y;
}

// Every step of a scene with controls: each press is noted in its own step
// (whether or not a control asks about it), and the end of a fade is seen
// when it comes. A task of the scene (no actor): it goes with the scene.
std::weak_ptr<velmora::TimedTask> stepTask;

void watchSteps() {
    if (auto task = stepTask.lock(); task && !task->done) return;
    if (!velmora::Script::engine) return;
    stepTask = velmora::Script::runPeriodically(velmora::Script::getStepSize(), [](velmora::TimedTask&) {
        notePress();
        noteFadeEnd();
    });
}

// Brings the entry's moment up to date: exact while the fade it came under
// runs; once that fade is over, the moment it ended at the latest.
void follow(Entry& e, double now) {
    if (e.under == 0) return;
    const std::shared_ptr<velmora::Transition> fade = watch.id == e.under ? watch.fade.lock() : nullptr;
    if (fade && fade == fadeNow()) {
        e.seen = seenFrom(fade.get(), now);
        return;
    }
    const double ended = watch.id == e.under && watch.endedAt >= 0 ? watch.endedAt : now;
    e.seen = std::min(e.seen, ended);
    e.under = 0;
}

// The actor's place in the drawing order: the child indices from the stage
// down to it. A later place is drawn above an earlier one.
std::vector<int> drawPlace(const platform::display::DisplayObject& o) {
    std::vector<int> place;
    for (const platform::display::DisplayObject* at = &o; at->parent(); at = at->parent())
        place.push_back(at->parent()->getChildIndex(at));
    std::reverse(place.begin(), place.end());
    return place;
}

bool drawnAbove(Actor& a, Actor& b) { return drawPlace(a) > drawPlace(b); }

// An actor may draw without its image (a text drawn over it), so only a
// hidden or fully faded actor counts as unseen; a control hidden by its own
// drawing says so in its role.
bool shown(Actor& a) { return a.alpha() > 0 && a.visible() && !a.dying && !a.dead; }

struct Candidate {
    Entry entry;
    Role role;
};

void decide() {
    prune();
    notePress();
    noteFadeEnd();
    const double t = Input::mousePressTime;
    decided = Input::mousePresses;
    decidedAt = t;
    decidedX = Input::mouseX;
    decidedY = Input::mouseY;
    owner.reset();
    ownerKey = nullptr;
    ownerIsCard = false;
    decidedAnswer = !ofClick   ? PressArbiter::Answer::NONE
                    : ofRefusal ? PressArbiter::Answer::OF_REFUSED_CLICK
                                : PressArbiter::Answer::OF_CLICK;

    // A press of a click that acted belongs to it; one of a click that was
    // refused is decided as any press is: the refusal answered its own press,
    // and what now takes this one may act on it.
    const bool continues = ofClick && !ofRefusal;

    // What each live enlisted actor is now, asked on a copy of the list (a
    // role's answer may enlist or end an actor).
    const double now = static_cast<double>(platform::Timer::getTimer());
    for (Entry& e : entries) follow(e, now);
    std::vector<Candidate> all;
    const std::vector<Entry> snapshot = entries;
    for (const Entry& e : snapshot) {
        if (burstAt < e.seen) continue;  // the press's burst began before a player could see it
        if (e.key && !e.life.get()) continue;
        const Role r = e.roleOf ? e.roleOf() : Role::NONE;
        if (r == Role::NONE) continue;
        if (!e.key) {
            Actor* a = e.actor.get();
            if (!a || !shown(*a)) continue;
        }
        all.push_back({e, r});
    }

    const Candidate* pick = nullptr;
    // The latest page takes the press, unless a page's own control above it
    // does (one that came with the first page up or after it: the controls
    // of a page sliding out as the next one slides in answer too).
    const Candidate* page = nullptr;
    const Candidate* firstPage = nullptr;
    for (const Candidate& c : all) {
        if (c.role != Role::PAGE || c.entry.key) continue;
        if (!page || c.entry.order > page->entry.order) page = &c;
        if (!firstPage || c.entry.order < firstPage->entry.order) firstPage = &c;
    }
    auto underPointer = [](const Candidate& c) {
        Actor* a = c.entry.actor.get();
        return a && a->isMouseOver();
    };
    auto topmost = [&](auto&& eligible) {
        const Candidate* best = nullptr;
        for (const Candidate& c : all) {
            if (c.entry.key || !eligible(c) || !underPointer(c)) continue;
            if (!best || drawnAbove(*c.entry.actor.get(), *best->entry.actor.get())) best = &c;
        }
        return best;
    };
    if (page) {
        // A control answers over the page it came with (the latest page up
        // before it), not over a later one.
        auto cameWith = [&](const Candidate& c) -> Actor* {
            const Candidate* with = nullptr;
            for (const Candidate& p : all)
                if (p.role == Role::PAGE && !p.entry.key && p.entry.order < c.entry.order &&
                    (!with || p.entry.order > with->entry.order))
                    with = &p;
            return with ? with->entry.actor.get() : nullptr;
        };
        pick = topmost([&](const Candidate& c) {
            if (c.role == Role::PAGE || c.entry.order < firstPage->entry.order) return false;
            Actor* with = cameWith(c);
            return with && drawnAbove(*c.entry.actor.get(), *with);
        });
        if (!pick) pick = page;
    } else {
        pick = topmost([](const Candidate& c) { return c.role == Role::CONTROL || c.role == Role::CARD; });
        if (pick && pick->role == Role::CARD) {
            // A show over the cards takes a press on a card.
            for (const Candidate& c : all)
                if (c.role == Role::SHOW) pick = &c;
        }
        if (!pick)
            for (const Candidate& c : all)
                if (c.role == Role::SHOW) pick = &c;
    }
    if (continues) {
        // The press belongs to the click, unless a card's click goes on to
        // another card (the second card of a turn, even under the first
        // card's bubble): quick play loses nothing.
        if (!clickByCard) return;
        pick = topmost([](const Candidate& c) { return c.role == Role::CARD || c.role == Role::CONTROL; });
        if (!pick || pick->role != Role::CARD || pick->entry.actor.get() == clickCard.get()) return;
        // Another card: a press of its own, to be answered by that card.
        decidedAnswer = PressArbiter::Answer::NONE;
        answer(decided, decidedAnswer);
    }
    if (!pick) return;
    owner = pick->entry.actor;
    ownerKey = pick->entry.key;
    ownerIsCard = pick->role == Role::CARD;
    // A page answers a press it does nothing with by holding it: what lies
    // under it stays untouched, as under a desktop's dialog.
    if (pick->role == Role::PAGE && decidedAnswer == PressArbiter::Answer::NONE) {
        decidedAnswer = PressArbiter::Answer::HELD;
        answer(decided, decidedAnswer);
    }
}

void decideOnce() {
    if (decided != Input::mousePresses) decide();
}

void add(Entry e) {
    const double now = static_cast<double>(platform::Timer::getTimer());
    const std::shared_ptr<velmora::Transition> fade = fadeNow();
    e.seen = std::max(now, seenFrom(fade.get(), now));
    if (e.seen > now) e.under = watchFade(fade);
    e.order = nextOrder++;
    watchSteps();
    entries.push_back(std::move(e));
}

}  // namespace

void PressArbiter::enlist(Actor* actor, RoleOf roleOf) {
    if (!liveActor(actor)) return;
    std::erase_if(entries, [actor](const Entry& e) { return !e.key && e.actor.get() == actor; });
    add({ActorHandle(actor), nullptr, velmora::ObjectRef(), std::move(roleOf)});
}

void PressArbiter::enlistScene(velmora::Object& behavior, RoleOf roleOf) {
    const void* key = &behavior;
    std::erase_if(entries, [key](const Entry& e) { return e.key == key; });
    add({ActorHandle(), key, behavior.ref(), std::move(roleOf)});
}

bool PressArbiter::mine(Actor* actor) {
    if (!actor || Input::mousePresses == 0) return false;
    decideOnce();
    return owner.get() == actor;
}

bool PressArbiter::mineScene(const velmora::Object& behavior) {
    if (Input::mousePresses == 0) return false;
    decideOnce();
    return ownerKey == &behavior;
}

void PressArbiter::acted() {
    decideOnce();
    decidedAnswer = Answer::ACTED;
    answer(decided, decidedAnswer);
    clicked = true;
    clickRefused = false;
    clickAt = decidedAt;
    clickX = decidedX;
    clickY = decidedY;
    clickByCard = ownerIsCard;
    clickCard = ownerIsCard ? owner : ActorHandle();
    ++acts;
    lastActed = owner;
}

void PressArbiter::showedWhileHeld() {
    decideOnce();
    if (decidedAnswer != Answer::NONE && decidedAnswer != Answer::HELD) return;
    decidedAnswer = Answer::SHOWN;
    answer(decided, decidedAnswer);
}

bool PressArbiter::refused() {
    decideOnce();
    // A press already answered (refused once, or of a click that acted or was
    // refused) gets no second sign.
    if (decidedAnswer == Answer::OF_REFUSED_CLICK) {
        decidedAnswer = Answer::REFUSED_AGAIN;
        answer(decided, decidedAnswer);
    }
    if (decidedAnswer != Answer::NONE && decidedAnswer != Answer::SHOWN && decidedAnswer != Answer::HELD) return false;
    decidedAnswer = Answer::REFUSED;
    answer(decided, decidedAnswer);
    clicked = true;
    clickRefused = true;
    clickAt = decidedAt;
    clickX = decidedX;
    clickY = decidedY;
    clickByCard = false;
    clickCard.reset();
    ++refusals;
    return true;
}

std::uint64_t PressArbiter::press() { return Input::mousePresses; }

bool PressArbiter::held(std::uint64_t press) {
    return press != 0 && press == Input::mousePresses && Input::mouseDown;
}

void PressArbiter::resetStatics() {
    entries.clear();
    watch = Watch();
    noted = 0;
    burstAt = lastAt = lastX = lastY = 0;
    ofClick = false;
    ofRefusal = false;
    stepTask.reset();
    nextOrder = 1;
    clicked = false;
    clickRefused = false;
    clickAt = 0;
    clickX = clickY = 0;
    clickByCard = false;
    clickCard.reset();
    decided = 0;
    decidedAnswer = Answer::NONE;
    decidedAt = decidedX = decidedY = 0;
    owner.reset();
    ownerKey = nullptr;
    ownerIsCard = false;
    acts = 0;
    refusals = 0;
    lastActed.reset();
    answers.clear();
}

std::vector<PressArbiter::Enlisted> PressArbiter::enlisted() {
    prune();
    std::vector<Enlisted> out;
    const std::vector<Entry> snapshot = entries;
    for (const Entry& e : snapshot) {
        if (e.key ? !e.life.get() : !e.actor.get()) continue;
        out.push_back({e.key ? nullptr : e.actor.get(), e.roleOf ? e.roleOf() : Role::NONE});
    }
    return out;
}

std::uint64_t PressArbiter::actCount() { return acts; }

std::uint64_t PressArbiter::refusalCount() { return refusals; }

PressArbiter::Answer PressArbiter::answerTo(std::uint64_t press) {
    for (const auto& [p, a] : answers)
        if (p == press) return a;
    return Answer::NONE;
}

Actor* PressArbiter::lastActor() { return lastActed.get(); }

}  // namespace game
