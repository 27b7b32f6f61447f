// Conversions, Base64, pseudo-Unicode, random numbers and the web and
// platform services of the script API.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "platform/EmbeddedResources.h"
#include "platform/display/BitmapData.h"
#include "platform/net/URLOpener.h"
#include "platform/utils/Assets.h"
#include "support/TempDir.h"
#include "support/TraceRecorder.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

using platform::net::URLOpener;

// The rows pair each value with the answers expected from the predicates, so a new case is one
// more row, and the streamed text names the value that failed.
TEST(ScriptServicesTest, ConversionsAndComparisons) {
    Object object;
    // An int and a double of equal size count as the same, while null is not the same as 0.
    EXPECT_TRUE(Script::sameAs(Value(1), Value(1.0)));
    EXPECT_FALSE(Script::sameAs(Value(), Value(0)));
    // The first argument is looked for among the others, so "b" matches the second candidate. Two
    // freshly made empty lists do not match: equal content is not enough.
    EXPECT_TRUE(Script::sameAsAny(Value("b"), Value("a"), Value("b")));
    EXPECT_FALSE(Script::sameAsAny(Value::list(), Value::list(), Value()));

    // Only the exact text "true" and the boolean true convert to true; "True" and the number 1 do
    // not. Null and empty text have no value, but 0 and false do. Text is not primitive here,
    // unlike numbers and booleans.
    struct Bools {
        Value value;
        bool asBoolean, hasValue, isPrimitive;
    } bools[] = {
        {Value("true"), true, true, false},   {Value("True"), false, true, false}, {Value(true), true, true, true},
        {Value(false), false, true, true},    {Value(1), false, true, true},       {Value(0.0), false, true, true},
        {Value(""), false, false, false},     {Value(), false, false, false},      {Value::list(), false, true, false},
        {Value::object(object), false, true, false},
    };
    for (const Bools& b : bools) {
        EXPECT_EQ(Script::asBoolean(b.value), b.asBoolean) << b.value.toString();
        EXPECT_EQ(Script::hasValue(b.value), b.hasValue) << b.value.toString();
        EXPECT_EQ(Script::isPrimitive(b.value), b.isPrimitive) << b.value.toString();
    }

    // The third argument is the order to test for: 0 for equal, -1 for the first text coming
    // before the second, 1 for it coming after.
    EXPECT_FALSE(Script::strCompare(Value("a"), Value("b"), 0));
    EXPECT_TRUE(Script::strCompare(Value("a"), Value("b"), -1));
    EXPECT_TRUE(Script::strCompare(Value("b"), Value("a"), 1));
    // As text, "10" sorts before "9" because '1' is below '9'. In the next line 'a' is code 97 and
    // 'B' is 66, so letter case is not folded. Equal texts are neither before nor after each
    // other.
    EXPECT_TRUE(Script::strCompareBefore(Value(10), Value(9)));  // by text
    EXPECT_TRUE(Script::strCompareAfter(Value("a"), Value("B")));  // ordinal
    EXPECT_FALSE(Script::strCompareAfter(Value("a"), Value("a")));

    // For text the longest leading number counts, after any spaces: "  -1.5e2x" gives -150, "1e"
    // drops its unfinished exponent and gives 1, and "0x10" stops at the x and gives 0. Too large
    // a number becomes infinity and too small a one 0. Text that holds no number gives NaN, but
    // null gives 0.
    struct Numbers {
        Value value;
        double number;  // NaN: NaN expected
    } numbers[] = {
        {Value(), 0},          {Value(3), 3},           {Value(2.5), 2.5},         {Value(true), 1},
        {Value(false), 0},     {Value("12abc"), 12},    {Value("  -1.5e2x"), -150}, {Value(".5"), 0.5},
        {Value("1e"), 1},      {Value("+7"), 7},        {Value("0x10"), 0},         {Value("-Infinity"), -INFINITY},
        {Value("1e999"), INFINITY}, {Value("1e-999"), 0}, {Value("abc"), NAN},       {Value(""), NAN},
        {Value("."), NAN},     {Value("-"), NAN},       {Value::list({Value(4)}), NAN},
    };
    for (const Numbers& n : numbers) {
        double got = Script::asNumber(n.value);
        // NaN is unequal even to itself, so EXPECT_EQ could not pass for these rows.
        if (std::isnan(n.number))
            EXPECT_TRUE(std::isnan(got)) << n.value.toString() << " gave " << got;
        else
            EXPECT_EQ(got, n.number) << n.value.toString();
    }
}

TEST(ScriptServicesTest, CharactersFromCodes) {
    // Control codes (below 32, and 127 to 159) give empty text, as do surrogates, negative codes
    // and codes above 0x10FFFF. The rest come back as UTF-8, from one byte for 65 to four for
    // 0x1F600; 160 is the first code past the control range.
    struct Row {
        int code;
        const char* text;
    } rows[] = {{65, "A"},          {32, " "},          {126, "~"},         {10, ""},
                {31, ""},           {127, ""},          {159, ""},          {160, "\xC2\xA0"},
                {233, "\xC3\xA9"},  {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
                {0xD800, ""},       {0x110000, ""},     {-1, ""},           {INT_MAX, ""}};
    for (const Row& r : rows) EXPECT_EQ(Script::charFromCharCode(r.code), r.text) << r.code;
}

TEST(ScriptServicesTest, Base64OfOneTwoAndThreeBytes) {
    EXPECT_EQ(Script::BASE_64_ENCODINGS.size(), 64u);
    // One byte fills two digits and needs two padding signs: 'a' is 01100001, split into 011000
    // (24, "Y") and 01 padded to 010000 (16, "Q").
    EXPECT_EQ(Script::toBase64({'a'}), "YQ==");
    EXPECT_EQ(Script::toBase64({'a', 'b'}), "YWI=");
    EXPECT_EQ(Script::toBase64({'a', 'b', 'c'}), "YWJj");
    // The three texts cover two, one and no padding signs, so the round trip passes through each
    // way a last group can end.
    for (const char* text : {"YQ==", "YWI=", "YWJj"})
        EXPECT_EQ(Script::toBase64(Script::fromBase64(text)), text);
    // A lone digit carries six bits, too few for a byte, and "!" is not in the alphabet. Both must
    // throw instead of returning partial bytes.
    EXPECT_THROW(Script::fromBase64("Y"), TextError);
    EXPECT_THROW(Script::fromBase64("Y!=="), TextError);
}

TEST(ScriptServicesTest, PseudoUnicode) {
    // Characters beyond ASCII become "~x" and their code point in upper-case hex, padded to at
    // least four digits: U+00E9 gives ~x00E9, while U+1F600 takes five. A "~x" already in the text
    // is left as it is, so the result cannot always be turned back.
    struct Row {
        std::string text, escaped;
    } rows[] = {
        {"plain ASCII ~x text", "plain ASCII ~x text"},
        {"caf\xC3\xA9", "caf~x00E9"},
        {"\xC3\x80 bient\xC3\xB4t, No\xC3\xABl \xC5\x93uvre \xE2\x82\xAC \xF0\x9F\x98\x80",
         "~x00C0 bient~x00F4t, No~x00EBl ~x0153uvre ~x20AC ~x1F600"},
        {"", ""},
        // Cut or malformed sequences: the text comes back unchanged.
        {"caf\xC3", "caf\xC3"},
        {"\xE2\x82", "\xE2\x82"},
        {"\xF0\x9F\x98", "\xF0\x9F\x98"},
        {"a\x80z", "a\x80z"},
        {"\xC3(", "\xC3("},
        {"\xF8\x88\x80\x80\x80", "\xF8\x88\x80\x80\x80"},
        {"\xC0\xAF", "\xC0\xAF"},             // overlong "/"
        {"\xED\xA0\x80", "\xED\xA0\x80"},     // a surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},  // above U+10FFFF
    };
    for (const Row& r : rows) EXPECT_EQ(Script::convertToPseudoUnicode(r.text), r.escaped) << r.text;
}

// Reseeds before each test, so the draws do not depend on which tests ran earlier and a failure
// can be repeated.
class ScriptRandomTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::seedRandom(42); }
};

TEST_F(ScriptRandomTest, WholeNumbersIncludeBothBoundsInEitherOrder) {
    std::set<int> seen;
    // The bounds are passed larger first on purpose. With 1000 draws over three values, missing
    // one of them by chance is practically impossible.
    for (int i = 0; i < 1000; ++i) seen.insert(Script::randomInt(3, 1));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Script::randomInt(5, 5), 5);

    // INT_MIN to INT_MAX spans 2^32 values, a count that does not fit a 32-bit int, so the width
    // has to be worked out in a wider type. The two-value rows sit at either end of the range,
    // where a step too far would overflow.
    struct Bounds {
        int low, high;
    } bounds[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}, {-5, 5}};
    for (const Bounds& b : bounds) {
        std::set<int> drawn;
        for (int i = 0; i < 200; ++i) {
            int v = Script::randomInt(b.low, b.high);
            ASSERT_GE(v, std::min(b.low, b.high));
            ASSERT_LE(v, std::max(b.low, b.high));
            drawn.insert(v);
        }
        // More than one value rules out a generator stuck at a bound. The narrowest rows hold just
        // two values, so no stricter count would fit the whole table.
        EXPECT_GT(drawn.size(), 1u) << b.low << ".." << b.high;
    }
}

TEST_F(ScriptRandomTest, FloatsStayBelowTheLargerBound) {
    for (int i = 0; i < 1000; ++i) {
        double r = Script::randomFloat();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // The larger bound is left out even when it is passed first, so 1 may be drawn but 2 may
        // not.
        double between = Script::randomFloatBetween(2, 1);
        ASSERT_GE(between, 1.0);
        ASSERT_LT(between, 2.0);
        // Where rounding would reach the bound, and where the span overflows.
        double big = Script::randomFloatBetween(1e16, 1e16 + 2);
        // Doubles of this size lie 2 apart, so 1e16 and 1e16 + 2 are neighbours and 1e16 is the
        // only result that fits. A product rounded up would land on the excluded bound.
        ASSERT_LT(big, 1e16 + 2);
        // The span of 2e308 is above the largest double, about 1.8e308, so subtracting the bounds
        // directly would give infinity.
        double wide = Script::randomFloatBetween(-1e308, 1e308);
        ASSERT_TRUE(std::isfinite(wide));
        ASSERT_LT(wide, 1e308);
    }
    // Equal bounds leave no number below the larger one; the bound itself is returned.
    EXPECT_EQ(Script::randomFloatBetween(3, 3), 3.0);
}

TEST_F(ScriptRandomTest, BoundsThatAreNotNumbersAreTraced) {
    testing::TraceRecorder trace;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> rows[] = {{nan, 1}, {1, nan}, {0, inf}, {-inf, inf}, {-inf, 0}};
    for (auto [low, high] : rows) {
        // Cleared for each row so that the count below belongs to a single call. It is an ASSERT
        // because the line after it reads the first entry.
        trace.clear();
        EXPECT_TRUE(std::isnan(Script::randomFloatBetween(low, high))) << low << ", " << high;
        ASSERT_EQ(trace.texts().size(), 1u) << low << ", " << high;
        EXPECT_NE(trace.texts()[0].find("randomFloatBetween"), std::string::npos) << trace.texts()[0];
    }
}

TEST_F(ScriptRandomTest, TheSameSeedGivesTheSameDraws) {
    std::vector<int> first, second;
    for (int i = 0; i < 20; ++i) first.push_back(Script::randomInt(0, 1000));
    // The fixture's seed again, which restarts the sequence. Both loops must draw equally often
    // and with the same bounds for the lists to match.
    Engine::seedRandom(42);
    for (int i = 0; i < 20; ++i) second.push_back(Script::randomInt(0, 1000));
    EXPECT_EQ(first, second);
}

// Swaps the shared URL opener for one that records the address and reports success, so no browser
// starts during these tests.
class ScriptWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = URLOpener::setOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The recording opener holds a pointer to this fixture, so it must be replaced before the
    // fixture is destroyed.
    void TearDown() override { URLOpener::setOpener(previous); }
    URLOpener::Opener previous;
    std::vector<std::string> opened;
    testing::TraceRecorder trace;
};

TEST_F(ScriptWebTest, OnlyWebPagesAreOpened) {
    const std::vector<std::string> pages = {"https://example.org/sharer/sharer.php?u=x&quote=y",
                                            "http://example.org", "HTTPS://EXAMPLE.ORG/a"};
    for (const auto& url : pages) Script::openURLInBrowser(url);
    // Addresses arrive unchanged and in order. The upper-case scheme is accepted but not
    // rewritten.
    EXPECT_EQ(opened, pages);
    EXPECT_TRUE(trace.lines.empty());

    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "mailto:a@b.c",
                            "https:///path", "http://", "https://example.org/a b", "https://a\n-b", "",
                            "example.org", "--help", "x-scheme-handler://http://example.org"})
        Script::openURLInBrowser(url);
    EXPECT_EQ(opened.size(), pages.size());
    // One line for each of the twelve refused addresses, the empty one included.
    EXPECT_EQ(trace.lines.size(), 12u);
    EXPECT_EQ(trace.lines[0].text,
              "Refused to open \"file:///etc/passwd\": only http and https web addresses are opened");
}

TEST_F(ScriptWebTest, TweetsAreOpenedWithTheMessageEncoded) {
    Script::simpleTweet("J'ai fini & gagn\xC3\xA9 #1", "https://example.org/?a=1");
    ASSERT_EQ(opened.size(), 1u);
    // Message and address are joined with a space and encoded together. An unencoded & would end
    // the status parameter and a # would start the fragment, cutting the message short. The two
    // bytes of the accented letter are encoded one by one.
    EXPECT_EQ(opened[0],
              "https://twitter.com/home?status=J'ai%20fini%20%26%20gagn%C3%A9%20%231%20https%3A%2F%2Fexample.org%2F%3Fa%3D1");
}

TEST_F(ScriptWebTest, OutsideServicesAnswerAsAbsentOnes) {
    EXPECT_TRUE(Script::kongregateIsGuest());
    EXPECT_EQ(Script::kongregateGetUsername(), "Guest");
    EXPECT_EQ(Script::kongregateGetUserID(), 0);
    EXPECT_FALSE(Script::getGPGConnectionInfo(1));
    // The result is dereferenced, so it has to be an empty collection and not null.
    EXPECT_TRUE(Script::getCompletedGPGQuests()->empty());
    EXPECT_FALSE(Script::gameCenterIsAuthenticated());
    EXPECT_EQ(Script::gameCenterGetPlayerName(), "None");
    EXPECT_EQ(Script::gameCenterGetPlayerID(), "None");
    EXPECT_EQ(Script::gameURL(), "");
    EXPECT_EQ(trace.lines.size(), 8u);  // gameURL is no outside service
    EXPECT_EQ(trace.lines[0].text, "kongregateIsGuest: not available on this platform");
    Script::newgroundsUnlockMedal("medal");
    Script::gameCenterSubmitScore(10, "board");
    Script::showAlert("title", "message");
    Script::vibrate(1);
    // The four calls above add two lines in total to the earlier eight.
    EXPECT_EQ(trace.lines.size(), 10u);
    EXPECT_TRUE(opened.empty());
}

TEST(ScriptServicesTest, ExternalImagesThatAreNotPicturesAreTracedNotThrown) {
    testing_support::TempDir dir;
    // The asset registry is shared by the whole process, so it is emptied here and again at the
    // end; otherwise the temporary library would stay visible to later tests.
    platform::utils::Assets::reset();
    // Each failing name fails differently: broken.png is declared an image but holds no valid one,
    // notes.txt is declared as text, and absent.png is not listed at all.
    dir.write("manifest/default.json", R"({"name":"default","rootPath":"./","assets":[
        {"id":"assets/data/good.png","path":"assets/data/good.png","type":"IMAGE"},
        {"id":"assets/data/broken.png","path":"assets/data/broken.png","type":"IMAGE"},
        {"id":"assets/data/notes.txt","path":"assets/data/notes.txt","type":"TEXT"}]})");
    dir.write("assets/data/good.png", *platform::EmbeddedResources::get("img/preloader-background.png"));
    dir.write("assets/data/broken.png", "\x89PNG but not really");
    dir.write("assets/data/notes.txt", "not a picture");
    // The paths are joined without a separator, so dir.str() has to end in one.
    platform::utils::Assets::registerLibrary("default", dir.str() + "manifest/default.json", dir.str());
    testing::TraceRecorder trace;
    // Scripts pass the bare file name, and the call looks under assets/data/. This good picture
    // shows that the library works, so the empty results below come from the files themselves.
    auto good = Script::getExternalImage("good.png");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->width(), 64);
    for (const char* name : {"broken.png", "notes.txt", "absent.png"}) {
        trace.clear();
        std::shared_ptr<platform::display::BitmapData> image;
        EXPECT_NO_THROW(image = Script::getExternalImage(name)) << name;
        EXPECT_FALSE(image) << name;
        bool named = false;
        // One line with the full asset path is enough; neither the wording nor the number of lines
        // is fixed.
        for (const auto& line : trace.texts()) named = named || line.find(std::string("assets/data/") + name) != std::string::npos;
        EXPECT_TRUE(named) << name;
    }
    platform::utils::Assets::reset();
}

// With no game data loaded, a font lookup answers with a null value instead of failing.
TEST(ScriptServicesTest, NoFontWithoutGameData) { EXPECT_TRUE(Script::getFont(3).isNull()); }

}  // namespace
}  // namespace velmora
