/*
 * Runs listeners that append to a log captured by reference, then compares the log, so both which
 * listeners ran and in what order are checked. The first two tests use a bare dispatcher for
 * ordering and for changes made during a dispatch. The last sends several events through one
 * three-level sprite tree, where listeners added for one event stay in place for the later ones.
 */
#include "platform/display/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Sprite.h"

using namespace platform::display;

TEST(EventDispatcherTest, ListenersRunByPriorityThenRegistration) {
    EventDispatcher d;
    std::string log;
    d.addEventListener("x", [&](Event&) { log += "a"; });
    // Priority 5 runs ahead of the two listeners left at the default, which keep their
    // registration order.
    d.addEventListener("x", [&](Event&) { log += "b"; }, 5);
    d.addEventListener("x", [&](Event&) { log += "c"; });
    d.addEventListener("y", [&](Event&) { log += "y"; });
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(log, "bac");
    EXPECT_TRUE(d.hasEventListener("y"));
    EXPECT_FALSE(d.hasEventListener("z"));
}

TEST(EventDispatcherTest, RemovalAndAdditionDuringDispatch) {
    EventDispatcher d;
    std::string log;
    // Declared before the listeners because the first lambda captures both by reference and reads
    // them only when it runs, after `later` has its value.
    ListenerId self = 0, later = 0;
    self = d.addEventListener("x", [&](Event&) {
        log += "s";
        EXPECT_TRUE(d.removeEventListener("x", self));  // removes itself
        EXPECT_TRUE(d.removeEventListener(later));      // and a later one, by id alone
        d.addEventListener("x", [&](Event&) { log += "n"; });  // runs from the next dispatch
    });
    d.addEventListener("x", [&](Event&) { log += "m"; });
    later = d.addEventListener("x", [&](Event&) { log += "L"; });
    Event e1("x");
    d.dispatchEvent(e1);
    EXPECT_EQ(log, "sm");
    Event e2("x");
    d.dispatchEvent(e2);
    EXPECT_EQ(log, "smmn");
    EXPECT_FALSE(d.removeEventListener("x", self));  // already gone
    // "m" and the one "n" are left: the listener that adds "n" removed itself in the first
    // dispatch, so the second adds no more.
    EXPECT_EQ(d.listenerCount("x"), 2u);
}

TEST(EventDispatcherTest, TargetsPhasesAndStoppingOnABubblingPath) {
    auto top = std::make_shared<Sprite>(), mid = std::make_shared<Sprite>(), leaf = std::make_shared<Sprite>();
    top->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    auto record = [&log](const char* who) {
        return [&log, who](Event& e) {
            log.push_back(std::string(who) + (e.eventPhase() == Event::Phase::AT_TARGET ? "@" : "^"));
        };
    };
    leaf->addEventListener("ping", record("leaf"));
    mid->addEventListener("ping", record("mid"));
    top->addEventListener("ping", record("top"));
    Event bubbling("ping", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf@", "mid^", "top^"}));
    EXPECT_EQ(bubbling.target(), leaf.get());

    log.clear();
    Event flat("ping", false);
    leaf->dispatchEvent(flat);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf@"}));

    log.clear();
    EventDispatcher* seenTarget = nullptr;
    EventDispatcher* seenCurrent = nullptr;
    mid->addEventListener("ping", [&](Event& e) {
        seenTarget = e.target();
        seenCurrent = e.currentTarget();
        e.stopPropagation();
    });
    Event stopped("ping", true, true);
    stopped.preventDefault();
    EXPECT_FALSE(leaf->dispatchEvent(stopped));
    EXPECT_EQ(log, (std::vector<std::string>{"leaf@", "mid^"}));  // mid's listeners all run, top does not
    EXPECT_EQ(seenTarget, leaf.get());
    EXPECT_EQ(seenCurrent, mid.get());

    log.clear();
    // Priority 10 puts this ahead of the leaf's recorder, so that one is skipped as well as mid
    // and top.
    leaf->addEventListener("ping", [](Event& e) { e.stopImmediatePropagation(); }, 10);
    Event immediate("ping", true);
    leaf->dispatchEvent(immediate);
    EXPECT_TRUE(log.empty());
}
