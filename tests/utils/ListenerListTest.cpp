/*
 * Tests ListenerList, whose dispatch calls its listeners in order while they may add, remove,
 * throw or even destroy the list, and ListenerTable, which keeps such lists by key. The listeners
 * append letters to a string, so one comparison shows who ran, how often and in what order. A
 * TextError from a listener is traced and the walk goes on; a std::runtime_error leaves dispatch
 * and ends it.
 */
#include "utils/ListenerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "utils/ListenerTable.h"

namespace velmora {
namespace {

using List = ListenerList<int>;

// Captures the trace log for the duration of a test.
struct TraceCapture {
    struct Line {
        std::string text;
        platform::SourcePos pos;
    };
    std::vector<Line> lines;
    platform::TraceOutput previous;
    // The installed lambda holds this object's address, so a capture must stay where it was made
    // and must not be copied.
    TraceCapture() {
        previous = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos& p) { lines.push_back({std::string(m), p}); });
    }
    // Puts the earlier output back before lines is destroyed, so no later trace reaches this
    // object.
    ~TraceCapture() { platform::setTraceOutput(previous); }
};

// Three listeners A, B, C; `act` runs inside A at its first call.
struct Scenario {
    const char* name;
    // The handles are those of A, B and C in this order, all added before the dispatch, so h[1] is
    // B. The leading null listener of the last scenario is not among them.
    std::function<void(List&, std::vector<List::Handle>&)> act;  // runs inside A
    std::string calls;                                          // expected call order
    std::vector<std::string> traced;
    bool nullFirst = false;
};

TEST(ListenerListTest, WalkRules) {
    const Scenario scenarios[] = {
        {"plain walk", nullptr, "ABC", {}},
        {"A removes itself: B still runs once", [](List& l, auto&) { l.remove(l.current()); }, "ABC", {}},
        {"A removes B: B does not run", [](List& l, auto& h) { l.remove(h[1]); }, "AC", {}},
        {"A raises a text error: traced, walk goes on", [](List&, auto&) { throw TextError("boom"); }, "ABC", {"boom"}},
        {"A removes itself then raises: B is not skipped",
         [](List& l, auto&) {
             // With A removed, B is the first in the list when the error is raised; a walk that
             // then moved on to the second place would skip B.
             l.remove(l.current());
             throw TextError("gone");
         },
         "ABC",
         {"gone"}},
        {"null listener first: traced, others run", nullptr, "ABC", {"Null Function Pointer"}, true},
    };
    // The list is given this position and must attach it to the lines it traces.
    platform::SourcePos where{"velmora/Engine", 4274, "velmora.Engine", "invokeListeners2"};
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        TraceCapture trace;
        List list(where);
        std::string calls;
        std::vector<List::Handle> h;
        bool actDone = false;
        // Adding a null handle is accepted; it is reported during the walk, in its turn.
        if (s.nullFirst) list.add(List::Handle());
        h.push_back(list.add([&](int v, List& l) {
            EXPECT_EQ(v, 7);
            calls += 'A';
            if (s.act && !actDone) {
                actDone = true;
                s.act(l, h);
            }
        }));
        h.push_back(list.add([&](int, List&) { calls += 'B'; }));
        h.push_back(list.add([&](int, List&) { calls += 'C'; }));
        list.dispatch(7);
        EXPECT_EQ(calls, s.calls);
        // Must hold before the loop, which indexes the traced lines by the expected count.
        ASSERT_EQ(trace.lines.size(), s.traced.size());
        for (std::size_t i = 0; i < s.traced.size(); ++i) {
            EXPECT_EQ(trace.lines[i].text, s.traced[i]);
            EXPECT_EQ(trace.lines[i].pos.line, 4274);
            EXPECT_EQ(trace.lines[i].pos.method, "invokeListeners2");
        }
        // Outside a walk there is no current listener, whatever happened during it.
        EXPECT_EQ(list.current(), nullptr);
    }
}

TEST(ListenerListTest, AppendedListenerRunsInTheSameWalk) {
    List list;
    std::string calls;
    list.add([&](int, List& l) {
        calls += 'A';
        // The size is 1 only at A's first call, so D is added once; being appended during the
        // walk, it runs after B.
        if (calls.size() == 1) l.add([&](int, List&) { calls += 'D'; });
    });
    list.add([&](int, List&) { calls += 'B'; });
    list.dispatch(0);
    EXPECT_EQ(calls, "ABD");
    EXPECT_EQ(list.size(), 3u);
}

TEST(ListenerListTest, OtherErrorsEndTheWalkAndPropagate) {
    List list;
    std::string calls;
    list.add([&](int, List&) {
        calls += 'A';
        throw std::runtime_error("fatal");
    });
    list.add([&](int, List&) { calls += 'B'; });
    EXPECT_THROW(list.dispatch(0), std::runtime_error);
    EXPECT_EQ(calls, "A");
    // The current listener is cleared even when an exception leaves dispatch.
    EXPECT_EQ(list.current(), nullptr);
}

// Traced: the outer walk calls A ("A"), which starts a nested walk; there A runs again ("Aa"),
// then B gets 1, destroys the list and still adds its tag ("Bb"). Back in the outer A the last "a"
// is added, and neither B nor C follows, which gives "AAaBba".
TEST(ListenerListTest, ListenerMayDestroyTheListBeingWalked) {
    auto owned = std::make_unique<List>();
    std::string calls;
    bool nested = false;
    owned->add([&](int, List& l) {
        calls += 'A';
        if (!nested) {
            nested = true;
            l.dispatch(1);  // a nested walk over the same list, in which B destroys it
        }
        // By now the list behind l is gone, so only captures may be used here.
        calls += 'a';
    });
    // B goes on using its own captures after destroying the list.
    owned->add([&, tag = std::string("b")](int v, List&) {
        calls += 'B';
        if (v == 1) {
            owned.reset();
            calls += tag;
        }
    });
    owned->add([&](int, List&) { calls += 'C'; });
    owned->dispatch(0);
    // Both walks end at once; nothing touches the destroyed list.
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(calls, "AAaBba");
}

TEST(ListenerListTest, IdentityAcrossLists) {
    List a, b;
    int calls = 0;
    List::Handle h = a.add([&](int, List&) { ++calls; });
    b.add(h);
    b.add(h);
    a.dispatch(0);
    b.dispatch(0);
    // One call from a and two from b, where the same listener was added twice and runs once for
    // each entry.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(b.remove(h));  // first occurrence only
    EXPECT_EQ(b.size(), 1u);
    EXPECT_TRUE(b.contains(h));
    // A null handle that was never added is not found.
    EXPECT_FALSE(b.remove(List::Handle()));
}

TEST(ListenerListTest, TableKeepsAListAliveWhileItsWalkClearsTheTable) {
    ListenerTable<int, std::string> table;
    std::string calls;
    table.at(5).add([&](std::string s, ListenerList<std::string>&) {
        calls += s;
        table.clear();  // drops the list being walked
    });
    table.at(5).add([&](std::string s, ListenerList<std::string>&) { calls += s + "!"; });
    table.dispatchAt(5, true, {}, std::string("x"));
    // The first listener empties the table, yet the second still runs, so the walk must hold the
    // list itself and not rely on the table's entry.
    EXPECT_EQ(calls, "xx!");
    EXPECT_TRUE(table.empty());
}

TEST(ListenerTableTest, EmptyListsArePrunedAfterTheirWalkOnlyWhenAsked) {
    ListenerTable<int> table;
    table.at(1).add([](ListenerList<>& l) { l.remove(l.current()); });
    table.at(2).add([](ListenerList<>& l) { l.remove(l.current()); });
    // The second argument asks for the list to be dropped if the walk leaves it empty: key 1
    // disappears, while key 2 keeps its empty list.
    table.dispatchAt(1, true, {});
    table.dispatchAt(2, false, {});
    EXPECT_FALSE(table.contains(1));
    ASSERT_TRUE(table.contains(2));
    EXPECT_TRUE(table.find(2)->empty());
    table.dispatchAt(3, true, {});  // no list: nothing happens
    // Key 2 alone is left; dispatching at 3 did not create an entry.
    EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace velmora
