// The quote table is read strictly: a fault names the file and the JSON path,
// and a good table becomes the list attributes of every attachment of its behaviour.
#include "content/QuoteTable.h"

#include <gtest/gtest.h>

#include <functional>

#include "content/ContentLoader.h"
#include "support/TempDir.h"

using tools::DataValue;
using tools::JsonNode;
using tools::QuoteTable;
using tools::SourceError;
using Json = nlohmann::ordered_json;

namespace {

// The characters the tests treat as present in the fonts: printable ASCII, Latin-1 from 160 up,
// and U+2019, 192 in all. The control codes 127 to 159 are left out. U+2019 has to be here because
// every French text of validTable() uses it; U+2603 must stay out, as the "not in the fonts" case
// counts on its absence.
std::vector<char32_t> charset() {
    std::vector<char32_t> out;
    for (char32_t c = 32; c <= 126; ++c) out.push_back(c);
    for (char32_t c = 160; c <= 255; ++c) out.push_back(c);
    out.push_back(0x2019);
    return out;
}

// A table that must read without a fault; the fault cases each damage one copy of it. Quotes are
// stored by index, so level N sits at /quotes/N-1, and accented letters are written as ~xHHHH
// because raw UTF-8 is refused.
Json validTable() {
    Json t = {{"behavior", "Achievment_Text"},
              {"counts", Json::array({{{"en", "First death"}, {"fr", "Premier d~x00e9c~x00e8s"}}})},
              {"links", Json::array({"https://www.who.int/"})},
              {"quotes", Json::array()}};
    for (int level = 1; level <= 37; ++level) {
        // Levels 1 to 9 get a zero-padded day, and levels 31 to 37 all share 2020-03-31, so the
        // reader has to accept equal dates in a row. Level 2 has a blank source in both languages,
        // which is allowed, unlike a blank text.
        Json q = {{"level", level},
                  {"date", "2020-03-" + std::string(level < 10 ? "0" : "") + std::to_string(level < 31 ? level : 31)},
                  {"title", {{"en", "Title " + std::to_string(level)}, {"fr", "Titre ~x00e9 " + std::to_string(level)}}},
                  {"text", {{"en", "Text"}, {"fr", "L~x2019essai"}}},
                  {"source", {{"en", level == 2 ? "" : "WHO"}, {"fr", level == 2 ? "" : "OMS"}}}};
        // Level 6 takes the only count line. The cases "count used twice" and "count unused"
        // depend on this: one repeats index 0 at level 10, the other erases it here.
        if (level == 6) q["count"] = 0;
        if (level == 1) q["link"] = 0;
        t["quotes"].push_back(q);
    }
    return t;
}

// The node takes the document by address, and a temporary passed in dies at the end of the
// caller's statement, so the returned table must not point back into it. The file name given here
// is the one the faults are expected to report.
QuoteTable read(const Json& doc) { return QuoteTable::read(JsonNode(&doc, "content/texts/quotes.json"), charset()); }

// Returns a reference into the table, valid only while the table lives. An unknown name throws,
// which fails the test instead of reading a wrong column.
const DataValue& column(const QuoteTable& table, const std::string& name) {
    for (const auto& [n, v] : table.columns)
        if (n == name) return v;
    throw std::logic_error("no column " + name);
}

TEST(QuoteTable, ColumnsHoldOneEntryPerLevelWithFormattedDates) {
    QuoteTable table = read(validTable());
    EXPECT_EQ(table.behavior, "Achievment_Text");
    EXPECT_EQ(table.columns.size(), 14u);
    EXPECT_EQ(column(table, "Title_EN").items.size(), 37u);
    // Items are indexed by level minus one. The days chosen cover the English endings: 1st, 2nd,
    // 3rd, then 11th, which ends in 1 but takes "th", and 22nd, which goes back to "nd".
    EXPECT_EQ(column(table, "Date_EN").items[0].s, "1st of March 2020");
    EXPECT_EQ(column(table, "Date_EN").items[1].s, "2nd of March 2020");
    EXPECT_EQ(column(table, "Date_EN").items[2].s, "3rd of March 2020");
    EXPECT_EQ(column(table, "Date_EN").items[10].s, "11th of March 2020");
    EXPECT_EQ(column(table, "Date_EN").items[21].s, "22nd of March 2020");
    EXPECT_EQ(column(table, "Date_FR").items[4].s, "05/03/2020");
    EXPECT_EQ(column(table, "Count_Index").items[5].f, 0.f);
    // Level 5 has no count line and gets -1, since 0 is already a valid index, as level 6 shows.
    EXPECT_EQ(column(table, "Count_Index").items[4].f, -1.f);
    EXPECT_EQ(column(table, "LinkIndex").items[0].f, 0.f);
    EXPECT_EQ(column(table, "Autor_EN").items[1].s, "");
    EXPECT_EQ(column(table, "LinkText").items[0].s, "https://www.who.int/");
}

TEST(QuoteTable, FaultsNameTheFileAndThePath) {
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        const char* path;
        const char* message;
    };
    // The path must match exactly, the message only in part. Index 3 is level 4, dated 2020-03-04,
    // so 2020-02-01 falls before level 3's date, while 2021-02-29 fails because 2021 is no leap
    // year. A 33-letter title is one over the limit. A repeated count is reported at its second
    // use, an unused one at /counts.
    const Case cases[] = {
        {"a level missing", [](Json& t) { t["quotes"].erase(t["quotes"].size() - 1); }, "/quotes", "needs one per level"},
        {"levels out of order", [](Json& t) { t["quotes"][3]["level"] = 5; }, "/quotes/3/level", "must be level 4"},
        {"no such date", [](Json& t) { t["quotes"][3]["date"] = "2021-02-29"; }, "/quotes/3/date", "no such date"},
        {"dates out of order", [](Json& t) { t["quotes"][3]["date"] = "2020-02-01"; }, "/quotes/3/date", "order of their dates"},
        {"raw UTF-8", [](Json& t) { t["quotes"][7]["text"]["fr"] = "\xC3\xA9t\xC3\xA9"; }, "/quotes/7/text/fr", "not printable ASCII"},
        {"not in the fonts", [](Json& t) { t["quotes"][7]["title"]["en"] = "Snow ~x2603"; }, "/quotes/7/title/en", "U+2603"},
        {"bad escape", [](Json& t) { t["quotes"][7]["title"]["en"] = "~x00z9"; }, "/quotes/7/title/en", "malformed escape"},
        {"title too long", [](Json& t) { t["quotes"][8]["title"]["en"] = std::string(33, 'a'); }, "/quotes/8/title/en", "more than 32"},
        {"empty quote", [](Json& t) { t["quotes"][8]["text"]["en"] = ""; }, "/quotes/8/text/en", "empty"},
        {"count out of range", [](Json& t) { t["quotes"][9]["count"] = 1; }, "/quotes/9/count", "no count line 1"},
        {"count used twice", [](Json& t) { t["quotes"][9]["count"] = 0; }, "/quotes/9/count", "used twice"},
        {"count unused", [](Json& t) { t["quotes"][5].erase("count"); }, "/counts", "belongs to one level"},
        {"not a web link", [](Json& t) { t["links"][0] = "javascript:alert(1)"; }, "/links/0", "https://"},
        {"misspelt field", [](Json& t) { t["quotes"][2]["titel"] = "x"; }, "/quotes/2/titel", "unknown field"},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, so that no earlier damage can cause the fault being
        // checked.
        Json doc = validTable();
        c.breakIt(doc);
        try {
            read(doc);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.file(), "content/texts/quotes.json") << c.what;
            EXPECT_EQ(e.path(), c.path) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(QuoteTable, TheLoaderWritesItIntoEveryAttachmentOfItsBehaviour) {
    testing_support::TempDir dir;
    std::string attrs;
    // The behaviour has to declare each column of the table as a list attribute; these are the 14
    // names.
    for (const char* name : {"Title_EN", "Date_EN", "Text_EN", "Title_FR", "Date_FR", "Text_FR", "Count_EN", "Count_FR",
                             "Count_Index", "Death_Index", "LinkIndex", "LinkText", "Autor_EN", "Autor_FR"})
        attrs += std::string(attrs.empty() ? "" : ", ") + "{\"name\": \"" + name + "\", \"type\": \"list\"}";
    dir.write("content/game.json", R"({"atlases": [{"id": 0, "name": "All", "allScenes": true, "members": "all"}]})");
    dir.write("content/behaviors.json", R"({"behaviors": [{"id": 302, "name": "Achievment_Text", "type": "actor", "attributes": [)" +
                                            attrs + "]}]}");
    // Here the charset mixes a range with a single code: 8217 is U+2019, needed by the French
    // texts. Panel sets no attribute itself, while Banner brings its own LinkText.
    dir.write("content/resources/art.json", R"({"charset": [[32, 255], 8217],
        "sprites": [{"id": 1001, "name": "Dot", "animations": [{"image": "dot.svg"}]}],
        "actorTypes": [{"id": 720, "name": "Panel", "sprite": 1001, "behaviors": {"Achievment_Text": {}}},
                       {"id": 722, "name": "Banner", "sprite": 1001, "behaviors": {"Achievment_Text": {"LinkText": ["https://example.org/"]}}}]})");
    dir.write("content/graphics/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    dir.write("content/texts/quotes.json", validTable().dump());
    tools::ContentModel model = tools::ContentLoader::load((dir.path() / "content").string());
    ASSERT_EQ(model.actorTypes.size(), 2u);
    EXPECT_EQ(model.actorTypes[0].behaviors[0].values.size(), 14u);
    // A value the attachment sets itself stays.
    const auto& banner = model.actorTypes[1].behaviors[0];
    // Still 14 and not 15: the table fills in the 13 others and adds no second LinkText. Banner's
    // own value comes first in the list.
    EXPECT_EQ(banner.values.size(), 14u);
    EXPECT_EQ(banner.values[0].second.items[0].s, "https://example.org/");

    dir.write("content/behaviors.json", R"({"behaviors": [{"id": 302, "name": "Achievment_Text", "type": "actor"}]})");
    // The actor types go too, so no attachment is left and the fault has to come from checking the
    // behaviour against the table, which is still in the folder.
    dir.write("content/resources/art.json", R"({"charset": [[32, 255], 8217],
        "sprites": [{"id": 1001, "name": "Dot", "animations": [{"image": "dot.svg"}]}]})");
    try {
        tools::ContentLoader::load((dir.path() / "content").string());
        ADD_FAILURE() << "a behaviour without the table's attributes was accepted";
    } catch (const SourceError& e) {
        EXPECT_NE(std::string(e.what()).find("needs a list attribute \"Title_EN\""), std::string::npos) << e.what();
    }
}

} // namespace
