#pragma once
// A text error: the error a script or a listener raises with a message. The
// dispatchers of the engine (listener walks, behaviour start, timed tasks,
// tweens) catch it, write the text to the trace log and go on; any other
// exception propagates to the process's error handling.
#include <stdexcept>
#include <string>

namespace velmora {

class TextError : public std::runtime_error {
public:
    explicit TextError(const std::string& text) : std::runtime_error(text) {}
    explicit TextError(const char* text) : std::runtime_error(text) {}

    // The text exactly as raised.
    const char* text() const noexcept { return what(); }
};

}  // namespace velmora
