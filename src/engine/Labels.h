#pragma once
// Labels: text labels on actors, for the game's text-showing behaviours. The
// label is the actor's child (drawn in place of the actor's own image), kept
// in the actor's `label` field and under the actor value "label".
//
// Every operation does nothing for a null actor; all but create also do
// nothing for an actor without a label.
#include <string>

namespace velmora {

class Actor;
class Font;

class Labels {
public:
    static constexpr const char* LABEL = "label";

    // Attaches a new label with the built-in font; one the actor already
    // shows is taken off first (an actor shows one label).
    static void create(Actor* actor);
    static void destroy(Actor* actor);
    // Wraps the text at that width in game pixels.
    static void enableTextWrap(Actor* actor, int width);
    static void setAlignment(Actor* actor, int alignment);
    // Null means the built-in default font.
    static void setFont(Actor* actor, Font* font);
    static void setText(Actor* actor, const std::string& text);
};

}  // namespace velmora
