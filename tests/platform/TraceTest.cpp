/*
 * Checks where trace lines and warnings end up by swapping in an output that collects them in a
 * vector. The output and the switch for standard error are process-wide, so each test puts the
 * earlier output back, and the second also turns the switch off.
 */
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Trace, OutputCanBeReplacedAndRestored) {
    std::vector<std::string> lines;
    // The lambda refers to the local vector, so the old output has to return before that vector
    // goes out of scope.
    auto old = platform::setTraceOutput([&](std::string_view m, const platform::SourcePos& p) {
        lines.push_back(std::string(m) + "@" + p.file);
    });
    platform::trace("hello");
    platform::traceAt("there", {"velmora/Engine", 12, "Engine", "begin"});
    platform::setTraceOutput(old);
    ASSERT_EQ(lines.size(), 2u);
    // A plain trace() is stamped with the file of its caller, while traceAt() passes on the
    // position it is given.
    EXPECT_NE(lines[0].find("tests/platform/TraceTest"), std::string::npos);
    EXPECT_EQ(lines[1], "there@velmora/Engine");
}

// Release mode silences the trace; a damaged asset must still reach the
// terminal, once, and an ordinary trace line must not.
TEST(Trace, WarningsReachStandardErrorWhileTheTraceIsSilenced) {
    std::vector<std::string> lines;
    auto old = platform::setTraceOutput([&](std::string_view m, const platform::SourcePos&) { lines.emplace_back(m); });
    // A destructor does the restoring because a failed ASSERT leaves the test early.
    struct Restore {
        platform::TraceOutput old;
        ~Restore() {
            platform::setTraceOutput(old);
            platform::setWarningsToStandardError(false);
        }
    } restore{old};

    testing::internal::CaptureStderr();
    platform::warning("tileset-3.png is missing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "off by default: the trace already shows it";

    // From here the collecting output is detached, which is why lines still holds one entry at the
    // end.
    platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
    platform::setWarningsToStandardError(true);
    testing::internal::CaptureStderr();
    platform::trace("an ordinary line");
    platform::warning("font-2.fnt is not readable XML");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: font-2.fnt is not readable XML\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "tileset-3.png is missing");
}
