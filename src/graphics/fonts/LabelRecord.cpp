// The by-name record of labels: each property under its own name (read and
// written through its get_ and set_ operations, so a write keeps the
// setter's rules) and the get_ and set_ operations themselves, with the
// other operations scripts call. A label's bitmap font is not a script
// value: scripts set the game font (velmoraFont), whose bitmap font the
// label then takes.
#include "graphics/fonts/Label.h"
#include "models/resource/Font.h"
#include "utils/ClassInfo.h"

namespace velmora {

namespace {

template <class Get, class Set>
void accessors(ClassInfo<Label>& info, const std::string& name, Get get, Set set) {
    info.property(name, get, set).method("get_" + name, get).method("set_" + name, set);
}

}  // namespace

const ClassRecord& Label::record() {
    static const ClassRecord& r = [] () -> const ClassRecord& {
        ClassInfo<Label> info("Label");
        info.factory([](Args) { return std::make_unique<Label>(); });
        accessors(info, "text", &Label::get_text, &Label::set_text);
        accessors(info, "velmoraFont", &Label::get_velmoraFont, &Label::set_velmoraFont);
        accessors(info, "color", &Label::get_color, &Label::set_color);
        accessors(info, "useColor", &Label::get_useColor, &Label::set_useColor);
        accessors(info, "outline", &Label::get_outline, &Label::set_outline);
        accessors(info, "outlineColor", &Label::get_outlineColor, &Label::set_outlineColor);
        accessors(info, "shadow", &Label::get_shadow, &Label::set_shadow);
        accessors(info, "shadowColor", &Label::get_shadowColor, &Label::set_shadowColor);
        accessors(info, "background", &Label::get_background, &Label::set_background);
        accessors(info, "backgroundColor", &Label::get_backgroundColor, &Label::set_backgroundColor);
        accessors(info, "alignment", &Label::get_alignment, &Label::set_alignment);
        accessors(info, "padding", &Label::get_padding, &Label::set_padding);
        accessors(info, "lineSpacing", &Label::get_lineSpacing, &Label::set_lineSpacing);
        accessors(info, "letterSpacing", &Label::get_letterSpacing, &Label::set_letterSpacing);
        accessors(info, "fontScale", &Label::get_fontScale, &Label::set_fontScale);
        accessors(info, "autoUpperCase", &Label::get_autoUpperCase, &Label::set_autoUpperCase);
        accessors(info, "wordWrap", &Label::get_wordWrap, &Label::set_wordWrap);
        accessors(info, "fixedWidth", &Label::get_fixedWidth, &Label::set_fixedWidth);
        accessors(info, "multiLine", &Label::get_multiLine, &Label::set_multiLine);
        accessors(info, "labelX", &Label::get_labelX, &Label::set_labelX);
        accessors(info, "labelY", &Label::get_labelY, &Label::set_labelY);
        info.method("setWidth", static_cast<void (Label::*)(int)>(&Label::setWidth))
            .method("setAlpha", &Label::setAlpha)
            .method("getAlpha", &Label::getAlpha)
            .method("updatePosition", &Label::updatePosition)
            .method("updateScale", &Label::updateScale)
            .method("updateGlyphs", &Label::updateGlyphs)
            .method("updateBitmapData", &Label::updateBitmapData)
            .method("destroy", &Label::destroy);
        return info.registerClass();
    }();
    return r;
}

}  // namespace velmora
