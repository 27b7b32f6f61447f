// The help pages played through the built game: opening, sliding, paging by
// the arrows, closing, and the unlock thresholds they raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "graphics/fonts/Label.h"
#include "io/Data.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/help/HelpDisplay.h"
#include "support/GameDriver.h"
#include "utils/ClassRecord.h"
#include "utils/ClassRegistry.h"

namespace velmora::testing {
namespace {

using game::HelpDisplay;

constexpr int TEXT = 537, FORWARD = 543, BACK = 545, CLOSE = 547;
constexpr int LEVEL_SELECTION = 6;
const std::vector<int> VIRUS_PAGES = {556, 552, 554, 550, 566};
const std::vector<int> RULE_PAGES = {558, 653, 560, 562, 655, 568, 564};

// The trace lines written while the help ran. The help music belongs to the
// game's sound list; a build without it traces its absence once per opening,
// which is the one line let through.
std::vector<std::string> errorLines(const GameDriver& game) {
    const bool music = Data::current() && Data::current()->resourceLookup.count(HelpDisplay::HELP_MUSIC);
    std::vector<std::string> out;
    for (const auto& line : game.traces().lines)
        if (music || line.text != "Error: resource with id 207 doesn't exist.") out.push_back(line.text);
    return out;
}

std::string labelText(Actor* actor) { return actor && actor->label ? actor->label->get_text() : std::string(); }

class HelpTest : public ::testing::Test {
protected:
    void start(double language, double maxV, double maxR) {
        GameDriver::Options options;
        options.startScene = LEVEL_SELECTION;
        options.attributes = {{"Langage", Value(language)}, {"MaxHelpV", Value(maxV)}, {"MaxHelpR", Value(maxR)},
                              {"HelpShown", Value(false)}};
        game.reset();  // one game at a time
        game = std::make_unique<GameDriver>(options);
        // The level selection's quote panel hides itself 20 ms after the scene
        // starts, which clears "HelpShown": the help opens once the scene is up.
        game->runFor(100);
        game->clear();
    }

    // Creates the page below the screen and opens it, as the openers do.
    Actor* open(int pageID, double infectionType, bool standalone = false) {
        Actor* page = Script::createRecycledActor(Script::getActorType(pageID), 50, 530, 0);
        if (standalone)
            game::say(page, "HelpDisplay_Code", "_customBlock_InitializeNewHelpUninked");
        else
            game::say(page, "HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(infectionType)});
        return page;
    }

    static Value field(Actor* page, const std::string& name) { return game::getValue(page, "HelpDisplay_Code", name); }
    static bool moving(Actor* page) { return game::flag(field(page, "moving")); }

    // The live page actor of the help (the one that is not sliding away).
    Actor* shownPage() const {
        Actor* found = nullptr;
        for (int id : VIRUS_PAGES)
            for (Actor* a : game->actorsOfType(id)) found = a;
        for (int id : RULE_PAGES)
            for (Actor* a : game->actorsOfType(id)) found = a;
        for (Actor* a : game->actorsOfType(657)) found = a;
        return found;
    }
    int livePageCount() const {
        int n = 0;
        for (int id : VIRUS_PAGES) n += static_cast<int>(game->actorsOfType(id).size());
        for (int id : RULE_PAGES) n += static_cast<int>(game->actorsOfType(id).size());
        return n + static_cast<int>(game->actorsOfType(657).size());
    }
    bool settled(Actor* page) {
        return game->waitUntil([&] { return !moving(page); }, 3000) && (game->runFor(400), true);
    }

    // The title text actor: the first actor the page linked (or glued, when locked).
    std::string title(Actor* page) {
        for (const char* list : {"LinkedActors", "GluedActors"}) {
            Value v = field(page, list);
            if (!v.isList()) continue;
            for (const Value& item : *v.asList()) {
                Actor* a = game::liveActor(item);
                if (a && a->getType() && a->getType()->ID == TEXT) return labelText(a);
            }
        }
        return {};
    }

    std::unique_ptr<GameDriver> game;
};

TEST_F(HelpTest, OpeningSlidesThePageInAndClosingRemovesEverything) {
    start(0, 4, 6);
    // The scene's own text actors (the quote panel's) stay after the help closes.
    std::map<int, size_t> before;
    for (int id : {TEXT, FORWARD, BACK, CLOSE}) before[id] = game->actorsOfType(id).size();
    const int t0 = game->nowMs();
    Actor* page = open(566, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(game::flag(game->attribute("HelpShown")));
    EXPECT_EQ(game->shoutCount("_customEvent_SoundDiapositive"), 1);
    EXPECT_TRUE(moving(page));

    // Unlocked two-row page: title, flavour, and two rows of title, text and sketch.
    Value linked = field(page, "LinkedActors");
    ASSERT_TRUE(linked.isList());
    const int n = static_cast<int>(linked.asList()->size());
    EXPECT_EQ(n, 8);
    EXPECT_EQ(game->actorsOfType(FORWARD).size(), 1u);
    EXPECT_EQ(game->actorsOfType(BACK).size(), 1u);
    EXPECT_EQ(game->actorsOfType(CLOSE).size(), 1u);

    // `_moving` clears at n x 20 + 500 ms; the page has risen 480 pixels after 800 ms more.
    game->waitUntil([&] { return !moving(page); }, 3000);
    EXPECT_NEAR(game->nowMs() - t0, n * 20 + 500, 20);
    game->runFor(n * 20 + 400);
    EXPECT_NEAR(page->getX(), 50, 0.5);
    EXPECT_NEAR(page->getY(), 50, 0.5);
    const double w = page->getWidth(), h = page->getHeight();
    Actor* close = game->actorOfType(CLOSE);
    Actor* back = game->actorOfType(BACK);
    Actor* forward = game->actorOfType(FORWARD);
    EXPECT_NEAR(close->getXCenter(), 50 + w - 25, 1);
    EXPECT_NEAR(close->getYCenter(), 50 + 25, 1);
    EXPECT_NEAR(back->getXCenter(), 50 + 20, 1);
    EXPECT_NEAR(forward->getXCenter(), 50 + w - 20, 1);
    EXPECT_NEAR(forward->getYCenter(), 50 + h * 0.5, 1);
    EXPECT_EQ(title(page), "Worrying virus");
    std::vector<game::ActorHandle> helpActors;
    for (const Value& item : *field(page, "LinkedActors").asList()) helpActors.push_back(game::ActorHandle::of(item));
    ASSERT_EQ(static_cast<int>(helpActors.size()), n);

    // Close: the close sound in the next step, "RemoveHelp" 600 ms after the click.
    game->moveTo(close->getXCenter(), close->getYCenter());
    game->clear();
    game->press();
    const int click = game->nowMs();
    game->release();
    EXPECT_EQ(game->shoutCount("_customEvent_SoundDiapositive2"), 1);
    game->waitUntil([&] { return game->shoutCount("_customEvent_RemoveHelp") > 0; }, 2000);
    EXPECT_NEAR(game->nowMs() - click, 600, 20);
    EXPECT_FALSE(game::flag(game->attribute("HelpShown")));
    game->step();
    EXPECT_EQ(livePageCount(), 0);
    for (int id : {TEXT, FORWARD, BACK, CLOSE}) EXPECT_EQ(game->actorsOfType(id).size(), before[id]) << id;
    for (const game::ActorHandle& h : helpActors) EXPECT_FALSE(h) << "every actor the page linked is gone";
    EXPECT_EQ(errorLines(*game), std::vector<std::string>{});
}

TEST_F(HelpTest, ArrowsPageToTheNeighboursAndRefuseWhileSlidingOrAtTheEnds) {
    start(0, 4, 6);
    Actor* page = open(566, 0);
    ASSERT_TRUE(settled(page));

    // Forward from the last virus page leads to the first rule page. A press
    // again where the first one was belongs to its click (a double click turns
    // one page, quietly); a click of its own on the old page's arrow while the
    // pages slide (a press farther from the first than a double click's
    // stray) is refused.
    game->clear();
    Actor* oldForward = game->actorOfType(FORWARD);
    const double firstX = oldForward->getX() + oldForward->getWidth() / 2;
    const double y = oldForward->getY() + oldForward->getHeight() / 2;
    ASSERT_TRUE(game->click(oldForward));
    game->step();
    EXPECT_EQ(game->shoutCount("_customEvent_SoundDiapositive"), 1);
    EXPECT_EQ(game->actorsOfType(558).size(), 1u);
    EXPECT_EQ(game->actorsOfType(FORWARD).size(), 2u);
    game->pressAt(firstX, y);
    game->release();
    EXPECT_EQ(game->shoutCount("_customEvent_SoundClickFalse"), 0) << "the double click's second press";
    // (The strip first swings back a little, to the right, before it slides.)
    const double ownX = oldForward->getX() + oldForward->getWidth() - 6;
    ASSERT_GT(ownX - firstX, game::PressArbiter::DOUBLE_CLICK_DISTANCE) << "the arrow is too narrow for a press of its own";
    game->moveTo(ownX, y);
    game->press();
    EXPECT_TRUE(oldForward->isMouseOver());
    game->release();
    EXPECT_EQ(game->shoutCount("_customEvent_SoundClickFalse"), 1);
    game->runFor(800);
    EXPECT_TRUE(game->actorsOfType(566).empty());
    Actor* rules = game->actorOfType(558);
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(game::flag(game->attribute("HelpShown")));
    ASSERT_TRUE(settled(rules));
    EXPECT_NEAR(rules->getX(), 50, 0.5);
    EXPECT_NEAR(rules->getY(), 50, 0.5);

    // Back from the first rule page leads to the last virus page.
    ASSERT_TRUE(game->click(game->actorOfType(BACK)));
    game->runFor(900);
    ASSERT_NE(game->actorOfType(566), nullptr);
    EXPECT_TRUE(game->actorsOfType(558).empty());
    EXPECT_EQ(game->shoutCount("_customEvent_SoundDiapositive"), 2) << "paging starts no music and no opening sound";
}

TEST_F(HelpTest, TheArrowsAtTheEndsOfThePageOrderAreDimmedAndRefuse) {
    struct End {
        int page;
        int arrow;
    };
    for (End end : {End{556, BACK}, End{564, FORWARD}}) {
        start(0, 4, 6);
        Actor* page = open(end.page, 3);
        ASSERT_TRUE(settled(page));
        Actor* arrow = game->actorOfType(end.arrow);
        EXPECT_NEAR(arrow->alpha(), 0.3, 0.01) << end.page;
        game->clear();
        ASSERT_TRUE(game->click(arrow));
        game->runFor(900);
        EXPECT_EQ(game->shoutCount("_customEvent_SoundClickFalse"), 1) << end.page;
        EXPECT_EQ(livePageCount(), 1) << end.page;
    }
}

// Every page of the two lists, reached by the arrows, in both languages.
TEST_F(HelpTest, EveryListPageIsReachedByTheArrowsWithItsTitleInBothLanguages) {
    std::vector<int> order = VIRUS_PAGES;
    order.insert(order.end(), RULE_PAGES.begin(), RULE_PAGES.end());
    for (double language : {0.0, 1.0}) {
        start(language, 4, 6);
        Actor* page = open(order.front(), 3);
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < order.size(); ++i) {
            ASSERT_TRUE(settled(page));
            ASSERT_EQ(page->getType()->ID, order[i]) << language;
            const std::string expected = game::text(field(page, language == 0 ? "EN_Title" : "FR_Title"));
            EXPECT_FALSE(expected.empty()) << order[i];
            EXPECT_EQ(title(page), expected) << order[i] << " in language " << language;
            titles.push_back(expected);
            if (i + 1 == order.size()) break;
            ASSERT_TRUE(game->click(game->actorOfType(FORWARD)));
            game->runFor(810);
            page = shownPage();
            ASSERT_NE(page, nullptr);
        }
        // And all the way back.
        for (std::size_t i = order.size() - 1; i > 0; --i) {
            ASSERT_TRUE(game->click(game->actorOfType(BACK)));
            game->runFor(810);
            page = shownPage();
            ASSERT_TRUE(settled(page));
            EXPECT_EQ(page->getType()->ID, order[i - 1]);
        }
        EXPECT_EQ(errorLines(*game), std::vector<std::string>{});
    }
}

TEST_F(HelpTest, LockedPagesShowTheirPlaceholderInTheLanguage) {
    struct Case {
        double language;
        int page;
        std::string placeholder;
    };
    for (const Case& c : {Case{0, 556, "Virus: unknown"}, Case{1, 556, "Virus~x00a0: inconnu"},
                          Case{0, 564, "Rule: unknown"}, Case{1, 564, "R~x00e8gle~x00a0: inconnue"}}) {
        start(c.language, -1, -1);
        // Reached by paging, so the opening's unlock update does not open it.
        Actor* first = open(c.page == 556 ? 552 : 568, 0);
        ASSERT_TRUE(settled(first));
        ASSERT_TRUE(game->click(game->actorOfType(c.page == 556 ? BACK : FORWARD)));
        game->runFor(810);
        Actor* page = shownPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->getType()->ID, c.page);
        EXPECT_EQ(title(page), c.placeholder);
        EXPECT_TRUE(field(page, "LinkedActors").asList()->empty());
    }
}

TEST_F(HelpTest, OpeningAPageRaisesTheUnlockThresholdsOnly) {
    struct Case {
        int page;
        double infectionType;
        double maxV, maxR;          // before
        double wantV, wantR;        // after
    };
    for (const Case& c : {
             Case{566, 0, -1, -1, 0, -1},  // the first virus page
             Case{556, 3, -1, -1, 4, -1},  // the last one opens them all
             Case{550, 1, 3, -1, 3, -1},   // never lowered
             Case{558, 0, -1, -1, 0, 0},   // a rule page opens the virus page of the level's infection
             Case{562, 1, -1, -1, 1, 3},
             Case{558, 1, 2, 5, 2, 5},
         }) {
        start(0, c.maxV, c.maxR);
        Actor* page = open(c.page, c.infectionType);
        EXPECT_DOUBLE_EQ(game::num(game->attribute("MaxHelpV")), c.wantV) << c.page;
        EXPECT_DOUBLE_EQ(game::num(game->attribute("MaxHelpR")), c.wantR) << c.page;
        EXPECT_TRUE(game::flag(game::say(page, "HelpDisplay_Code", "_customBlock_IsHelpUnlocked"))) << c.page;
    }
}

TEST_F(HelpTest, TheRecoveryPageStandsAloneAndUnlocksNothing) {
    start(0, -1, -1);
    Actor* page = open(657, 0, true);
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(game->actorsOfType(FORWARD).empty());
    EXPECT_TRUE(game->actorsOfType(BACK).empty());
    EXPECT_EQ(game->actorsOfType(CLOSE).size(), 1u);
    // Shown unlocked: title, flavour and one sketch row (title, text, sketch).
    EXPECT_EQ(field(page, "LinkedActors").asList()->size(), 5u);
    EXPECT_DOUBLE_EQ(game::num(game->attribute("MaxHelpV")), -1);
    EXPECT_DOUBLE_EQ(game::num(game->attribute("MaxHelpR")), -1);
    EXPECT_EQ(title(page), "Recover your progress");
}

TEST_F(HelpTest, AnUnknownLanguageLeavesTheTextsEmptyAndPlacesNoSketch) {
    start(3, 4, 6);
    Actor* page = open(566, 0);
    ASSERT_TRUE(settled(page));
    const auto linked = field(page, "LinkedActors").asList();
    ASSERT_EQ(linked->size(), 2u);  // the title and the flavour text, without text
    for (const Value& item : *linked) EXPECT_EQ(labelText(game::liveActor(item)), "");
    EXPECT_EQ(field(page, "GluedActors").asList()->size(), 3u);  // two arrows and the close button
}

TEST_F(HelpTest, OnlyTheFirstPageIsDimmedWhenAnotherInfectionsPage) {
    auto alphas = [&](Actor* page) {
        std::vector<double> out;
        for (const Value& item : *field(page, "LinkedActors").asList())
            if (Actor* a = game::liveActor(item)) out.push_back(a->alpha());
        return out;
    };
    start(0, 4, 6);
    Actor* own = open(566, 0);  // the page of infection type 0
    ASSERT_TRUE(settled(own));
    for (double a : alphas(own)) EXPECT_DOUBLE_EQ(a, 1);

    start(0, 4, 6);
    Actor* other = open(550, 0);
    ASSERT_TRUE(settled(other));
    for (double a : alphas(other)) EXPECT_NEAR(a, 0.75, 1e-6);
    ASSERT_TRUE(game->click(game->actorOfType(BACK)));  // to 554, another foreign page
    game->runFor(810);
    Actor* paged = shownPage();
    ASSERT_TRUE(settled(paged));
    ASSERT_EQ(paged->getType()->ID, 554);
    for (double a : alphas(paged)) EXPECT_DOUBLE_EQ(a, 1);
}

TEST_F(HelpTest, TheUnlockTestFollowsTheThresholds) {
    start(0, 2, -1);
    for (int id : VIRUS_PAGES) {
        const bool want = id == 554 || id == 550 || id == 566;
        EXPECT_EQ(HelpDisplay::_customBlock_GlobalHasHelpBeenShown(Script::getActorType(id)), want)
            << id;
        Actor* page = Script::createRecycledActor(Script::getActorType(id), 50, 530, 0);
        EXPECT_EQ(game::flag(game::say(page, "HelpDisplay_Code", "_customBlock_IsHelpUnlocked")), want) << id;
    }
    for (int id : RULE_PAGES)
        EXPECT_FALSE(HelpDisplay::_customBlock_GlobalHasHelpBeenShown(Script::getActorType(id)));
    EXPECT_FALSE(HelpDisplay::_customBlock_GlobalHasHelpBeenShown(Script::getActorType(657)));
    // Callers that find the class by name reach the same test through its record.
    const ClassRecord* record = ClassRegistry::find("HelpDisplay");
    ASSERT_NE(record, nullptr);
    Value noActor;
    std::unique_ptr<Object> probe = record->create(Args(&noActor, 1));
    ASSERT_NE(probe, nullptr);
    Value type = Script::getActorType(554);
    EXPECT_EQ(record->invoke(*probe, "_customBlock_GlobalHasHelpBeenShown", Args(&type, 1)), std::optional(Value(true)));
    game->setAttribute("MaxHelpR", Value(6.0));
    for (int id : RULE_PAGES)
        EXPECT_TRUE(HelpDisplay::_customBlock_GlobalHasHelpBeenShown(Script::getActorType(id)));
}

// Where every actor of a page lies relative to the page, taken once and then
// checked after every frame: a page slides as one piece, its controls, texts
// and pictures never leaving their places on it.
struct PieceWatch {
    struct Member {
        game::ActorHandle actor;
        double dx, dy;
    };
    struct Page {
        game::ActorHandle page;
        std::vector<Member> members;
    };
    std::vector<Page> pages;
    std::vector<std::string> faults;

    void take(Actor* page) {
        for (const Page& p : pages)
            if (p.page.get() == page) return;
        Page p{game::ActorHandle(page), {}};
        for (const char* list : {"GluedActors", "LinkedActors"})
            for (const Value& item : *game::getValue(page, "HelpDisplay_Code", list).asList())
                if (Actor* a = game::liveActor(item))
                    p.members.push_back({game::ActorHandle(a), a->getX(false) - page->getX(false),
                                         a->getY(false) - page->getY(false)});
        pages.push_back(std::move(p));
    }
    void check(int now) {
        for (const Page& p : pages) {
            Actor* page = p.page.get();
            if (!page) continue;
            for (const Member& m : p.members) {
                Actor* a = m.actor.get();
                if (!a) continue;
                const double dx = a->getX(false) - page->getX(false), dy = a->getY(false) - page->getY(false);
                if ((std::abs(dx - m.dx) > 0.5 || std::abs(dy - m.dy) > 0.5) && faults.size() < 8)
                    faults.push_back("at " + std::to_string(now) + " ms, actor of type " +
                                     std::to_string(a->getType()->ID) + " of page " +
                                     std::to_string(page->getType()->ID) + " is off its place by (" +
                                     std::to_string(dx - m.dx) + ", " + std::to_string(dy - m.dy) + ")");
            }
        }
    }
    // How many pixels of the screen's width the pages cover.
    double shownWidth() const {
        double shown = 0;
        for (const Page& p : pages)
            if (Actor* page = p.page.get()) {
                const double left = std::max(0.0, page->getX(false));
                const double right = std::min(640.0, page->getX(false) + page->getWidth());
                if (right > left && page->getY(false) < 480 && page->getY(false) + page->getHeight() > 0)
                    shown += right - left;
            }
        return shown;
    }
};

// Opening a page and paging through the whole order by the forward arrow, in
// both languages: the page rises as one piece, and at every page change the
// new page comes in beside the old one, each as one piece, with a page on the
// screen all the time.
TEST_F(HelpTest, APageSlidesAsOnePieceAndAPageChangeAlwaysShowsAPage) {
    std::vector<int> order = VIRUS_PAGES;
    order.insert(order.end(), RULE_PAGES.begin(), RULE_PAGES.end());
    for (double language : {0.0, 1.0}) {
        start(language, 4, 6);
        PieceWatch watch;
        bool paging = false;
        double leastShown = 640;
        game->onFrame([&] {
            watch.check(game->nowMs());
            if (paging) leastShown = std::min(leastShown, watch.shownWidth());
        });
        Actor* page = open(order.front(), 0);
        watch.take(page);
        ASSERT_TRUE(settled(page));
        for (std::size_t i = 1; i < order.size(); ++i) {
            SCOPED_TRACE("from page " + std::to_string(order[i - 1]) + " in language " + std::to_string(int(language)));
            Actor* forward = game::liveActor(field(page, "ControlForwar"));
            ASSERT_NE(forward, nullptr);
            paging = true;
            ASSERT_TRUE(game->click(forward));
            Actor* next = game::liveActor(field(page, "TempActor"));
            ASSERT_NE(next, nullptr);
            ASSERT_EQ(next->getType()->ID, order[i]);
            watch.take(next);
            game->runFor(810);
            ASSERT_TRUE(settled(next));
            paging = false;
            page = next;
            EXPECT_NEAR(page->getX(), 50, 0.5);
            EXPECT_NEAR(page->getY(), 50, 0.5);
        }
        game->onFrame({});
        EXPECT_EQ(watch.faults, std::vector<std::string>{});
        EXPECT_GE(leastShown, 400) << "a page change left the screen without its page";
    }
}

// The whole help in both languages: every page opens, pages where it can and
// closes, with every text in place and nothing written to the trace.
TEST_F(HelpTest, AllThirteenPagesOpenAndPageInBothLanguages) {
    std::vector<int> pages = VIRUS_PAGES;
    pages.insert(pages.end(), RULE_PAGES.begin(), RULE_PAGES.end());
    pages.push_back(657);
    for (double language : {0.0, 1.0}) {
        start(language, 4, 6);
        for (int id : pages) {
            Actor* page = open(id, 2, id == 657);
            ASSERT_TRUE(settled(page)) << id;
            EXPECT_FALSE(title(page).empty()) << id;
            // Every text of the page is set: titles, flavour, sketch titles and texts.
            for (const Value& item : *field(page, "LinkedActors").asList()) {
                Actor* a = game::liveActor(item);
                ASSERT_NE(a, nullptr) << id;
                if (a->getType()->ID == TEXT) {
                    EXPECT_FALSE(labelText(a).empty()) << id;
                }
            }
            if (id != 657) {
                const bool last = id == RULE_PAGES.back();
                ASSERT_TRUE(game->click(game->actorOfType(last ? BACK : FORWARD)));
                game->runFor(810);
                page = shownPage();
                ASSERT_NE(page, nullptr) << id;
                ASSERT_TRUE(settled(page)) << id;
                EXPECT_FALSE(title(page).empty()) << id;
            } else {
                EXPECT_TRUE(game->actorsOfType(FORWARD).empty());
                EXPECT_TRUE(game->actorsOfType(BACK).empty());
            }
            ASSERT_TRUE(game->click(game->actorOfType(CLOSE)));
            game->runFor(700);
            EXPECT_EQ(livePageCount(), 0) << id;
            EXPECT_FALSE(game::flag(game->attribute("HelpShown")));
        }
        EXPECT_EQ(errorLines(*game), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// Every text of every page fits its room on the page, in both languages: the
// title and the flavour above the first sketch row, each row's text above the
// next row or the page's bottom, the row titles inside the page.
TEST_F(HelpTest, EveryTextFitsItsRoomOnThePage) {
    std::vector<int> pages = VIRUS_PAGES;
    pages.insert(pages.end(), RULE_PAGES.begin(), RULE_PAGES.end());
    pages.push_back(657);
    for (double language : {0.0, 1.0}) {
        start(language, 4, 6);
        for (int id : pages) {
            Actor* page = open(id, 0, id == 657);
            const double y = page->getY(), h = page->getHeight(), w = page->getWidth();
            const auto linked = field(page, "LinkedActors").asList();
            const bool twoRows = game::num(field(page, "InfoType")) == 2;
            ASSERT_EQ(linked->size(), twoRows ? 8u : 5u) << id;
            auto label = [&](std::size_t i) { return game::liveActor((*linked)[i])->label; };
            auto bottom = [&](std::size_t i) { return game::liveActor((*linked)[i])->getY() - y + label(i)->layoutHeight(); };
            const std::string where = std::to_string(id) + " in language " + std::to_string(int(language));
            ASSERT_GT(label(0)->layoutHeight(), 0) << "the title is laid out: " << where;
            EXPECT_LE(bottom(0), 45) << "title of " << where;
            EXPECT_LE(bottom(1), twoRows ? 86 - 5 : 130 - 5) << "flavour of " << where;
            EXPECT_LE(bottom(3), twoRows ? 230 - 5 : h) << "first row of " << where;
            if (twoRows) {
                EXPECT_LE(bottom(6), h) << "second row of " << where;
            }
            for (std::size_t title : {std::size_t(2), std::size_t(5)}) {
                if (title >= linked->size()) continue;
                EXPECT_LE(230 + label(title)->layoutWidth(), w - 10) << "row title of " << where;
            }
            game::say(page, "HelpDisplay_Code", "_customBlock_KillAll");
            game->setAttribute("HelpShown", Value(false));
            game->step();
        }
    }
}

}  // namespace
}  // namespace velmora::testing
