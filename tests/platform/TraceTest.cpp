#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Trace, OutputCanBeReplacedAndRestored) {
    std::vector<std::string> lines;
    auto old = platform::setTraceOutput([&](std::string_view m, const platform::SourcePos& p) {
        lines.push_back(std::string(m) + "@" + p.file);
    });
    platform::trace("hello");
    platform::traceAt("there", {"velmora/Engine", 12, "Engine", "begin"});
    platform::setTraceOutput(old);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("tests/platform/TraceTest"), std::string::npos);
    EXPECT_EQ(lines[1], "there@velmora/Engine");
}
