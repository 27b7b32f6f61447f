/*
 * Passes trace lines to one replaceable output function. trace() turns the compiler's source
 * location into a SourcePos and hands it to traceAt(); warning() goes the same way and may write
 * to standard error besides. The settings live in function-local statics, so tracing works during
 * static initialisation too.
 */
#include "platform/Trace.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

TraceOutput& output() {
    static TraceOutput out = defaultTraceOutput();
    return out;
}

bool& warningsOut() {
    static bool on = false;
    return on;
}

int& level() {
    static int l = 5;
    return l;
}

// "/work/main/src/engine/Engine.cpp" -> "engine/Engine"
std::string shortFile(std::string_view path) {
    std::size_t src = path.rfind("/src/");
    if (src != std::string_view::npos) path.remove_prefix(src + 5);
    std::size_t dot = path.rfind('.');
    // Only a dot after the last slash starts an extension: "lib.d/run" is kept whole, while
    // "lib.d/run.cpp" loses its ".cpp".
    if (dot != std::string_view::npos && path.find('/', dot) == std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

}  // namespace

void traceAt(std::string_view message, const SourcePos& pos) {
    // An empty output function is allowed and silences the trace.
    if (output()) output()(message, pos);
}

void trace(std::string_view message, std::source_location loc) {
    traceAt(message, SourcePos{shortFile(loc.file_name()), static_cast<int>(loc.line()), {}, loc.function_name()});
}

void warning(std::string_view message, std::source_location loc) {
    trace(message, loc);
    if (warningsOut()) {
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(message.size()), message.data());
        std::fflush(stderr);
    }
}

void setWarningsToStandardError(bool on) { warningsOut() = on; }
bool warningsToStandardError() { return warningsOut(); }

TraceOutput setTraceOutput(TraceOutput out) { return std::exchange(output(), std::move(out)); }

TraceOutput traceOutput() { return output(); }

TraceOutput defaultTraceOutput() {
    return [](std::string_view message, const SourcePos& pos) {
        std::fprintf(stderr, "%s:%d: %.*s\n", pos.file.c_str(), pos.line, static_cast<int>(message.size()), message.data());
    };
}

void setLogLevel(int l) { level() = l; }
int logLevel() { return level(); }

}  // namespace platform
