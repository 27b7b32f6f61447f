/*
 * Keeps the lists of running and just finished tweens and moves the running ones on at each
 * update. A tween enters through markActive; the lists hold bare pointers, and activeIndex_ and
 * inFinishedList_ inside the tween must mirror them at every change. A finished tween rests in the
 * second list until the next update, so its updated flag can still be read for the rest of the
 * step.
 */
#include "utils/motion/TweenManager.h"

#include <algorithm>

namespace velmora {
namespace {

struct State {
    std::vector<TweenObject*> activeObjects;
    std::vector<TweenObject*> finishedObjects;
    // Timers made by timer(): kept alive until they no longer run.
    std::vector<std::shared_ptr<TweenTimer>> ownedTimers;
};

// Never destroyed: tweens owned by static objects may leave the lists at exit.
State& state() {
    static State* s = new State();
    return *s;
}

}  // namespace

const std::vector<TweenObject*>& TweenManager::activeObjects() { return state().activeObjects; }
const std::vector<TweenObject*>& TweenManager::finishedObjects() { return state().finishedObjects; }

void TweenManager::markActive(TweenObject& tween) {
    // A tween restarted by its own onComplete still has its index, because update and finish
    // remove it only after advance returns.
    if (tween.activeIndex_ >= 0) return;
    auto& list = state().activeObjects;
    tween.activeIndex_ = static_cast<int>(list.size());
    list.push_back(&tween);
}

void TweenManager::removeActive(TweenObject& tween) {
    auto& list = state().activeObjects;
    int i = tween.activeIndex_;
    if (i < 0) return;
    TweenObject* last = list.back();
    list[static_cast<std::size_t>(i)] = last;
    last->activeIndex_ = i;
    list.pop_back();
    // Comes last because tween may itself be the last element, whose index was just set to i.
    tween.activeIndex_ = -1;
}

void TweenManager::forget(TweenObject& tween) {
    removeActive(tween);
    if (tween.inFinishedList_) {
        auto& f = state().finishedObjects;
        f.erase(std::remove(f.begin(), f.end(), &tween), f.end());
        tween.inFinishedList_ = false;
    }
}

void TweenManager::update(int elapsedMs) {
    State& s = state();
    while (!s.finishedObjects.empty()) {
        TweenObject* t = s.finishedObjects.back();
        s.finishedObjects.pop_back();
        t->inFinishedList_ = false;
        t->updated = false;
    }
    if (!s.ownedTimers.empty()) {
        std::erase_if(s.ownedTimers, [](const std::shared_ptr<TweenTimer>& t) { return !t->active; });
    }
    // With [A, B, C], B finishing at n = 1 is replaced by C, which was already stepped, and the
    // walk goes on to A.
    for (std::size_t n = s.activeObjects.size(); n-- > 0;) {
        if (n >= s.activeObjects.size()) continue;  // callbacks cancelled tweens
        TweenObject* t = s.activeObjects[n];
        if (!t->advance(elapsedMs)) continue;  // destroyed by its callback: already out of the lists
        if (t->finished && t->activeIndex_ >= 0) {
            removeActive(*t);
            if (!t->inFinishedList_) {
                s.finishedObjects.push_back(t);
                t->inFinishedList_ = true;
            }
        }
    }
}

void TweenManager::cancel(TweenObject& tween) {
    if (tween.activeIndex_ < 0) return;
    tween.active = tween.paused = tween.updated = tween.finished = false;
    removeActive(tween);
}

void TweenManager::finish(TweenObject& tween) {
    if (tween.activeIndex_ < 0) return;
    if (!tween.advance(tween.duration - tween.time)) return;
    // A completion callback that restarted the tween keeps it running.
    if (tween.finished && tween.activeIndex_ >= 0) {
        removeActive(tween);
        if (!tween.inFinishedList_) {
            state().finishedObjects.push_back(&tween);
            tween.inFinishedList_ = true;
        }
    }
}

std::shared_ptr<TweenTimer> TweenManager::timer(int durationMs) {
    auto t = std::make_shared<TweenTimer>();
    t->tween(durationMs);
    // With a duration of 0 the timer has already finished inside tween, so only the caller holds
    // it.
    if (t->active) state().ownedTimers.push_back(t);
    return t;
}

void TweenManager::resetStatics() {
    State& s = state();
    // Indexes and flags are cleared first, so the timers' destructors at the end find nothing to
    // remove when they call forget.
    for (TweenObject* t : s.activeObjects) {
        t->activeIndex_ = -1;
        t->active = false;
    }
    for (TweenObject* t : s.finishedObjects) t->inFinishedList_ = false;
    s.activeObjects.clear();
    s.finishedObjects.clear();
    std::vector<std::shared_ptr<TweenTimer>> timers = std::move(s.ownedTimers);
    s.ownedTimers.clear();
    timers.clear();  // destroyed after the lists are consistent
}

}  // namespace velmora
