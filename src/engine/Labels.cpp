/*
 * Puts a text label on an actor in place of its image, and changes that label's wrapping,
 * alignment, font and text. create links the label to the actor in three places: as a child, in
 * the label field and as an actor value. destroy undoes all three. The other operations find the
 * label through the field, so create has to run before they have an effect.
 */
#include "engine/Labels.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "platform/Trace.h"

namespace velmora {

namespace {

// The actor's label, or null (traced when the actor itself is missing).
Label* labelOf(Actor* actor, const char* operation) {
    if (!actor) {
        platform::trace(std::string("Labels.") + operation + " refused: no actor");
        return nullptr;
    }
    // A null result without a trace means that the actor exists but has no label.
    return actor->label.get();
}

// The label takes the game font's spacings.
void takeSpacings(Label& label, const Font& font) {
    label.set_letterSpacing(font.letterSpacing);
    // Without bitmap font data the label keeps the line spacing it already had.
    if (font.font && font.isBitmapFont()) label.set_lineSpacing(font.font->lineSpacing);
}

}  // namespace

void Labels::create(Actor* actor) {
    if (!actor) {
        platform::trace("Labels.create refused: no actor");
        return;
    }
    // A second label would stay on screen with nobody able to reach it.
    if (actor->label) destroy(actor);
    auto label = std::make_shared<Label>();
    label->set_multiLine(false);
    label->set_fixedWidth(false);
    label->set_fontScale(3);
    label->set_useColor(false);
    actor->disableActorDrawing();
    actor->addChild(label);
    actor->label = label;
    // The label starts from the actor's current anchor, and this is set before updatePosition is
    // called.
    label->cacheParentAnchor = actor->cacheAnchor;
    label->labelX = 0;
    label->labelY = 0;
    label->updatePosition();
    actor->setActorValue(LABEL, Value::object(label.get()));
}

void Labels::destroy(Actor* actor) {
    Label* label = labelOf(actor, "destroy");
    if (!label) return;
    actor->enableActorDrawing();
    // The actor's label field still holds a reference here, so the label outlives its removal as a
    // child and can be changed on the next line. Clearing the field must come after that.
    actor->removeChild(label);
    label->cacheParentAnchor.setTo(0, 0);
    actor->label = nullptr;
    actor->setActorValue(LABEL, Value());
}

// The width is scaled and then limited: if SCALE is 2, a width of 150 sets 300, and a negative
// width sets 0.
void Labels::enableTextWrap(Actor* actor, int width) {
    Label* label = labelOf(actor, "enableTextWrap");
    if (!label) return;
    label->set_multiLine(true);
    label->set_fixedWidth(true);
    // Bounded before the conversion: a script's width times the scale can pass the int range.
    label->setWidth(static_cast<int>(std::clamp(width * Engine::SCALE, 0.0, double(Label::MAX_SIZE))));
}

void Labels::setAlignment(Actor* actor, int alignment) {
    if (Label* label = labelOf(actor, "setAlignment")) label->set_alignment(alignment);
}

void Labels::setFont(Actor* actor, Font* font) {
    Label* label = labelOf(actor, "setFont");
    if (!label) return;
    // Replaces the scale of 3 that create set, for a null font too.
    label->set_fontScale(1);
    if (!font) {
        label->set_velmoraFont(nullptr);
        label->set_letterSpacing(0);
        label->set_lineSpacing(label->get_font() ? label->get_font()->lineSpacing : 0);
        return;
    }
    label->set_velmoraFont(font);
    takeSpacings(*label, *font);
}

void Labels::setText(Actor* actor, const std::string& text) {
    Label* label = labelOf(actor, "setText");
    if (!label) return;
    label->set_text(text);
    // Reads the spacings from the font again, so a change made to the font since setFont takes
    // effect with the next text.
    if (Font* font = label->get_velmoraFont()) takeSpacings(*label, *font);
}

}  // namespace velmora
