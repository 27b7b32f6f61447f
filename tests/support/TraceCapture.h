/*
 * Swaps in a trace output that appends each message to `lines` and puts the former one back at the
 * end, so captures that overlap must end in reverse order.
 */
#pragma once
// Captures the trace log for the life of the object.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Trace.h"

namespace velmora::test {

struct TraceCapture {
    std::vector<std::string> lines;
    platform::TraceOutput previous;

    TraceCapture() {
        previous = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos&) { lines.emplace_back(m); });
    }
    ~TraceCapture() { platform::setTraceOutput(previous); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    bool contains(std::string_view part) const { return count(part) > 0; }
    // Counts lines, not occurrences: a line holding `part` twice adds one.
    int count(std::string_view part) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace velmora::test
