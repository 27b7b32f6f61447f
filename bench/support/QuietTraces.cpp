// Benchmarks run with the engine's trace log off: its lines (scene loads, refused operations the
// cases provoke on purpose) would bury the figures on standard error and cost time inside the
// measured loops. Linked into every benchmark program; the engine's own tracing set-up later
// keeps this output, since it restores whatever output it found first.
#include <string_view>

#include "platform/Trace.h"

namespace {
const bool tracesOff = [] {
    platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
    return true;
}();
}  // namespace
