#include "graphics/fonts/Label.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include <locale.h>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/ColorMatrix.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/DefaultFontGenerator.h"
#include "models/resource/Font.h"
#include "platform/Trace.h"
#include "platform/display/ColorMatrixFilter.h"
#include "utils/Numbers.h"
#include "utils/Value.h"

namespace velmora {

namespace {

std::vector<std::string> split(const std::string& s, char at) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(at, start);
        parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Without its last character: a whole UTF-8 sequence, so that a cut row
// never ends in half a character.
std::string withoutLast(const std::string& s) {
    if (s.empty()) return s;
    std::size_t end = s.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

// The upper case of every cased letter, by the C library's Unicode tables
// under its "C.UTF-8" locale (every glibc system has it: Debian's essential
// libc-bin ships it). The locale is opened once as an object of its own and
// made current only on this thread while the text is converted, so the
// process's locale, which other code reads, never changes. Letters whose
// upper case is longer (the German sharp s) stay; bytes that are not UTF-8
// are copied as they are. Without the locale (a trimmed system) only ASCII
// letters change, and that is traced once.
std::string upper(const std::string& s) {
    static const locale_t utf8 = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!l) platform::warning("Labels: the C.UTF-8 locale is missing; only ASCII letters are upper-cased");
        return l;
    }();
    std::string out;
    out.reserve(s.size());
    if (!utf8) {
        for (char c : s) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        return out;
    }
    struct ThreadLocale {
        locale_t previous;
        explicit ThreadLocale(locale_t l) : previous(uselocale(l)) {}
        ~ThreadLocale() { uselocale(previous); }
        ThreadLocale(const ThreadLocale&) = delete;
        ThreadLocale& operator=(const ThreadLocale&) = delete;
    } scope(utf8);
    std::mbstate_t in{};
    char bytes[MB_LEN_MAX];
    for (std::size_t i = 0; i < s.size();) {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, s.data() + i, s.size() - i, &in);
        // 0: the NUL character; (size_t)-1 or -2: bytes that are not (whole) UTF-8.
        if (n == 0 || n > s.size() - i) {
            out.push_back(s[i]);
            ++i;
            in = std::mbstate_t{};
            continue;
        }
        std::mbstate_t state{};
        const auto up = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), utf8));
        const std::size_t m = std::wcrtomb(bytes, up, &state);
        if (m == static_cast<std::size_t>(-1)) out.append(s, i, n);
        else out.append(bytes, m);
        i += n;
    }
    return out;
}

// The UTF-8 characters of a word, one string each.
std::vector<std::string> characters(const std::string& word) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < word.size();) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        n = std::min(n, word.size() - i);
        out.push_back(word.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::string Label::upperCase(const std::string& text) { return upper(text); }

Label::Label(std::shared_ptr<BitmapFont> font) {
    _font = font ? std::move(font) : defaultFont();
    setCacheAsBitmap(true);
    updateBitmapData();
}

Label::~Label() = default;

std::shared_ptr<BitmapFont> Label::defaultFont() {
    std::shared_ptr<BitmapFont> font = BitmapFont::fetch("default");
    if (!font) {
        DefaultFontGenerator::generateAndStoreDefaultFont();
        font = BitmapFont::fetch("default");
    }
    return font;
}

// ---------------------------------------------------------------- setters

void Label::set_text(const std::string& value) {
    std::string resolved;
    resolved.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            resolved.push_back('\n');
            ++i;
        } else {
            resolved.push_back(value[i]);
        }
    }
    if (resolved == _text) return;
    _text = _autoUpperCase ? upper(std::move(resolved)) : std::move(resolved);
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_font(std::shared_ptr<BitmapFont> value) {
    if (value == _font) return;
    _font = std::move(value);
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_velmoraFont(Font* value) {
    _velmoraFont = value;
    std::shared_ptr<BitmapFont> bitmap = value ? value->font : nullptr;
    if (!bitmap) {
        if (value) platform::trace("Label: font " + value->name + " has no bitmap font loaded; the built-in font is used");
        bitmap = defaultFont();
    }
    set_font(std::move(bitmap));
}

#define VELMORA_LABEL_SETTER(name, type)   \
    void Label::set_##name(type value) {   \
        if (value == _##name) return;      \
        _##name = value;                   \
        _pendingTextChange = true;         \
        updateBitmapData();                \
    }

VELMORA_LABEL_SETTER(color, int)
VELMORA_LABEL_SETTER(useColor, bool)
VELMORA_LABEL_SETTER(outlineColor, int)
VELMORA_LABEL_SETTER(shadowColor, int)
VELMORA_LABEL_SETTER(background, bool)
VELMORA_LABEL_SETTER(alignment, int)
VELMORA_LABEL_SETTER(wordWrap, bool)
VELMORA_LABEL_SETTER(fixedWidth, bool)
VELMORA_LABEL_SETTER(multiLine, bool)

#undef VELMORA_LABEL_SETTER

void Label::set_outline(bool value) {
    if (value == _outline) return;
    _outline = value;
    _shadow = false;
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_shadow(bool value) {
    if (value == _shadow) return;
    _shadow = value;
    _outline = false;
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_backgroundColor(int value) {
    if (value == _backgroundColor) return;
    _backgroundColor = value;
    if (!_background) return;
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_lineSpacing(int value) {
    if (value == _lineSpacing) return;
    // Through 64 bits: the absolute value of the smallest Int does not fit in one.
    _lineSpacing = static_cast<int>(std::min<std::int64_t>(std::llabs(value), MAX_SIZE));
    _pendingTextChange = true;
    updateBitmapData();
}

// Padding and letter spacing beyond the largest label could only overflow the layout's sums.
void Label::set_padding(int value) {
    value = std::clamp(value, -MAX_SIZE, MAX_SIZE);
    if (value == _padding) return;
    _padding = value;
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_letterSpacing(int value) {
    value = std::clamp(value, -MAX_SIZE, MAX_SIZE);
    if (value == _letterSpacing) return;
    _letterSpacing = value;
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_fontScale(double value) {
    // An infinite scale is no scale either: refused, not taken as the largest.
    if (!std::isfinite(value)) {
        platform::trace("Label: a font scale that is not a number (" + Value::formatFloat(value) + ") is refused");
        return;
    }
    value = std::min(std::fabs(value), MAX_FONT_SCALE);
    if (value == _fontScale) return;
    _fontScale = value;
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::set_autoUpperCase(bool value) {
    if (value == _autoUpperCase) return;
    _autoUpperCase = value;
    if (value) {
        const std::string up = upper(_text);
        if (up != _text) {
            _text = up;
            _pendingTextChange = true;
        }
    }
    updateBitmapData();
}

// A place that is no number, or none once scaled, is refused before the
// label or its display position changes.
void Label::set_labelX(double value) {
    if (numbers::refusedPlace("Label.labelX", "", {value, Engine::SCALE * value})) return;
    setX(Engine::SCALE * value);
    labelX = value;
}

void Label::set_labelY(double value) {
    if (numbers::refusedPlace("Label.labelY", "", {value, Engine::SCALE * value})) return;
    setY(Engine::SCALE * value);
    labelY = value;
}

void Label::setWidth(int value) {
    if (value <= 0) value = 1;
    if (value > MAX_SIZE) value = MAX_SIZE;
    if (value == _fieldWidth) return;
    _fieldWidth = value;
    _pendingTextChange = true;
    updateBitmapData();
}

void Label::setAlpha(double value) {
    if (numbers::refused("Label.setAlpha", "", {value}, numbers::ANY, "the opacity")) return;
    if (value == _alpha) return;
    _alpha = value;
    _pendingTextChange = true;
    updateBitmapData();
}

// ---------------------------------------------------------------- placing and styling

void Label::updatePosition() {
    setX(labelX * Engine::SCALE - cacheParentAnchor.x);
    setY(labelY * Engine::SCALE - cacheParentAnchor.y);
}

void Label::updateScale() {
    updatePosition();
    if (_velmoraFont) set_velmoraFont(_velmoraFont);
}

void Label::updateGlyphs(bool, bool, bool) {}

void Label::tint(platform::display::DisplayObject& target, int color) {
    target.setFilters({ColorMatrix().colorize(color, 1).getFilter()});
}

void Label::destroy() {
    _velmoraFont = nullptr;
    _font = nullptr;
    removeChildren();
    graphics().clear();
    _shadowTilemap = _outlineTilemap = _characterTilemap = nullptr;
    rows_.clear();
}

// ---------------------------------------------------------------- layout

int Label::measure(const std::string& text) const {
    // Far beyond any field width (so every comparison with it holds) and far
    // from the Int's limits (so the layout's sums cannot overflow).
    constexpr int LIMIT = 1 << 24;
    return std::clamp(_font->getTextWidth(text, _letterSpacing, _fontScale), -LIMIT, LIMIT);
}

void Label::updateBitmapData() {
    if (!_font) return;
    layOut();
    _pendingTextChange = false;
}

void Label::layOut() {
    int calcWidth = _fieldWidth;
    std::vector<std::string> rows;
    const int fontHeight = _font->getFontHeight();

    std::vector<std::string> parts = split(_text, '\n');
    if (!_multiLine) parts.resize(1);
    for (const std::string& part : parts) {
        if (!_fixedWidth) {
            rows.push_back(part);
            calcWidth = std::max(calcWidth, measure(part));
            continue;
        }
        std::vector<std::string> words = split(part, ' ');
        std::string current;
        bool stored = false;  // the last step ended a row
        std::size_t i = 0;
        while (i < words.size()) {
            const std::string candidate = current + words[i] + " ";
            if (measure(candidate) <= _fieldWidth) {
                current = candidate;
                ++i;
                stored = false;
                continue;
            }
            if (_wordWrap) {
                if (!current.empty())
                    rows.push_back(withoutLast(current));
                else
                    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));  // too wide even alone
                current.clear();
                stored = true;
                if (_multiLine) {
                    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(i, words.size())));
                    i = 0;
                } else {
                    words.clear();
                }
                continue;
            }
            // Cut mode: as many characters of the word as fit, less the last one; the rest of the line goes.
            bool cut = false;
            for (const std::string& ch : characters(words[i])) {
                if (measure(current + ch) > _fieldWidth) {
                    cut = true;
                    break;
                }
                current += ch;
            }
            if (!cut) current += " ";
            rows.push_back(withoutLast(current));
            current.clear();
            stored = true;
            break;
        }
        if (!stored) {
            const std::string row = withoutLast(current);
            rows.push_back(row);
            calcWidth = std::max(calcWidth, measure(row));
        }
    }

    const int n = static_cast<int>(rows.size());
    // The sizes are summed in floating point and bounded, so that no text,
    // spacing or scale makes a picture too large to exist.
    auto bounded = [](double v) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(MAX_SIZE))); };
    const int width = bounded(static_cast<double>(calcWidth) + 2.0 * _padding + (_outline ? 2 : 0));
    const int height = bounded(std::floor(2.0 * _padding + std::max(1.0, n * static_cast<double>(fontHeight) * _fontScale +
                                                                              (_shadow ? 1 : 0) + (_outline ? 2 : 0))) +
                               (n > 0 ? (n - 1) * static_cast<double>(_lineSpacing) : 0));

    graphics().clear();
    if (_background) {
        graphics().beginFill(static_cast<std::uint32_t>(_backgroundColor) & 0xFFFFFFu, _alpha);
        graphics().drawRect(0, 0, width, height);
        graphics().endFill();
    }
    removeChildren();
    _outlineTilemap = _shadowTilemap = _characterTilemap = nullptr;
    const auto& tileset = _font->getTileset();
    auto makeMap = [&](int color, bool tinted) {
        auto map = std::make_shared<platform::display::Tilemap>(width, height, tileset, Config::antialias);
        if (tinted) tint(*map, color);
        addChild(map);
        return map;
    };
    if (_outline) _outlineTilemap = makeMap(_outlineColor, true);
    if (_shadow) _shadowTilemap = makeMap(_shadowColor, true);
    _characterTilemap = makeMap(_color, _useColor);
    updateGlyphs(_outline, _shadow, true);

    for (int r = 0; r < n; ++r) {
        const std::string& row = rows[static_cast<std::size_t>(r)];
        const int w = measure(row);
        int ox = 0;
        if (_alignment == TextAlign::CENTER) {
            const int field = _fixedWidth ? _fieldWidth : width;
            ox = static_cast<int>(std::floor((field - w) * 0.5));
        } else if (_alignment == TextAlign::RIGHT) {
            ox = _fixedWidth ? _fieldWidth - w : width - w - 2 * _padding;
        }
        double ty = (std::floor(fontHeight * _fontScale) + _lineSpacing) * r + _padding;
        if (_outline) {
            for (int dx = 0; dx <= 2; ++dx)
                for (int dy = 0; dy <= 2; ++dy)
                    _font->render(*_outlineTilemap, row, _alpha, _padding + ox + dx, ty + dy, _letterSpacing,
                                  _fontScale);
            ox += 1;
            ty += 1;
        }
        if (_shadow)
            _font->render(*_shadowTilemap, row, _alpha, _padding + ox + 1, ty + 1, _letterSpacing, _fontScale);
        _font->render(*_characterTilemap, row, _alpha, _padding + ox, ty, _letterSpacing, _fontScale);
    }
    rows_ = std::move(rows);
    width_ = width;
    height_ = height;
}

}  // namespace velmora
