#pragma once
// A bitmap-font resource. An unloaded font falls back to the default font.
#include <memory>
#include <optional>
#include <string>

#include "models/resource/Resource.h"

namespace pugi {
class xml_document;
}

namespace velmora {

class BitmapFont;

class Font : public Resource {
public:
    static constexpr const char* DEFAULT_FONT_PATH = "assets/graphics/default-font.fnt";
    static constexpr const char* DEFAULT_IMAGE_PATH = "assets/graphics/default-font.png";

    // Loads at once when the font's atlas is active.
    Font(int ID, int atlasID, std::string name, bool isDefault);

    std::shared_ptr<BitmapFont> font;
    double fontScale = 1;
    int letterSpacing = 0;
    bool isDefault;
    bool graphicsLoaded = false;

    // "assets/graphics/<IMG_BASE>/font-<ID>" + extension.
    std::string assetPath(const std::string& extension) const;

    // A missing or unreadable description or image is traced naming the file,
    // and the font stays unloaded (keeping what it had).
    void loadGraphics() override;
    void unloadGraphics() override;

    int getHeight() const;
    int getTextWidth(const std::string& text) const;
    // Truncated to an int; a value that is not a finite number is refused
    // with a trace, one beyond the Int range clamped into it.
    void setLetterSpacing(double spacing);
    // True when the description's font/info element has an "lspace"
    // attribute. Without a description: the answer for this font's own
    // description, decided when it is loaded (false before its first load),
    // so that laying out text never reads a file.
    bool isBitmapFont(const pugi::xml_document* description = nullptr) const;

    // The default font's bitmap font once loaded.
    static std::shared_ptr<BitmapFont> defaultFont;
    static void resetStatics();

private:
    bool bitmapFont_ = false;
};

}  // namespace velmora
