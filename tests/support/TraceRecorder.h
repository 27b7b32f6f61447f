/*
 * Installs a trace output that stores each message with its source position, and restores the
 * former output when destroyed; nested recorders must therefore go in reverse order.
 */
#pragma once
// Captures the trace log while it lives (tests read `lines`).
#include <string>
#include <string_view>
#include <vector>

#include "platform/Trace.h"

namespace velmora::testing {

class TraceRecorder {
public:
    struct Line {
        // Owns its characters, as the view passed to the output need not outlive the call.
        std::string text;
        platform::SourcePos pos;
    };

    TraceRecorder() {
        previous_ = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos& p) { lines.push_back({std::string(m), p}); });
    }
    ~TraceRecorder() { platform::setTraceOutput(previous_); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::vector<Line> lines;

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    }
    // Matches a whole line exactly; a mere part of one doesn't count.
    bool contains(std::string_view text) const {
        for (const auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
    void clear() { lines.clear(); }

private:
    platform::TraceOutput previous_;
};

}  // namespace velmora::testing
