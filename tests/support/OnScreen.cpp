/*
 * Reads visibility from the live display tree in two directions. shownAlpha climbs from an object
 * to its topmost parent, multiplying alphas, while textsInSight walks down from the stage and asks
 * shownAlpha about the labels it meets. Without an engine the cover counts as 0; without a stage
 * nothing shows.
 */
#include "support/OnScreen.h"

#include <algorithm>
#include <memory>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "graphics/transitions/ScreenFade.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

namespace velmora::testing {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

double screenCover() {
    if (!Script::engine) return 0;
    double cover = 0;
    for (const auto& transition : {Script::engine->leave, Script::engine->enter}) {
        // The cast gives null for a missing transition or one of another kind, which then covers
        // nothing. Of two running fades the stronger counts, not their sum.
        auto* fade = dynamic_cast<ScreenFade*>(transition.get());
        if (fade && fade->isActive() && fade->rect) cover = std::max(cover, fade->rect->alpha());
    }
    return cover;
}

double shownAlpha(const DisplayObject& object) {
    if (!Engine::stage || object.stage() != Engine::stage) return 0;
    double alpha = 1 - screenCover();
    // A label at 0.5 in a parent at 0.8, under a fade at 0.25, shows at 0.75 * 0.5 * 0.8 = 0.3.
    for (const DisplayObject* o = &object; o; o = o->parent()) {
        if (!o->visible()) return 0;
        alpha *= o->alpha();
    }
    return alpha;
}

namespace {

bool hasInk(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n' && c != '\t'; });
}

void collectTexts(const DisplayObject& object, double minAlpha, std::vector<std::string>& out) {
    if (!object.visible()) return;
    if (const auto* label = dynamic_cast<const Label*>(&object)) {
        const auto bounds = label->getBounds(nullptr);
        // The comparisons are strict, so a label that only touches an edge is out: x = -40 with
        // width 40 ends at 0.
        const bool inWindow = bounds.x < Engine::stage->stageWidth() && bounds.x + bounds.width > 0 &&
                              bounds.y < Engine::stage->stageHeight() && bounds.y + bounds.height > 0;
        if (hasInk(label->get_text()) && inWindow && shownAlpha(*label) >= minAlpha) out.push_back(label->get_text());
    }
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
        for (const std::shared_ptr<DisplayObject>& child : container->children())
            if (child) collectTexts(*child, minAlpha, out);
}

}  // namespace

std::vector<std::string> textsInSight(double minAlpha) {
    std::vector<std::string> out;
    if (Engine::stage) collectTexts(*Engine::stage, minAlpha, out);
    return out;
}

}  // namespace velmora::testing
