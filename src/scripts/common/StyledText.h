#pragma once
// The game's general text actor: a bitmap-font label on its actor, styled by
// one of twenty fixed text types and told its text by the caller.
#include <array>
#include <optional>
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class StyledText : public velmora::ActorScript {
public:
    // One row of the text types: font, alignment (1 left, 3 centred), wrap
    // width in game pixels (none: the label keeps its current wrap).
    struct TextType {
        int fontID;
        int alignment;
        std::optional<int> wrapWidth;
    };
    static constexpr int TEXT_TYPES = 21;
    // The style of a text type; none for a number that is not 0..19.
    static std::optional<TextType> textType(double type);

    explicit StyledText(velmora::ActorBase* actor);

    void init() override;
    void _customBlock_SetTypeAndText(double type, const std::string& text);
    void _customBlock_SetText(const std::string& text);
    void _customBlock_GlowText();
    void _customBlock_KillSelf();

    static const velmora::ClassRecord& record();
};

}  // namespace game
