#pragma once
// The trace log for the fuzz builds: clang 14 with GCC 12's standard library
// has no std::source_location, which the real header takes. The code under
// fuzzing only writes plain lines, which go to standard error here.
#include <cstdio>
#include <string_view>

namespace platform {

inline void trace(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace platform
