/*
 * Loads a bitmap font from an XML description and an image, and measures text with it.
 * loadGraphics() reads the description, then the image, and combines them into a BitmapFont; a
 * failure it handles on the way leaves the object as it was. The default font also publishes its
 * BitmapFont in a shared static, which other fonts take over when they are unloaded. Until a font
 * has been loaded or unloaded that way its pointer is null, and its measurements are 0.
 */
#include "models/resource/Font.h"

#include <exception>
#include <stdexcept>
#include <string_view>

#include <pugixml.hpp>

#include "behavior/ScriptNumbers.h"
#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"

namespace velmora {

std::shared_ptr<BitmapFont> Font::defaultFont;

namespace {

// The parsed description at path; nullopt (traced, naming the font and the
// file) when it is missing or not XML.
bool readDescription(const std::string& who, const std::string& path, pugi::xml_document& doc) {
    auto text = Data::assets().text(path);
    if (!text) {
        platform::warning("Font " + who + ": description " + path + " is missing; the font stays unloaded");
        return false;
    }
    pugi::xml_parse_result r = doc.load_buffer(text->data(), text->size());
    if (!r) {
        platform::warning("Font " + who + ": description " + path + " is not readable XML (" + r.description() +
                        " at offset " + std::to_string(r.offset) + "); the font stays unloaded");
        return false;
    }
    return true;
}

// Turns both failures, a null image and a thrown exception, into one warning and a null result, so
// the caller has a single case to test.
AssetSource::Image readImage(const std::string& who, const std::string& path, bool useCache) {
    std::string problem = "is missing";
    try {
        if (auto image = Data::assets().image(path, useCache))
            return image;
    } catch (const std::exception& e) {
        problem = std::string("cannot be read (") + e.what() + ")";
    }
    platform::warning("Font " + who + ": image " + path + " " + problem + "; the font stays unloaded");
    return nullptr;
}

}  // namespace

Font::Font(int ID_, int atlasID_, std::string name_, bool isDefault_)
    : Resource(ID_, std::move(name_), atlasID_), isDefault(isDefault_) {
    // A virtual call in a constructor runs this class's version: an override in a derived class
    // would not be reached from here.
    if (isAtlasActive()) loadGraphics();
}

std::string Font::assetPath(const std::string& extension) const {
    return "assets/graphics/" + Engine::IMG_BASE + "/font-" + std::to_string(ID) + extension;
}

void Font::loadGraphics() {
    if (graphicsLoaded) return;
    const std::string who = isDefault ? std::string("(default)") : sID;
    const std::string descPath = isDefault ? DEFAULT_FONT_PATH : assetPath(".fnt");
    const std::string imagePath = isDefault ? DEFAULT_IMAGE_PATH : assetPath(".png");
    pugi::xml_document doc;
    if (!readDescription(who, descPath, doc)) return;
    // Only the default font's image is requested through the cache; other fonts ask for a fresh
    // decode.
    auto image = readImage(who, imagePath, isDefault);
    if (!image) return;
    auto loaded = std::make_shared<BitmapFont>();
    try {
        loaded->loadAngelCode(std::move(image), doc);
    } catch (const std::runtime_error& e) {
        // Only runtime errors count as a bad description; other exceptions, such as a failed
        // allocation, pass on to the caller.
        platform::warning("Font " + who + ": description " + descPath + ": " + e.what() + "; the font stays unloaded");
        return;
    }
    // Members change only from here on, once the steps that can fail are done, so a failed load
    // never leaves a new font with old metrics.
    font = loaded;
    // Remembered now because the parsed document is gone when this method returns.
    bitmapFont_ = isBitmapFont(&doc);
    letterSpacing = 0;
    if (isDefault) {
        defaultFont = loaded;
        fontScale = Engine::SCALE;
        loaded->isDefault = true;
    } else {
        fontScale = 1;
    }
    graphicsLoaded = true;
}

void Font::unloadGraphics() {
    if (!graphicsLoaded) return;
    // Takes whatever the default is at this moment: null if it was never loaded, and for the
    // default font normally its own BitmapFont, which therefore stays alive.
    font = defaultFont;
    fontScale = 1;
    letterSpacing = 0;
    graphicsLoaded = false;
}

// The scaled height is cut, not rounded: 22.5 gives 22.
int Font::getHeight() const { return font ? static_cast<int>(font->getFontHeight() * fontScale) : 0; }

void Font::setLetterSpacing(double spacing) {
    // A refused value yields no result, and the previous spacing stays.
    if (auto whole = scriptnumbers::toInt(spacing, "setLetterSpacing", "the spacing")) letterSpacing = *whole;
}

int Font::getTextWidth(const std::string& text) const {
    return font ? font->getTextWidth(text, letterSpacing, fontScale) : 0;
}

bool Font::isBitmapFont(const pugi::xml_document* description) const {
    if (!description) return bitmapFont_;
    for (pugi::xml_node font : description->children("font"))
        for (pugi::xml_node info : font.children("info"))
            for (pugi::xml_attribute a : info.attributes())
                if (std::string_view(a.name()) == "lspace") return true;
    return false;
}

// Drops only the static reference; fonts that already hold the default BitmapFont keep it alive.
void Font::resetStatics() { defaultFont.reset(); }

}  // namespace velmora
