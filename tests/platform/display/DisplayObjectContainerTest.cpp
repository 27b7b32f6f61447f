/*
 * Tests the tree of display objects: child order, parent links and the events that travel through
 * it. Containers hold their children through shared pointers, while a child's parent link doesn't
 * own the parent and turns null when the parent is destroyed. Joining or leaving a stage is
 * announced through the whole subtree. The frame event goes to listening objects under the stage,
 * with a count kept of such objects, and the later tests change the tree and that count while a
 * frame is being dispatched.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform::display;

namespace {

std::shared_ptr<Sprite> named(const std::string& n) {
    auto s = std::make_shared<Sprite>();
    s->setName(n);
    return s;
}

// Joins the names from bottom to top. The result is clear only with names of one letter, which the
// order test uses.
std::string order(const DisplayObjectContainer& c) {
    std::string out;
    for (const auto& ch : c.children()) out += ch->name();
    return out;
}

}  // namespace

TEST(DisplayObjectContainerTest, ChildOperationsKeepOrderAndParents) {
    auto box = std::make_shared<Sprite>();
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
    box->addChild(a);
    box->addChild(b);
    box->addChild(c);
    box->addChildAt(d, 1);
    EXPECT_EQ(order(*box), "adbc");
    EXPECT_EQ(box->numChildren(), 4);
    EXPECT_EQ(box->getChildIndex(c), 3);
    EXPECT_EQ(box->getChildAt(1), d);
    // Reading outside the range gives null, whereas removing at such an index throws, as the next
    // test shows.
    EXPECT_EQ(box->getChildAt(4), nullptr);
    EXPECT_EQ(box->getChildAt(-1), nullptr);
    EXPECT_EQ(box->getChildByName("b"), b);

    // The index counts places after the child has been taken out: "adbc" becomes "dbc", and a then
    // goes in at 3, the end.
    box->setChildIndex(a, 3);
    EXPECT_EQ(order(*box), "dbca");
    box->swapChildren(d.get(), a.get());
    EXPECT_EQ(order(*box), "abcd");
    box->swapChildrenAt(0, 1);
    EXPECT_EQ(order(*box), "bacd");
    // Re-adding a child moves it on top.
    box->addChild(b);
    EXPECT_EQ(order(*box), "acdb");

    EXPECT_EQ(box->removeChild(c), c);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(order(*box), "adb");
    EXPECT_EQ(box->removeChild(c), nullptr);  // no longer a child: refused, traced
    EXPECT_EQ(box->removeChildAt(0), a);
    EXPECT_EQ(order(*box), "db");
    box->removeChildren();
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_EQ(d->parent(), nullptr);
}

TEST(DisplayObjectContainerTest, AddingMovesBetweenParentsAndRefusesCycles) {
    auto p1 = named("p1"), p2 = named("p2"), kid = named("k"), grandkid = named("g");
    p1->addChild(kid);
    kid->addChild(grandkid);
    // Adding to a second parent first takes the child out of the old one, and its own children
    // move along with it.
    p2->addChild(kid);
    EXPECT_EQ(p1->numChildren(), 0);
    EXPECT_EQ(kid->parent(), p2.get());
    EXPECT_TRUE(p2->contains(grandkid));
    EXPECT_TRUE(p2->contains(p2));
    EXPECT_FALSE(p1->contains(grandkid));

    // p2 already holds kid, so this would make each the ancestor of the other and leave the tree
    // without a top.
    EXPECT_THROW(kid->addChild(p2), std::invalid_argument);
    EXPECT_THROW(kid->addChild(kid), std::invalid_argument);
    // p1 has been empty since its child moved, so 0 is the only index that could be accepted.
    EXPECT_THROW(p1->addChildAt(named("x"), 2), std::out_of_range);
    EXPECT_THROW(p2->setChildIndex(kid, 5), std::out_of_range);
    // A valid index doesn't help here: p1 is no child of p2, which is a different kind of error
    // from a bad index.
    EXPECT_THROW(p2->setChildIndex(p1, 0), std::invalid_argument);
    EXPECT_THROW(p2->removeChildAt(3), std::out_of_range);
    EXPECT_EQ(p2->addChild(nullptr), nullptr);
}

TEST(DisplayObjectContainerTest, ChildrenOutliveTheirParentWithoutDangling) {
    auto kid = named("k");
    {
        auto parent = named("p");
        parent->addChild(kid);
        // This block holds the only reference to the parent, so its end destroys the parent while
        // kid lives on.
        EXPECT_EQ(kid->parent(), parent.get());
    }
    EXPECT_EQ(kid->parent(), nullptr);
    EXPECT_EQ(kid->stage(), nullptr);
}

TEST(DisplayObjectContainerTest, StageEventsReachTheWholeSubtree) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto top = named("top"), inner = named("inner");
    top->addChild(inner);
    std::vector<std::string> log;
    for (auto* o : {top.get(), inner.get()}) {
        // The name is copied into both listeners because this variable is gone by the time they
        // run.
        auto name = o->name();
        o->addEventListener(Event::ADDED_TO_STAGE, [&log, name](Event&) { log.push_back("+" + name); });
        o->addEventListener(Event::REMOVED_FROM_STAGE, [&log, name](Event&) { log.push_back("-" + name); });
    }
    int addedSeenByStage = 0;
    stage->addEventListener(Event::ADDED, [&](Event& e) {
        // While the event bubbles, its target remains the object that was added. inner joined top
        // before top reached the stage, so it isn't what this counter looks for.
        if (e.target() == top.get()) ++addedSeenByStage;  // "added" bubbles
    });
    stage->addChild(top);
    // Parents hear of it before their children, on joining and, as shown below, on leaving too.
    EXPECT_EQ(log, (std::vector<std::string>{"+top", "+inner"}));
    EXPECT_EQ(addedSeenByStage, 1);
    stage->removeChild(top);
    EXPECT_EQ(log, (std::vector<std::string>{"+top", "+inner", "-top", "-inner"}));
    EXPECT_EQ(inner->stage(), nullptr);
}

TEST(DisplayObjectContainerTest, EnterFrameListenerMayRemoveItsOwnObject) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto a = named("a"), b = named("b");
    stage->addChild(a);
    stage->addChild(b);
    int aCalls = 0, bCalls = 0, stageCalls = 0;
    // a removes itself and b; both were in the frame's snapshot, and b still
    // gets its call (it is alive), while nothing dangles.
    a->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        ++aCalls;
        stage->removeChild(a);
        stage->removeChild(b);
        // Drops the test's own reference from inside a's listener, after the stage has let go of
        // it. The dispatch has to keep the object alive until this call returns.
        a.reset();
    });
    b->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++bCalls; });
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++stageCalls; });
    stage->dispatchEnterFrame();
    EXPECT_EQ(stageCalls, 1);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(stage->numChildren(), 0);
    stage->dispatchEnterFrame();
    EXPECT_EQ(stageCalls, 2);
    EXPECT_EQ(bCalls, 1);  // off the stage: no frame events
}

// The stage walks its tree for "enterFrame" only while some object listens:
// the count of listening objects follows adding, removing, removing all and
// destruction, and objects deep in the tree still hear the frame.
TEST(DisplayObjectContainerTest, EnterFrameReachesEveryListeningObject) {
    // The count is shared by the process, so the test compares with the value found at the start
    // rather than with 0.
    const std::size_t before = DisplayObject::enterFrameListeners();
    auto stage = std::make_shared<Stage>(100, 100);
    auto outer = named("outer"), inner = named("inner");
    stage->addChild(outer);
    outer->addChild(inner);
    int stageCalls = 0, innerCalls = 0;
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++stageCalls; });
    EXPECT_EQ(DisplayObject::enterFrameListeners(), before) << "stages are not counted";

    auto first = inner->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++innerCalls; });
    auto second = inner->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++innerCalls; });
    // Two listeners on the same object raise the count by one: it counts objects, not listeners,
    // and drops only when the last is removed.
    EXPECT_EQ(DisplayObject::enterFrameListeners(), before + 1);
    stage->dispatchEnterFrame();
    EXPECT_EQ(innerCalls, 2);
    inner->removeEventListener(Event::ENTER_FRAME, first);
    EXPECT_EQ(DisplayObject::enterFrameListeners(), before + 1);
    // A listener can be removed by its handle alone or, as above, by type and handle; both ways
    // keep the count right.
    inner->removeEventListener(second);
    EXPECT_EQ(DisplayObject::enterFrameListeners(), before);
    stage->dispatchEnterFrame();
    EXPECT_EQ(innerCalls, 2);

    inner->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++innerCalls; });
    // A listener of another type is added so that clearing everything has to lower the count once,
    // not once per listener.
    inner->addEventListener(Event::ADDED, [](Event&) {});
    inner->removeAllEventListeners();
    EXPECT_EQ(DisplayObject::enterFrameListeners(), before);

    // Added while the stage's own listener runs, with no other listener in the tree: from the next frame on.
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // The check keeps later frames from adding another listener, so innerCalls grows by one
        // per frame from then on.
        if (!inner->hasEventListener(Event::ENTER_FRAME))
            inner->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++innerCalls; });
    });
    stage->dispatchEnterFrame();
    EXPECT_EQ(innerCalls, 2);
    stage->dispatchEnterFrame();
    EXPECT_EQ(innerCalls, 3);
    EXPECT_EQ(stageCalls, 4);

    outer->removeChild(inner);
    // inner is destroyed with its listener still attached, so its destruction has to lower the
    // count. The stage's listener refers to this pointer, so no frame may be dispatched after
    // this.
    inner.reset();
    EXPECT_EQ(DisplayObject::enterFrameListeners(), before) << "a destroyed listener is still counted";
}
