// The quote table, the quote panel, the unlock banner, the share and link
// buttons, the quote scene and the closing-scene button, played in the built
// game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "engine/Labels.h"
#include "graphics/fonts/Label.h"
#include "graphics/fonts/BitmapFont.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "platform/net/URLOpener.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "support/GameDriver.h"
#include "support/OpenedAddresses.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace {

using game::say;
using platform::net::URLOpener;

// Scene numbers as the driver takes them for a start scene and for gotoScene and waitForScene.
constexpr int LEVEL_SELECTION = 6, QUOTE_SCENE = 5;
// Actor type numbers. A behaviour name such as "ActorEvents_720" carries the number of its actor
// type, so changing one here means changing the matching strings below.
constexpr int PANEL = 720, BANNER = 722, LINK = 760, SHARE_FIRST = 837, SHARE_SECOND = 839, CLOSING = 771;

// Puts the attributes into the start options, so they are set before the first scene's start code
// reads them. A setAttribute after construction comes too late for whatever a scene decides as it
// starts.
GameDriver::Options at(int scene, std::vector<std::pair<std::string, Value>> attributes = {}) {
    GameDriver::Options o;
    o.startScene = scene;
    o.attributes = std::move(attributes);
    return o;
}

// The query parameters of an address, split on "&" and "=" as a web server does.
std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> out;
    // Without a "?" find gives npos, and npos + 1 wraps to 0, so the whole string is then read as
    // the query.
    std::string query = url.substr(url.find('?') + 1);
    std::size_t start = 0;
    // The bound is inclusive, so an empty part after a last "&" still becomes an entry with an
    // empty name. The last round sets start to size + 1, which ends the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(start, end - start);
        std::size_t eq = part.find('=');
        // Splitting comes before decoding, so an encoded "&" stays inside its value:
        // "text=a%26b&url=" gives text "a&b" and url "". A part without "=" becomes a name with an
        // empty value, and a repeated name keeps its last value.
        out[part.substr(0, eq)] = eq == std::string::npos ? "" : percentDecode(part.substr(eq + 1));
        start = end + 1;
    }
    return out;
}

// The text a text actor shows.
std::string labelText(Actor* actor) {
    // A recycled actor and an actor without a label both give "<no label>", which a test can tell
    // apart from a label showing an empty text.
    auto* label = game::liveActor(actor) ? actor->getActorValue(Labels::LABEL).objectAs<Label>() : nullptr;
    return label ? label->get_text() : "<no label>";
}

// A value that is not a list gives an empty vector, so a size check reports the missing column
// before anything is indexed.
std::vector<std::string> texts(const Value& list) {
    std::vector<std::string> out;
    if (list.isList())
        for (const Value& v : *list.asList()) out.push_back(v.isString() ? v.asString() : v.toString());
    return out;
}

// The same for number columns, each element converted with toFloat.
std::vector<double> numbers(const Value& list) {
    std::vector<double> out;
    if (list.isList())
        for (const Value& v : *list.asList()) out.push_back(v.toFloat());
    return out;
}

// ---- the quote table ------------------------------------------------------

TEST(QuoteTableTest, TheTableHolds74QuotesWithinBudgetsAndFonts) {
    GameDriver game(at(LEVEL_SELECTION));
    // The table is read through a behaviour that a share button carries. The button serves only as
    // a holder here and is never clicked.
    Actor* holder = game::createOnLayer(SHARE_FIRST, 10, 10, "achievment");
    ASSERT_TRUE(holder);
    auto column = [&](const char* name) { return game::getValue(holder, "Achievment_Text", name); };

    // Text type 12 (date) 735, 13 (title) 734, 14 (quote and source) 664; the banner's title 439.
    auto font = [](int id) {
        // Either step can come to nothing, the resource lookup or the bitmap font inside it. The
        // assertion on the four fonts must stay ahead of the loops, which dereference them
        // unchecked.
        auto* f = Script::getFont(id).objectAs<Font>();
        return f ? f->font : nullptr;
    };
    auto date = font(735), title = font(734), quote = font(664), banner = font(439);
    ASSERT_TRUE(date && title && quote && banner);

    // Lists the characters of a stored text for which the font has no glyph. An empty result means
    // that all are there, and comparing it with "" makes a failure print the missing codes.
    auto allIn = [](const BitmapFont& f, const std::string& stored) {
        std::string missing;
        std::u32string dummy;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            int code = static_cast<unsigned char>(stored[i]);
            // An escape is "~x" and four hex digits, six bytes for one character. In "d~x00e9c"
            // the escape starts at index 1 and gives code 233; i moves on by 5 to 6, and the
            // loop's own step reaches "c" at 7. An escape cut short by the end of the text is
            // checked as plain characters.
            if (stored.compare(i, 2, "~x") == 0 && i + 6 <= stored.size()) {
                code = std::stoi(stored.substr(i + 2, 4), nullptr, 16);
                i += 5;
            }
            if (!f.glyph(code)) missing += " U+" + std::to_string(code);
        }
        return missing;
    };

    int entries = 0;
    for (const char* lang : {"EN", "FR"}) {
        const bool en = std::string(lang) == "EN";
        // The columns are read by their names, so this part does not depend on the game's language
        // attribute.
        auto titles = texts(column(en ? "Title_EN" : "Title_FR"));
        auto quotes = texts(column(en ? "Text_EN" : "Text_FR"));
        auto sources = texts(column(en ? "Autor_EN" : "Autor_FR"));
        auto dates = texts(column(en ? "Date_EN" : "Date_FR"));
        // These four assertions guard the indexing in the loop below. Entry i belongs to level i +
        // 1.
        ASSERT_EQ(titles.size(), 37u);
        ASSERT_EQ(quotes.size(), 37u);
        ASSERT_EQ(sources.size(), 37u);
        ASSERT_EQ(dates.size(), 37u);
        for (std::size_t i = 0; i < 37; ++i) {
            SCOPED_TRACE(std::string(lang) + " level " + std::to_string(i + 1));
            ++entries;
            EXPECT_FALSE(titles[i].empty());
            EXPECT_FALSE(quotes[i].empty());
            // The size is that of the stored form, in which one escaped letter counts as six.
            EXPECT_LE(titles[i].size(), en ? 32u : 40u);
            EXPECT_LE(quotes[i].size(), en ? 161u : 171u);
            // The panel shows the title on one line beside the link button, the
            // quote on two lines of 400 pixels and the source on a third.
            EXPECT_LE(title->getTextWidth(titles[i]), 384);
            // The quote is measured as one unbroken line. It may take 720 of the 800 pixels in two
            // lines, which leaves 80 for a first line that breaks early at a word.
            EXPECT_LE(quote->getTextWidth(quotes[i]), 2 * 400 - 80);
            EXPECT_LE(quote->getTextWidth(sources[i]), 400);
            EXPECT_LE(banner->getTextWidth(titles[i]), 248);
            EXPECT_EQ(allIn(*title, titles[i]), "");
            EXPECT_EQ(allIn(*banner, titles[i]), "");
            EXPECT_EQ(allIn(*quote, quotes[i]), "");
            EXPECT_EQ(allIn(*quote, sources[i]), "");
            EXPECT_EQ(allIn(*date, dates[i]), "");
        }
        for (const std::string& count : texts(column(en ? "Count_EN" : "Count_FR"))) EXPECT_EQ(allIn(*date, count), "") << count;
        // The date line with its count line fits the panel's width.
        game.setAttribute("Langage", Value(en ? 0.0 : 1.0));
        for (int level = 1; level <= 37; ++level) {
            const std::string line = game::text(say(holder, "Achievment_Text", "_customBlock_GetDateAndCount", {Value(level)}));
            EXPECT_LE(date->getTextWidth(line), 366) << line;  // clear of the look's mark on the right of the band
        }
    }
    // 37 levels in two languages.
    EXPECT_EQ(entries, 74);

    // Levels with a count line and with a link, as the panel's looks expect them.
    std::vector<double> counts = numbers(column("Count_Index")), links = numbers(column("LinkIndex"));
    // The loop below indexes both lists up to 36, so a short list has to stop the test here.
    ASSERT_EQ(counts.size(), 37u);
    ASSERT_EQ(links.size(), 37u);
    std::vector<int> withCount, withLink;
    for (int i = 0; i < 37; ++i) {
        // -1 marks a level without an entry. The index counts from 0 and levels from 1, hence the
        // i + 1.
        if (counts[i] != -1) withCount.push_back(i + 1);
        if (links[i] != -1) withLink.push_back(i + 1);
    }
    EXPECT_EQ(withCount, (std::vector<int>{6, 9, 13, 18, 21, 32, 36}));
    EXPECT_EQ(withLink, (std::vector<int>{1, 15, 19, 25, 37}));
    for (const std::string& url : texts(column("LinkText"))) EXPECT_TRUE(URLOpener::isWebAddress(url)) << url;
}

// Asks the lookup blocks themselves, where the test above mostly reads the raw columns: the
// joining of date and count line, levels outside the table, and the effect of the language.
TEST(QuoteTableTest, LookupsFollowTheLanguageAndTheLevel) {
    GameDriver game(at(LEVEL_SELECTION));
    Actor* holder = game::createOnLayer(SHARE_FIRST, 10, 10, "achievment");
    // Returns the raw Value, since some blocks answer with a text and others with a flag.
    auto ask = [&](const char* block, double level) {
        return say(holder, "Achievment_Text", std::string("_customBlock_") + block, {Value(level)});
    };
    EXPECT_EQ(game::text(ask("GetDate", 5)), "11th of February 2020");
    // Level 5 has no count line, so this block gives the date alone. Level 6 has one, which
    // follows the date after " - ".
    EXPECT_EQ(game::text(ask("GetDateAndCount", 5)), "11th of February 2020");
    EXPECT_EQ(game::text(ask("GetDateAndCount", 6)), "15th of February 2020 - First death in France");
    EXPECT_EQ(game::text(ask("GetDate", 21)), "31st of December 2020");
    EXPECT_EQ(game::text(ask("GetAutor", 2)), "");
    EXPECT_EQ(game::text(ask("GetLink", 1)), "https://www.who.int/");
    EXPECT_EQ(game::text(ask("GetLink", 2)), "");
    // The levels just below and just above the table, and a negative one. The answer must be an
    // empty string or false, not null, which is why whole Values are compared here.
    for (double level : {0.0, 38.0, -1.0}) {
        for (const char* block : {"GetTitle", "GetDate", "GetText", "GetAutor", "GetDateAndCount", "GetLink", "GetDateFR"})
            EXPECT_EQ(ask(block, level), Value(std::string())) << block << " " << level;
        EXPECT_EQ(ask("GetDisplayCount", level), Value(false));
        EXPECT_EQ(ask("GetRedStar", level), Value(false));
    }
    for (int level = 1; level <= 37; ++level) {
        // The same seven levels that have a count line in the table. Both flags must hold for
        // exactly these.
        const bool counted = std::set<int>{6, 9, 13, 18, 21, 32, 36}.count(level) > 0;
        EXPECT_EQ(ask("GetRedStar", level), Value(counted)) << level;
        EXPECT_EQ(ask("GetDisplayCount", level), Value(counted)) << level;
    }

    game.setAttribute("Langage", Value(1.0));
    // A lookup hands back the stored form, escapes included, so the expected text is written with
    // them.
    EXPECT_EQ(game::text(ask("GetDateAndCount", 6)), "15/02/2020 - Premier d~x00e9c~x00e8s en France");
    EXPECT_EQ(game::text(ask("GetAutor", 2)), "");
    // A language the table has no columns for gives empty texts. GetDateFR does not look at the
    // language and still answers.
    game.setAttribute("Langage", Value(2.0));
    for (const char* block : {"GetTitle", "GetDate", "GetText", "GetAutor", "GetDateAndCount"})
        EXPECT_EQ(game::text(ask(block, 6)), "") << block;
    EXPECT_EQ(game::text(ask("GetDateFR", 6)), "15/02/2020");
}

// ---- the quote panel --------------------------------------------------------

struct PanelFixture : ::testing::Test {
    // Constructed with the fixture, before SetUp runs, so the scene is already there when the
    // panel is created in it.
    GameDriver game{at(LEVEL_SELECTION)};
    Actor* panel = nullptr;

    void SetUp() override {
        // The place given here does not matter for later: a show moves the panel to its own x and
        // to the y it is given.
        panel = game::createOnLayer(PANEL, 100, 90, "achievment");
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use panel without checking it again.
        ASSERT_TRUE(panel);
    }
    Value field(const char* name) { return game::getValue(panel, "ActorEvents_720", name); }
    // Gives null when the field holds no live actor, so the result can be checked directly.
    Actor* part(const char* name) { return game::liveActor(field(name)); }
    // Only the y is passed on. The x is the panel's own choice, 207 in the tests below.
    void show(double level, double y) { say(panel, "ActorEvents_720", "_customBlock_ShowAchievmentAt", {Value(level), Value(y)}); }
    // Without a level the hide is meant for whatever quote is up. hideOf names the button that was
    // left, and the panel can then ignore it if another quote has been asked for since.
    void hide() { say(panel, "ActorEvents_720", "_customBlock_HideAchievment"); }
    // A level button's exit.
    void hideOf(double level) { say(panel, "ActorEvents_720", "_customBlock_HideAchievment", {Value(level)}); }
    std::string quoteTitle(double level) {
        // Goes through the panel's own table behaviour, so the result follows the current language
        // like the label it is compared with.
        return game::text(say(panel, "Achievment_Text", "_customBlock_GetTitle", {Value(level)}));
    }
    bool shareActive(const char* name) { return game::flag(game::getValue(part(name), "ShareAchievement_Code", "_IsActive")); }
    bool linkActive() { return game::flag(game::getValue(part("_ActorLink"), "ActorEvents_760", "_LinkActive")); }
};

// The panel creates its text, link and share actors itself. They have to exist from the start,
// though nothing is drawn before a quote is shown.
TEST_F(PanelFixture, StartsHiddenAndRefusesShowsForAQuarterSecond) {
    for (const char* name : {"_ActorDate", "_ActorTitle", "_ActorText", "_ActorLink", "_ShareFacebook", "_ShareTwitter"})
        EXPECT_TRUE(part(name)) << name;
    EXPECT_EQ(part("_ShareFacebook")->getType(), game::lastLiveActorOfType(SHARE_FIRST)->getType());
    // Set by hand to see that the panel takes the flag back while the pointer is not on it.
    game.setAttribute("HelpShown", Value(true));
    game.runFor(30);
    EXPECT_FALSE(game::gameFlag("HelpShown"));
    EXPECT_EQ(panel->alpha(), 0.0);
    EXPECT_FALSE(part("_ActorLink")->drawsImage());
    EXPECT_FALSE(part("_ShareFacebook")->drawsImage());

    // Only 30 ms have passed since the panel was created, so this show falls within the first
    // quarter of a second and is dropped.
    show(5, 150);
    EXPECT_FALSE(game::flag(field("_Appearing")));
    // Long enough for a whole fade-in, which shows that the request was refused and not merely put
    // off.
    game.runFor(300);
    EXPECT_EQ(panel->alpha(), 0.0);
}

TEST_F(PanelFixture, AShowMovesFadesInAndThenFillsTheQuote) {
    // Gets past the first quarter of a second, in which shows are refused. The other panel tests
    // wait for the same reason.
    game.runFor(300);
    show(1, 150);
    show(1, 150);  // the same quote again while it appears: nothing new
    EXPECT_EQ(panel->getX(), 207);
    EXPECT_EQ(panel->getY(), 150);
    EXPECT_EQ(panel->getAnimation(), "pangolin");
    // The share buttons are placed from the panel's x: 207 + 394 = 601 for the second, and 30
    // pixels to its left, at 571, for the first.
    EXPECT_EQ(part("_ShareFacebook")->getX(), 207 + 394 - 30);
    EXPECT_EQ(part("_ShareTwitter")->getX(), 207 + 394);
    EXPECT_EQ(part("_ActorLink")->getY(), 150 + 30 + 4);
    // About the middle of the fade-in. The bounds are wide because the exact alpha depends on
    // where the frames fall.
    game.runFor(100);
    EXPECT_GT(panel->alpha(), 0.2);
    EXPECT_LT(panel->alpha(), 0.8);
    // This flag is raised only when the fade-in ends. The texts and buttons checked below are
    // looked at after that point.
    EXPECT_FALSE(game::flag(field("_KeepShowing")));
    game.runFor(120);
    EXPECT_EQ(panel->alpha(), 1.0);
    EXPECT_TRUE(game::flag(field("_KeepShowing")));
    EXPECT_TRUE(shareActive("_ShareFacebook"));
    EXPECT_TRUE(shareActive("_ShareTwitter"));
    EXPECT_TRUE(linkActive());
    EXPECT_EQ(game::text(field("_TempText")), "https://www.who.int/");
    EXPECT_EQ(game::text(game::getValue(part("_ShareTwitter"), "ShareAchievement_Code", "_title")), "A cluster in Wuhan");
    EXPECT_EQ(labelText(part("_ActorDate")), "31st of December 2019");
    EXPECT_EQ(labelText(part("_ActorTitle")), "A cluster in Wuhan");
    // Quote and source share one label, with the source on a line of its own after the quote.
    EXPECT_EQ(labelText(part("_ActorText")),
              "WHO's office in China learns of cases of pneumonia of unknown cause in the city of Wuhan.\n"
              "World Health Organization");

    // Levels 37 and 1 have a link, 6 and 36 have a count line, and 5 has neither. The look is set
    // directly here, without another show.
    for (auto [level, look] : {std::pair{37.0, "pangolin"}, {6.0, "death"}, {36.0, "death"}, {5.0, "normal"}}) {
        say(panel, "ActorEvents_720", "_customBlock_SetAchivementStyle", {Value(level)});
        EXPECT_EQ(panel->getAnimation(), look) << level;
    }
}

TEST_F(PanelFixture, AHideWhileAppearingCancelsTheFilling) {
    game.runFor(300);
    show(5, 150);
    // Stops well inside the fade-in, so the hide meets a panel that has started to appear but is
    // not filled yet.
    game.runFor(50);
    hide();
    game.runFor(30);
    EXPECT_EQ(panel->alpha(), 0.0);
    // Runs on past the moment when the cancelled fade-in would have ended, 280 ms after the show.
    // A filling that was still pending would make the panel or its buttons come back here.
    game.runFor(200);
    EXPECT_EQ(panel->alpha(), 0.0);
    EXPECT_FALSE(game::flag(field("_KeepShowing")));
    EXPECT_FALSE(shareActive("_ShareFacebook"));
    EXPECT_FALSE(linkActive());
    // A new show is taken once the cancelled fade-in is over.
    show(15, 150);
    game.runFor(250);
    EXPECT_TRUE(linkActive());
}

// The pointer going straight from one gold button onto another: within a
// step the new button's entry may come before or after the old one's exit,
// the old quote may be shown or still fading in. The panel ends with the
// quote of the button the pointer is on, whole, or with none.
TEST_F(PanelFixture, TheLastQuoteAskedEndsWholeWhateverTheOrderOfExitsAndEntries) {
    constexpr double A = 1, B = 9;
    struct Row {
        const char* name;
        std::vector<std::pair<char, double>> calls;  // 's' show, 'h' a button's exit
        double shown;                                // 0: none
    };
    // An exit counts only if it names the quote asked for last. In "entry then exit" B is asked
    // for first, so the exit of A comes too late to matter and B stays. In "onto another and off
    // it again" the exit of B does match, and nothing is left.
    const Row rows[] = {
        {"exit then entry", {{'h', A}, {'s', B}}, B},
        {"entry then exit", {{'s', B}, {'h', A}}, B},
        {"out and back onto the same button", {{'h', A}, {'s', A}}, A},
        {"the exit of a button without a quote", {{'h', 4}}, A},
        {"onto another and off it again", {{'s', B}, {'h', A}, {'h', B}}, 0},
        {"off", {{'h', A}}, 0},
    };
    // 50 ms leaves the first quote in the middle of its fade-in, 300 ms shows it whole.
    for (int firstMs : {50, 300}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (firstMs < 200 ? ", the first quote still fading in" : ""));
            // The rows share one panel, so each starts by clearing what the row before left. The
            // wait also covers the panel's refusal of early shows in the first row.
            hide();
            game.runFor(300);
            show(A, 150);
            game.runFor(firstMs);
            // No time passes between these calls, so they reach the panel as if they came in a
            // single step.
            for (auto [call, level] : r.calls) {
                if (call == 's')
                    show(level, level == A ? 150 : 208);
                else
                    hideOf(level);
            }
            game.runFor(300);
            if (r.shown == 0) {
                EXPECT_EQ(panel->alpha(), 0.0);
                // The text has to be emptied as well. An alpha of 0 alone would leave the old
                // title in the label.
                EXPECT_EQ(labelText(part("_ActorTitle")), "");
                EXPECT_FALSE(shareActive("_ShareFacebook"));
            } else {
                EXPECT_EQ(panel->alpha(), 1.0);
                // The two quotes are shown at different heights, so the y tells whose show was
                // carried out last.
                EXPECT_EQ(panel->getY(), r.shown == A ? 150 : 208);
                EXPECT_EQ(labelText(part("_ActorTitle")), quoteTitle(r.shown));
                EXPECT_TRUE(shareActive("_ShareFacebook"));
                EXPECT_TRUE(shareActive("_ShareTwitter"));
            }
        }
    }
}

TEST_F(PanelFixture, TheMouseOnTheShownPanelKeepsItUntilItLeaves) {
    game.runFor(300);
    show(9, 150);
    game.runFor(250);
    // A point inside the panel, whose corner is at 207, 150 after the show.
    game.moveTo(207 + 200, 150 + 50);
    game.step(2);
    // While the pointer is on the shown panel this flag is up. The hide that follows is then
    // ignored, and the closing-scene button refuses clicks under the same flag.
    EXPECT_TRUE(game::gameFlag("HelpShown"));
    hide();  // a level button's exit, after the pointer entered the panel
    game.runFor(50);
    EXPECT_EQ(panel->alpha(), 1.0);
    EXPECT_TRUE(shareActive("_ShareTwitter"));
    EXPECT_EQ(labelText(part("_ActorDate")), "13th of March 2020 - Deaths rising in France");
    // No hide is called from here on. The pointer leaving the panel is enough to empty and hide it
    // and to lower the flag.
    game.moveTo(20, 20);
    game.runFor(50);
    EXPECT_EQ(labelText(part("_ActorDate")), "");
    EXPECT_EQ(labelText(part("_ActorText")), "");
    EXPECT_FALSE(game::gameFlag("HelpShown"));
    EXPECT_EQ(panel->alpha(), 0.0);
    EXPECT_FALSE(shareActive("_ShareTwitter"));
    EXPECT_FALSE(linkActive());
}

TEST_F(PanelFixture, ALevelWithoutAQuoteIsRefused) {
    // With the opening quarter of a second over, the refusal can only come from the level itself.
    game.runFor(300);
    show(0, 150);
    EXPECT_TRUE(game.traced("level 0 has no quote"));
    EXPECT_FALSE(game::flag(field("_Appearing")));
    game.runFor(250);
    EXPECT_EQ(panel->alpha(), 0.0);
    EXPECT_FALSE(linkActive());
}

// ---- share and link buttons -------------------------------------------------

TEST(ShareButtonTest, BothAddressesCarryTheWholeTextEncodedOnce) {
    GameDriver game(at(LEVEL_SELECTION, {{"Langage", Value(1.0)}}));
    // Entry 5 of the list is the score of level 5, the 1250 that the first network's text quotes.
    game.setAttribute("ScorePerLevel", levelList([](int i) { return i == 5 ? 1250 : 0; }));
    OpenedAddresses opened;

    for (int type : {SHARE_FIRST, SHARE_SECOND}) {
        Actor* button = game::createOnLayer(type, type == SHARE_FIRST ? 10 : 60, 10, "achievment");
        // Showing fills the fields from the table, so it has to come before the values set below
        // or it would replace them. The date is left as the table has it.
        say(button, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", {Value(5.0)});
        // An apostrophe and accents outside ASCII, and "&" and "#", which would split or end the
        // query if they went out as they are.
        game::setValue(button, "ShareAchievement_Code", "_title", Value("L~x2019~x00e9t~x00e9 & #1"));
        game::setValue(button, "ShareAchievement_Code", "_text", Value("Caf~x00e9 ? Oui & non #2 ~x00e0 Gen~x00e8ve"));
        game::setValue(button, "ShareAchievement_Code", "_autor", Value(""));
        game::setValue(button, "ShareAchievement_Code", "_mediaLink", Value("https://www.who.int/"));
        ASSERT_TRUE(game.click(button));
        game.runFor(600);  // the next click is one of its own, not the second of a double click
    }
    ASSERT_EQ(opened.urls.size(), 2u);
    // Each character beyond ASCII goes out as its UTF-8 bytes, so the apostrophe U+2019 becomes
    // %E2%80%99. A line break is %0A and a space %20.
    EXPECT_EQ(opened.urls[0],
              "https://www.facebook.com/sharer/sharer.php?quote=lvl%205%20-%201250pt%20-%20Unlocked%20%22"
              "L%E2%80%99%C3%89T%C3%89%20%26%20%231%22%0A%0A11%2F02%2F2020%0ACaf%C3%A9%20%3F%20Oui%20%26%20non%20%232%20"
              "%C3%A0%20Gen%C3%A8ve%0AMedia%3A%20https%3A%2F%2Fwww.who.int%2F%0A%0ATestez%20TovakiPlenthorn%20%21%20"
              "Un%20memory%20tactique%20documentaire");
    // The second network's text has no score and puts the date and the quote on one line.
    EXPECT_EQ(opened.urls[1],
              "https://twitter.com/intent/tweet?text=Lvl%205%20-%20%22L%E2%80%99%C3%89T%C3%89%20%26%20%231%22%0A"
              "11%2F02%2F2020%20-%20Caf%C3%A9%20%3F%20Oui%20%26%20non%20%232%20%C3%A0%20Gen%C3%A8ve%0A%0A"
              "https%3A%2F%2Fwww.who.int%2F%0A%0ATestez%20%40TovakiPlenthorn%21%0A");

    // Without a source line the first text has no line for it; the second keeps its line break.
    // Read back as a web server reads them: nothing is cut, every character comes back.
    auto first = queryOf(opened.urls[0]);
    // No empty parameter: the game has no address of its own to share.
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(first.count("u"), 0u);
    EXPECT_EQ(first["quote"],
              "lvl 5 - 1250pt - Unlocked \"L\xE2\x80\x99\xC3\x89T\xC3\x89 & #1\"\n\n11/02/2020\n"
              "Caf\xC3\xA9 ? Oui & non #2 \xC3\xA0 Gen\xC3\xA8ve\nMedia: https://www.who.int/\n\n"
              "Testez TovakiPlenthorn ! Un memory tactique documentaire");
    auto second = queryOf(opened.urls[1]);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(second["text"],
              "Lvl 5 - \"L\xE2\x80\x99\xC3\x89T\xC3\x89 & #1\"\n11/02/2020 - Caf\xC3\xA9 ? Oui & non #2 \xC3\xA0 "
              "Gen\xC3\xA8ve\n\nhttps://www.who.int/\n\nTestez @TovakiPlenthorn!\n");
    EXPECT_EQ(second.count("url"), 0u);
    // A bare "#" would start the fragment, which a browser does not send to the server. queryOf
    // does not cut there, so it needs a check of its own.
    for (const std::string& url : opened.urls) EXPECT_EQ(url.find('#'), std::string::npos);
}

// The title goes in upper case as the screen's upper case writes it, accented
// letters included (level 32 in French: "UN CERTIFICAT EUROP\xC3\x89EN"), on
// both networks; the game's own address, once it has one, goes with the text
// as a parameter of its own, encoded.
TEST(ShareButtonTest, TheTitleInTheScreensUpperCaseAndTheSiteOnlyWhenThereIsOne) {
    GameDriver game(at(LEVEL_SELECTION, {{"Langage", Value(1.0)}}));
    OpenedAddresses opened;
    // The literal is split because a hex escape takes every hex digit after it: in "\x89EN" the E
    // would be read as part of the number.
    const std::string title = "\"UN CERTIFICAT EUROP\xC3\x89" "EN\"";
    // The second address has a "?", an "=" and an "&" of its own. Left unencoded, its "b=2" would
    // be read as one more parameter and the counts below would come to 3.
    for (const char* site : {"", "https://tovaki.example/jeu?a=1&b=2"}) {
        SCOPED_TRACE(std::string("site \"") + site + "\"");
        // Starts the list afresh for each site, so that entries 0 and 1 belong to this pass.
        opened.urls.clear();
        for (int type : {SHARE_FIRST, SHARE_SECOND}) {
            Actor* button = game::createOnLayer(type, type == SHARE_FIRST ? 10 : 60, 10, "achievment");
            game::setValue(button, "ShareAchievement_Code", "_Site", Value(site));
            say(button, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", {Value(32.0)});
            ASSERT_TRUE(game.click(button));
            game.runFor(600);
        }
        ASSERT_EQ(opened.urls.size(), 2u);
        auto first = queryOf(opened.urls[0]);
        auto second = queryOf(opened.urls[1]);
        EXPECT_NE(first["quote"].find(title), std::string::npos) << first["quote"];
        EXPECT_NE(second["text"].find(title), std::string::npos) << second["text"];
        EXPECT_EQ(first.size(), *site ? 2u : 1u);
        EXPECT_EQ(second.size(), *site ? 2u : 1u);
        if (*site) {
            EXPECT_EQ(first["u"], site);
            EXPECT_EQ(second["url"], site);
        }
        for (const std::string& url : opened.urls) {
            // Between them, these two checks find a parameter without a value anywhere in the
            // address, in the middle or at the end.
            EXPECT_EQ(url.find("=&"), std::string::npos) << url;
            EXPECT_NE(url.back(), '=') << url;
        }
    }
}

TEST(ShareButtonTest, TheTableQuoteInEnglishAndPressesThatDoNothing) {
    GameDriver game(at(LEVEL_SELECTION));
    OpenedAddresses opened;
    Actor* button = game::createOnLayer(SHARE_FIRST, 10, 10, "achievment");
    game.click(button);  // not showing a quote yet
    EXPECT_TRUE(opened.urls.empty());

    say(button, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", {Value(6.0)});
    game.click(button);
    ASSERT_EQ(opened.urls.size(), 1u);
    auto quote = queryOf(opened.urls[0])["quote"];
    // The title is in capitals although the table's is not needed in that form, and the date line
    // carries its count line, since level 6 has one.
    EXPECT_NE(quote.find("\"FIRST DEATH IN EUROPE\"\n\n15th of February 2020 - First death in France\n"), std::string::npos);
    EXPECT_NE(quote.find("\nMinistry of Solidarity and Health (France)\n"), std::string::npos);
    // Level 6 has no link in the table, so the line for it is left out altogether.
    EXPECT_EQ(quote.find("Media:"), std::string::npos);
    // The closing phrase is 21 characters long. Finding it at the very end shows that the text was
    // not cut.
    EXPECT_EQ(quote.substr(quote.size() - 21), "tactical memory-game.");

    say(button, "ShareAchievement_Code", "_customBlock_HideShareAchievement");
    EXPECT_FALSE(button->drawsImage());
    game.click(button);
    // With this field at 2 a click opens nothing, even though the button is showing a quote again.
    game::setValue(button, "ShareAchievement_Code", "_Media", Value(2.0));
    say(button, "ShareAchievement_Code", "_customBlock__ShowShareAchievement", {Value(6.0)});
    game.click(button);
    // Still the one address from the first click: neither the hidden button nor the one with the
    // changed field has added to it.
    EXPECT_EQ(opened.urls.size(), 1u);

    // The text has 10 characters and may have 8, so 8 - 4 = 4 are kept and "..." is added, 7 in
    // all. A maximum of 3 returns the text whole.
    EXPECT_EQ(say(button, "ShareAchievement_Code", "_customBlock_ShortenText", {Value("0123456789"), Value(8.0)}),
              Value("0123..."));
    EXPECT_EQ(say(button, "ShareAchievement_Code", "_customBlock_ShortenText", {Value("0123456789"), Value(3.0)}),
              Value("0123456789"));
    // A maximum that keeps fewer than no characters keeps none, and a
    // fractional one keeps the whole characters of (maximum - 4): never a
    // text longer than the one given.
    const std::pair<double, const char*> cuts[] = {{3.5, "..."}, {4.0, "..."}, {4.9, "..."}, {5.0, "0..."},
                                                   {8.5, "0123..."}, {9.99, "01234..."}, {10.0, "0123456789"}};
    // 9.99 keeps the whole part of 5.99, five characters. 10.0 is no less than the length, so
    // nothing is cut. 3.5 would keep -0.5 characters, which counts as none.
    for (const auto& [maximum, expected] : cuts)
        EXPECT_EQ(say(button, "ShareAchievement_Code", "_customBlock_ShortenText", {Value("0123456789"), Value(maximum)}),
                  Value(expected))
            << "maximum " << maximum;
}

TEST(LinkButtonTest, OpensItsWebPageOnlyAndRefusesOtherAddresses) {
    GameDriver game(at(LEVEL_SELECTION));
    OpenedAddresses opened;
    Actor* link = game::createOnLayer(LINK, 300, 300, "achievment");
    say(link, "ActorEvents_760", "_customBlock_HideLink");
    // An empty address must leave the button hidden, although the block's name says that it shows.
    say(link, "ActorEvents_760", "_customBlock_SetLinkAndShow", {Value("")});
    EXPECT_FALSE(link->drawsImage());
    game.click(link);
    EXPECT_TRUE(opened.urls.empty());
    game.runFor(600);  // each click below is one of its own, not part of a double click

    say(link, "ActorEvents_760", "_customBlock_SetLinkAndShow", {Value("https://www.who.int/")});
    EXPECT_TRUE(link->drawsImage());
    // Drops what was recorded so far, so the sound counted below belongs to the next click.
    game.clear();
    game.click(link);
    EXPECT_EQ(opened.urls, (std::vector<std::string>{"https://www.who.int/"}));
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);

    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd"}) {
        say(link, "ActorEvents_760", "_customBlock_SetLinkAndShow", {Value(bad)});
        game.runFor(600);
        game.click(link);
        // The refusal names the address in the trace. The list of opened addresses must not grow,
        // which the count after the loop confirms.
        EXPECT_TRUE(game.traced(std::string("Refused to open \"") + bad + "\"")) << bad;
    }
    EXPECT_EQ(opened.urls.size(), 1u);
}

// One action, one sound: a double click at a desktop's pace on a link opens
// its page once, with one click sound, on a fast or a slow machine.
TEST(LinkButtonTest, ADoubleClickOpensThePageOnce) {
    // Six combinations, each in a game of its own so that no earlier press counts towards the next
    // pair. With frames of 150 ms the presses can be as little as one frame apart.
    for (int gapMs : {150, 350, 500})
        for (int frameMs : {16, 150}) {
            SCOPED_TRACE("presses " + std::to_string(gapMs) + " ms apart, frames of " + std::to_string(frameMs) + " ms");
            GameDriver game(at(LEVEL_SELECTION));
            OpenedAddresses opened;
            Actor* link = game::createOnLayer(LINK, 300, 300, "achievment");
            say(link, "ActorEvents_760", "_customBlock_SetLinkAndShow", {Value("https://www.who.int/")});
            game.runFor(600);
            game.clear();
            GameDriver::HandClicks hand;
            hand.gapMs = gapMs;
            hand.frames = {frameMs};
            // Half a frame, 8 or 75 ms, so that the first press does not fall on a frame's edge.
            hand.firstMs = frameMs / 2;
            ASSERT_TRUE(game.handClicks(link, hand));
            EXPECT_EQ(opened.urls.size(), 1u);
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
        }
}

TEST(LinkButtonTest, TheFixedLinkButtonsHaveNoPageToOpenAndSaySo) {
    GameDriver game(at(LEVEL_SELECTION));
    OpenedAddresses opened;
    // Each number is both the actor type and the end of the behaviour name expected in the trace.
    for (int type : {619, 611, 435}) {
        Actor* button = game::createOnLayer(type, 300, 200, "main");
        game.runFor(600);  // a click of its own, not the second of a double click
        game.clear();
        ASSERT_TRUE(game.click(button)) << type;
        // The click is still answered with its sound; only the opening is missing, and the trace
        // says why.
        EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1) << type;
        EXPECT_TRUE(game.traced("ActorEvents_" + std::to_string(type) + ": no web address to open")) << type;
        // The next button is created at the same place, so this one has to go before that is
        // clicked.
        Script::recycleActor(button);
    }
    EXPECT_TRUE(opened.urls.empty());
}

// ---- the unlock banner ------------------------------------------------------

TEST(UnlockBannerTest, SlidesInRestsSlidesOutAndIsRecycled) {
    GameDriver game(at(QUOTE_SCENE));
    // The banner starts 640 pixels to the right of where it rests and leaves 640 to the left:
    // centre 960, then 320, then -320.
    Actor* banner = game::createInFront(BANNER, 960, 333);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->getXCenter(), 960);
    const double width = banner->getWidth();
    // Called before any time runs. After it the caption and title actors can be read from the
    // banner's fields.
    say(banner, "ActorEvents_722", "_customBlock_SetAchivementText", {Value(12.0)});
    Actor* caption = game::liveActor(game::getValue(banner, "ActorEvents_722", "_AchievementTitle"));
    Actor* title = game::liveActor(game::getValue(banner, "ActorEvents_722", "_Unlocked"));
    ASSERT_TRUE(caption && title);
    EXPECT_EQ(title->getY(), 333 + 28);
    game.runFor(450);
    EXPECT_EQ(banner->getXCenter(), 320);
    // The title travels with the banner: its left edge is at the banner's left edge, half a width
    // from the centre.
    EXPECT_EQ(title->getX(), 320 - width / 2);
    game.runFor(3500);  // 3950 ms: still resting
    EXPECT_EQ(banner->getXCenter(), 320);
    // 4400 ms in all. The banner has left the screen but is still alive; it is recycled within the
    // 150 ms that follow.
    game.runFor(450);
    EXPECT_EQ(banner->getXCenter(), -320);
    EXPECT_TRUE(game::liveActor(banner));
    game.runFor(150);
    EXPECT_FALSE(game::liveActor(banner));
    // The banner's recycling does not take its title actor along, so code that holds the title
    // cannot conclude from it that the banner is still there.
    EXPECT_TRUE(game::liveActor(title));
}

TEST(UnlockBannerTest, TheCaptionIsInThePlayersLanguage) {
    struct Case {
        double language;
        const char* caption;
        const char* title;
    };
    // A language without texts must give empty labels, not missing ones: labelText would answer
    // "<no label>" for those.
    for (Case c : {Case{0, "Achievement unlocked!", "Omicron"}, Case{1, "Succ~x00e8s d~x00e9bloqu~x00e9~x00a0!", "Omicron"},
                   Case{2, "", ""}}) {
        GameDriver game(at(QUOTE_SCENE, {{"Langage", Value(c.language)}}));
        Actor* banner = game::createInFront(BANNER, 960, 333);
        say(banner, "ActorEvents_722", "_customBlock_SetAchivementText", {Value(34.0)});
        Actor* caption = game::liveActor(game::getValue(banner, "ActorEvents_722", "_AchievementTitle"));
        Actor* title = game::liveActor(game::getValue(banner, "ActorEvents_722", "_Unlocked"));
        EXPECT_EQ(labelText(caption), c.caption) << c.language;
        EXPECT_EQ(labelText(title), c.title) << c.language;
        game.runFor(450);
        EXPECT_EQ(banner->getXCenter(), 320) << "the banner slides in whatever the language";
    }
}

TEST(UnlockBannerTest, AClickLeadsToTheLevelSelection) {
    GameDriver game(at(QUOTE_SCENE));
    Actor* banner = game::createInFront(BANNER, 960, 333);
    say(banner, "ActorEvents_722", "_customBlock_SetAchivementText", {Value(37.0)});
    // Waits until the slide-in is over, so that the click meets a banner at rest.
    game.runFor(500);
    ASSERT_TRUE(game.click(banner));
    EXPECT_TRUE(game.waitForScene(LEVEL_SELECTION, 3000));
}

// ---- the quote scene and the closing-scene button ---------------------------

TEST(QuoteSceneTest, WithEveryBoardWonTheClosingQuoteIsAnnouncedOnceAndSaved) {
    // The scene decides at its start whether to announce, so both attributes have to be in the
    // options.
    GameDriver game(at(QUOTE_SCENE, {{"LevelNumber", Value(37.0)}, {"DisplayedLastAchievment", Value(false)}}));
    // Already raised when the scene has just started, before the banner has come into view.
    EXPECT_TRUE(game::gameFlag("DisplayedLastAchievment"));
    EXPECT_TRUE(game.waitUntil([] { return game::lastLiveActorOfType(BANNER) != nullptr; }, 700));
    Actor* banner = game::lastLiveActorOfType(BANNER);
    EXPECT_TRUE(game::flag(game::getValue(banner, "ActorEvents_722", "_LeaveScene")));
    // The flag must also be in the stored data, not only among the running game's attributes.
    auto saved = nlohmann::json::parse(game.storeText());
    EXPECT_EQ(saved.value("DisplayedLastAchievment", false), true) << game.storeText();
    // Its click leads to the level selection.
    game.runFor(500);
    ASSERT_TRUE(game.click(banner));
    ASSERT_TRUE(game.waitForScene(LEVEL_SELECTION, 3000));

    // On the second visit the flag is set, so no banner may come. The 800 ms go beyond the 700
    // within which it appeared the first time.
    ASSERT_TRUE(game.gotoScene(QUOTE_SCENE));
    game.runFor(800);
    EXPECT_TRUE(game.actorsOfType(BANNER).empty());
}

// The title's quotes button leads to a page that says what the quotes are,
// in the player's language, clear of the closing quote's banner.
TEST(QuoteSceneTest, TheQuotesButtonLeadsToAPageSayingWhatTheQuotesAre) {
    constexpr int TITLE = 3, QUOTES_BUTTON = 114, QUOTE_PAGE = 4720;
    for (double language : {0.0, 1.0}) {
        SCOPED_TRACE("language " + std::to_string(int(language)));
        // Begins at the title scene and gets to the quote scene through the button, so the way
        // there is tested too.
        GameDriver game(at(TITLE, {{"Langage", Value(language)}}));
        game.runFor(1500);
        ASSERT_TRUE(game.click(game.actorOfType(QUOTES_BUTTON)));
        ASSERT_TRUE(game.waitForScene(QUOTE_SCENE, 3000));
        game.runFor(1000);
        Actor* page = game.actorOfType(QUOTE_PAGE);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->getAnimation(), language == 0 ? "english" : "french");
        EXPECT_TRUE(page->drawsImage());
        // Centred on the screen, above the place where the banner rests (from y 333).
        EXPECT_NEAR(page->getXCenter(), 320, 1);
        // The bottom edge of the page must not reach below y 333, the height at which the banner
        // is created.
        EXPECT_LE(page->getY() + page->getHeight(), 333);
    }
}

// Every board won, some without gold: the banner announces the closing
// quote as such, and the line under the page says how many boards still
// lack gold, in the player's language; before the last board is won the
// line says what unlocks the closing quote.
TEST(QuoteSceneTest, TheBannerAndTheHintReadTogether) {
    constexpr int TITLE = 3, QUOTES_BUTTON = 114, TEXT = 537;
    struct Case {
        double language, levelNumber;
        int goldBoards;  // boards 1 to goldBoards won with gold (board 0 too)
        const char *banner, *hint;
        // Rows that leave this out have gold on board 0.
        bool boardZeroGold = true;
    };
    // There are 37 boards, 0 to 36. With gold on 0 to 31, boards 32 to 36 lack it, which makes 5.
    // With gold up to 35 only board 36 is left, and the line turns to the singular.
    const Case cases[] = {
        {0, 37, 31, "Closing quote unlocked!", "Closing quote unlocked. 5 boards still lack gold."},
        {1, 37, 31, "Citation finale d~x00e9bloqu~x00e9e~x00a0!",
         "Citation finale d~x00e9bloqu~x00e9e. Il manque l'or ~x00e0 5 niveaux."},
        {0, 37, 35, "Closing quote unlocked!", "Closing quote unlocked. 1 board still lacks gold."},
        {1, 37, 36, "Citation finale d~x00e9bloqu~x00e9e~x00a0!",
         "Citation finale d~x00e9bloqu~x00e9e. L'or sur tous les niveaux."},
        // Board 0 is won like any other: without its gold, one board lacks gold.
        {0, 37, 36, "Closing quote unlocked!", "Closing quote unlocked. 1 board still lacks gold.", false},
        {1, 37, 36, "Citation finale d~x00e9bloqu~x00e9e~x00a0!",
         "Citation finale d~x00e9bloqu~x00e9e. Il manque l'or ~x00e0 1 niveau.", false},
        // No gold at all: all 37 boards lack it.
        {0, 37, 0, "Closing quote unlocked!", "Closing quote unlocked. 37 boards still lack gold.", false},
        {1, 37, 0, "Citation finale d~x00e9bloqu~x00e9e~x00a0!",
         "Citation finale d~x00e9bloqu~x00e9e. Il manque l'or ~x00e0 37 niveaux.", false},
        {0, 36, 20, nullptr, "Win every board to unlock the closing quote."},
        {1, 36, 20, nullptr, "Gagnez tous les niveaux pour d~x00e9bloquer la citation finale."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        GameDriver game(at(TITLE, {{"Langage", Value(c.language)},
                                   {"LevelNumber", Value(c.levelNumber)},
                                   {"MedalsPerLevel", levelList([&](int level) {
                                        // Board 0 has a switch of its own because goldBoards
                                        // counts from board 1 and could not take it out. A medal
                                        // value of 3 stands for gold, and 1 for a board won
                                        // without it.
                                        const bool gold = level == 0 ? c.boardZeroGold : level <= c.goldBoards;
                                        return gold ? 3.0 : 1.0;
                                    })},
                                   {"DisplayedLastAchievment", Value(false)}}));
        game.runFor(1500);
        ASSERT_TRUE(game.click(game.actorOfType(QUOTES_BUTTON)));
        ASSERT_TRUE(game.waitForScene(QUOTE_SCENE, 3000));
        game.runFor(1000);
        // The hint is one of possibly several text actors of this type, so all their texts are
        // gathered and the hint must be among them exactly once.
        std::vector<std::string> texts;
        for (Actor* a : game.actorsOfType(TEXT)) texts.push_back(labelText(a));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(c.hint)), 1);
        Actor* banner = game::lastLiveActorOfType(BANNER);
        // A banner must be there exactly when the row names one. After this check a row without a
        // banner has nothing more to compare.
        ASSERT_EQ(banner != nullptr, c.banner != nullptr);
        if (!banner) continue;
        EXPECT_EQ(labelText(game::liveActor(game::getValue(banner, "ActorEvents_722", "_AchievementTitle"))), c.banner);
        EXPECT_EQ(labelText(game::liveActor(game::getValue(banner, "ActorEvents_722", "_Unlocked"))),
                  c.language == 0 ? "The end of the emergency" : "Fin de l'urgence");
    }
}

TEST(QuoteSceneTest, BeforeTheLastBoardNothingIsAnnouncedOrSaved) {
    // One board short of the end, and no level number at all, which the null Value stands for.
    for (Value level : {Value(36.0), Value()}) {
        GameDriver::Options o = at(QUOTE_SCENE, {{"DisplayedLastAchievment", Value(false)}});
        if (!level.isNull()) o.attributes.push_back({"LevelNumber", level});
        GameDriver game(o);
        if (level.isNull()) {
            // The attribute is removed once the game is running and the scene is entered again, so
            // its start code runs without a level number whatever the game's own start has set.
            Script::engine->gameAttributes->remove(Value("LevelNumber"));
            ASSERT_TRUE(game.gotoScene(QUOTE_SCENE));
        }
        game.runFor(800);
        EXPECT_TRUE(game.actorsOfType(BANNER).empty());
        EXPECT_FALSE(game::gameFlag("DisplayedLastAchievment"));
        const std::string store = game.storeText();
        // An empty store means that nothing was saved, which is fine. It is tested first because
        // parsing an empty text would throw.
        EXPECT_TRUE(store.empty() || !nlohmann::json::parse(store).value("DisplayedLastAchievment", false)) << store;
    }
}

TEST(ClosingButtonTest, StaysInvisibleAndInertUntilTheClosingQuoteWasShown) {
    GameDriver game(at(LEVEL_SELECTION, {{"DisplayedLastAchievment", Value(false)}}));
    // The scene places this button itself; the test does not create it.
    Actor* button = game.actorOfType(CLOSING);
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->drawsImage());
    game.click(button);
    // Gives a scene change time to happen, so that staying in the same scene means something.
    game.runFor(300);
    EXPECT_EQ(game.sceneID(), LEVEL_SELECTION);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 0);
}

TEST(ClosingButtonTest, OnceShownItPulsesAndLeadsToTheDoctor) {
    GameDriver game(at(LEVEL_SELECTION, {{"DisplayedLastAchievment", Value(true)}}));
    Actor* button = game.actorOfType(CLOSING);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->drawsImage());
    EXPECT_DOUBLE_EQ(button->realScaleX, 0.9);
    // The button rests at a scale of 0.9. After 5.3 seconds it is caught grown, and 1.3 seconds
    // later it must be back at exactly 0.9, so the pulse leaves no drift behind.
    game.runFor(5300);
    EXPECT_GT(button->realScaleX, 0.95);
    game.runFor(1300);
    EXPECT_DOUBLE_EQ(button->realScaleX, 0.9);

    // The flag that the quote panel raises while the pointer is on it. A click is then neither
    // answered with a sound nor followed by a scene change, and the button works again once the
    // flag is down.
    game.setAttribute("HelpShown", Value(true));
    game.click(button);
    game.runFor(100);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 0);
    game.setAttribute("HelpShown", Value(false));
    game.click(button);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
    EXPECT_TRUE(game.waitForScene(124, 5000));
}

}  // namespace
}  // namespace velmora::testing
