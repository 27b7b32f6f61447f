// The variables of a web request: read from "name=value" pairs, written
// percent-encoded as a POST body carries them.
#include "platform/net/URLVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/net/URLError.h"

using platform::net::URLError;
using platform::net::URLVariables;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Decodes each text, compares the pairs in order, writes them out and decodes that again, so the
// encoded form may differ from the input but must mean the same. In "x=a=b&&y=%zz%4" the first "="
// splits name from value, the empty piece is skipped, and the broken escapes stay as text, their
// "%" written as "%25". A "+" stays a plus, not a space.
TEST(URLVariables, DecodesPairsAndEncodesThemAgain) {
    struct Case {
        const char* text;
        Pairs pairs;
        const char* encoded;
    } cases[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        {"name=Ann%20B%C3%A9&empty=", {{"name", "Ann B\xC3\xA9"}, {"empty", ""}}, "name=Ann%20B%C3%A9&empty="},
        {"x=a=b&&y=%zz%4", {{"x", "a=b"}, {"y", "%zz%4"}}, "x=a%3Db&y=%25zz%254"},
        {"q=1+2&%26=%3D", {{"q", "1+2"}, {"&", "="}}, "q=1%2B2&%26=%3D"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        URLVariables v = URLVariables::decode(c.text);
        EXPECT_EQ(v.pairs(), c.pairs);
        EXPECT_EQ(v.toString(), c.encoded);
        EXPECT_EQ(URLVariables::decode(v.toString()).pairs(), c.pairs) << "encoding reads back";
    }
}

// One bad piece refuses the whole text: "a=1&b" throws although "a=1" is good.
TEST(URLVariables, APieceWithoutAnEqualsSignIsRefused) {
    for (const char* text : {"just text", "a=1&b", "=1&&c"}) EXPECT_THROW(URLVariables::decode(text), URLError) << text;
}
