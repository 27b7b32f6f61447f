#pragma once
// Label: a line or block of text in a bitmap font, laid out inside a field
// of a given width, with an optional background, a one-pixel outline or a
// one-pixel drop shadow, and a tint. Every change of a property lays the text
// out again at once as tile maps over the font's tileset (the glyph images
// are never copied); nothing happens per frame.
//
// Labels.create puts one on an actor as the actor's child: the actor's
// opacity reaches it through the display tree, so the label's own opacity
// (setAlpha) stays the text's own.
#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineScaleUpdateListener.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "utils/Object.h"

namespace velmora {

class BitmapFont;
class ClassRecord;
class Font;

// The alignment values of a label.
struct TextAlign {
    static constexpr int LEFT = 1;
    static constexpr int RIGHT = 2;
    static constexpr int CENTER = 3;
};

class Label : public platform::display::Sprite, public Object, public EngineScaleUpdateListener {
public:
    // Bounds that keep a label's picture (cached as a bitmap) and its
    // arithmetic sane: the largest side in pixels, the largest glyph scale.
    static constexpr int MAX_SIZE = 8192;
    static constexpr double MAX_FONT_SCALE = 64;

    // Null: the stored "default" font, the built-in one generated on first use.
    explicit Label(std::shared_ptr<BitmapFont> font = nullptr);
    ~Label() override;

    // The built-in font, generated and stored under "default" when missing.
    static std::shared_ptr<BitmapFont> defaultFont();
    // The by-name record: the properties and operations under their names.
    static const ClassRecord& record();
    // A UTF-8 text in upper case as an upper-case label shows it: every cased
    // letter by Unicode ("é" becomes "É"), whatever the process's locale.
    static std::string upperCase(const std::string& text);

    const std::string& get_text() const { return _text; }
    // "\n" written as the two characters backslash and n becomes a line break.
    void set_text(const std::string& value);
    const std::shared_ptr<BitmapFont>& get_font() const { return _font; }
    void set_font(std::shared_ptr<BitmapFont> value);
    Font* get_velmoraFont() const { return _velmoraFont; }
    // Stores the game font and lays out with its bitmap font (the built-in
    // font while the resource has none loaded).
    void set_velmoraFont(Font* value);
    int get_color() const { return _color; }
    void set_color(int value);
    bool get_useColor() const { return _useColor; }
    void set_useColor(bool value);
    bool get_outline() const { return _outline; }
    void set_outline(bool value);  // turns the shadow off
    int get_outlineColor() const { return _outlineColor; }
    void set_outlineColor(int value);
    bool get_shadow() const { return _shadow; }
    void set_shadow(bool value);  // turns the outline off
    int get_shadowColor() const { return _shadowColor; }
    void set_shadowColor(int value);
    bool get_background() const { return _background; }
    void set_background(bool value);
    int get_backgroundColor() const { return _backgroundColor; }
    void set_backgroundColor(int value);  // lays out only while the background shows
    int get_alignment() const { return _alignment; }
    void set_alignment(int value);
    int get_padding() const { return _padding; }
    void set_padding(int value);  // at most MAX_SIZE either way
    int get_lineSpacing() const { return _lineSpacing; }
    void set_lineSpacing(int value);  // stores the absolute value, at most MAX_SIZE
    int get_letterSpacing() const { return _letterSpacing; }
    void set_letterSpacing(int value);  // at most MAX_SIZE either way
    double get_fontScale() const { return _fontScale; }
    // Stores the absolute value, at most MAX_FONT_SCALE; a value that is not
    // a number (NaN or infinite) is traced and refused.
    void set_fontScale(double value);
    bool get_autoUpperCase() const { return _autoUpperCase; }
    void set_autoUpperCase(bool value);
    bool get_wordWrap() const { return _wordWrap; }
    void set_wordWrap(bool value);
    bool get_fixedWidth() const { return _fixedWidth; }
    void set_fixedWidth(bool value);
    bool get_multiLine() const { return _multiLine; }
    void set_multiLine(bool value);
    // The place in scene pixels; one that is no number, or none at the
    // asset scale, is traced and refused.
    double get_labelX() const { return labelX; }
    void set_labelX(double value);
    double get_labelY() const { return labelY; }
    void set_labelY(double value);
    // The field width in pixels (what wraps the text); 0 or less becomes 1,
    // more than MAX_SIZE becomes MAX_SIZE. A label's setWidth is its field
    // width, as scripts know it; it hides the display object's setWidth(double)
    // (the scaled display width), which is reached as DisplayObject::setWidth
    // (or through a DisplayObject reference, as the display tree's own code
    // does). Any other argument type than int is refused at compile time, so
    // that a display width given as a double never becomes a field width.
    void setWidth(int value);
    template <class T>
        requires(!std::same_as<T, int>)
    void setWidth(T) = delete;
    int getFieldWidth() const { return _fieldWidth; }
    // The opacity of the text and the background (not the display alpha);
    // a value that is no number is traced and refused.
    void setAlpha(double value);
    double getAlpha() const { return _alpha; }

    // Places the label from labelX, labelY and the parent's anchor.
    void updatePosition();
    // After a change of asset scale: re-placed, and laid out again with the game font's new images.
    void updateScale() override;
    // Hook for styled glyphs; does nothing.
    void updateGlyphs(bool outline, bool shadow, bool characters);
    // The target's filters become one colour-matrix filter that colourises with the colour.
    static void tint(platform::display::DisplayObject& target, int color);
    // Forgets both fonts and drops the tile maps.
    void destroy();
    // Lays the text out (nothing without a font).
    void updateBitmapData();

    // The rows of the last layout, and the tile maps (null when not drawn).
    const std::vector<std::string>& rows() const { return rows_; }
    int layoutWidth() const { return width_; }
    int layoutHeight() const { return height_; }
    const std::shared_ptr<platform::display::Tilemap>& characterTilemap() const { return _characterTilemap; }
    const std::shared_ptr<platform::display::Tilemap>& outlineTilemap() const { return _outlineTilemap; }
    const std::shared_ptr<platform::display::Tilemap>& shadowTilemap() const { return _shadowTilemap; }

    double labelX = 0;
    double labelY = 0;
    // The parent's anchor, subtracted when positioning.
    platform::display::Point cacheParentAnchor;

private:
    int measure(const std::string& text) const;
    void layOut();

    Font* _velmoraFont = nullptr;
    std::shared_ptr<BitmapFont> _font;
    std::string _text;
    int _color = 0;
    bool _useColor = true;
    bool _outline = false;
    int _outlineColor = 0;
    bool _shadow = false;
    int _shadowColor = 0;
    bool _background = false;
    int _backgroundColor = 0xFFFFFF;
    int _alignment = TextAlign::LEFT;
    int _padding = 0;
    int _lineSpacing = 0;
    int _letterSpacing = 0;
    double _fontScale = 1;
    bool _autoUpperCase = false;
    bool _wordWrap = true;
    bool _fixedWidth = true;
    bool _pendingTextChange = false;
    int _fieldWidth = 1;
    bool _multiLine = false;
    double _alpha = 1;
    std::shared_ptr<platform::display::Tilemap> _shadowTilemap, _outlineTilemap, _characterTilemap;
    std::vector<std::string> rows_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace velmora
