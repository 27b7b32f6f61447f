#pragma once
// The trace log: the one log of the system. Every line carries the source
// position of the statement that wrote it. The output function can be
// replaced (the root view silences it in release mode; tests capture it).
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace platform {

struct SourcePos {
    std::string file;       // path without extension, e.g. "velmora/Engine"
    int line = 0;
    std::string className;  // may be empty
    std::string method;     // may be empty
};

using TraceOutput = std::function<void(std::string_view message, const SourcePos& pos)>;

// Writes one line through the current output function.
void traceAt(std::string_view message, const SourcePos& pos);
// Writes one line with the caller's own position.
void trace(std::string_view message, std::source_location loc = std::source_location::current());

// A missing or damaged asset (image, font, tile layer, sound): traced like
// any line, and also written to standard error while the trace is switched
// off (release mode), so a player's terminal still says which file is at fault.
void warning(std::string_view message, std::source_location loc = std::source_location::current());
// Whether warnings go to standard error besides the trace (off by default;
// the root view turns it on when it switches the trace off).
void setWarningsToStandardError(bool on);
bool warningsToStandardError();

// Replaces the output function and returns the previous one.
TraceOutput setTraceOutput(TraceOutput output);
TraceOutput traceOutput();
// The default output: "file:line: message" on standard error.
TraceOutput defaultTraceOutput();

// The platform's own log level: 0 nothing ... 5 everything.
void setLogLevel(int level);
int logLevel();

}  // namespace platform
