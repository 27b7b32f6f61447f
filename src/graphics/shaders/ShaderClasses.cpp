/*
 * Makes the shader effects creatable by class name, one ClassInfo record per effect. Each record
 * starts in effect(), which ties it to the BasicShader record, then gains a factory where the
 * constructor takes arguments, its setters, and finally registerClass. The factories turn loosely
 * typed script arguments into constructor arguments through number, flag and text, which also
 * supply the defaults. All of it runs inside the initialiser of one static, so it happens once.
 */
#include "graphics/shaders/ShaderClasses.h"

#include <memory>
#include <string>

#include "graphics/shaders/BloomShader.h"
#include "graphics/shaders/BlurShader.h"
#include "graphics/shaders/CSBShader.h"
#include "graphics/shaders/ExternalShader.h"
#include "graphics/shaders/GrainShader.h"
#include "graphics/shaders/GrayscaleShader.h"
#include "graphics/shaders/HueShader.h"
#include "graphics/shaders/InlineShader.h"
#include "graphics/shaders/InvertShader.h"
#include "graphics/shaders/ScanlineShader.h"
#include "graphics/shaders/SepiaShader.h"
#include "graphics/shaders/SharpenShader.h"
#include "graphics/shaders/TintShader.h"
#include "utils/ClassInfo.h"

namespace velmora {
namespace {

// Argument i, or `missing` when it was not given (or is null).
// One that is no number is refused with a text error naming it.
double number(Args args, std::size_t i, double missing) {
    // The index is tested before the element is read, so a short argument list is fine and simply
    // falls through to the default.
    return i < args.size() && !args[i].isNull()
               ? numbers::numberFrom<double>(args[i], "a shader's argument " + std::to_string(i))
               : missing;
}
// Follows number's rule for a missing or null argument, but converts with toBool, without an error
// text of its own.
bool flag(Args args, std::size_t i, bool missing) {
    return i < args.size() && !args[i].isNull() ? args[i].toBool() : missing;
}
// Only a missing argument becomes the empty string here; a null one is given and goes through
// ValueConvert, unlike in number and flag.
std::string text(Args args, std::size_t i) { return i < args.size() ? ValueConvert<std::string>::from(args[i]) : ""; }

template <class T>
ClassInfo<T> effect(const char* name) {
    // The unfinished record is returned by value so that the caller can chain the factory and
    // setters onto it; nothing is registered until the chain reaches registerClass.
    ClassInfo<T> info(name);
    info.base(BasicShader::record());
    return info;
}

}  // namespace

void registerShaderClasses() {
    // The lambda runs when the first call initialises the static. Later calls find it initialised
    // and skip the body, and the language makes a concurrent first call wait for the one in
    // progress.
    static const bool done = [] {
        BasicShader::record();
        // The factory passes every argument explicitly, so the constructor's own default is not
        // used on this path. The 1 here repeats the one in ScanlineShader.h, and the two have to
        // change together.
        effect<ScanlineShader>("ScanlineShader")
            .factory([](Args a) { return std::make_unique<ScanlineShader>(number(a, 0, 1)); })
            .method("setScale", &ScanlineShader::setScale)
            .registerClass();
        // This effect and the next two take no constructor arguments, so their records name no
        // factory.
        effect<SepiaShader>("SepiaShader").registerClass();
        effect<GrayscaleShader>("GrayscaleShader").registerClass();
        effect<InvertShader>("InvertShader").registerClass();
        effect<TintShader>("TintShader")
            .factory([](Args a) {
                // The colour arrives as a double and is cut to int. With no arguments the tint is
                // black (0) at amount 1, although the C++ constructor itself demands a colour.
                return std::make_unique<TintShader>(static_cast<int>(number(a, 0, 0)), number(a, 1, 1));
            })
            .method("setColor", &TintShader::setColor)
            .method("setAmount", &TintShader::setAmount)
            .registerClass();
        effect<CSBShader>("CSBShader")
            .factory([](Args a) {
                return std::make_unique<CSBShader>(number(a, 0, 1), number(a, 1, 1), number(a, 2, 1));
            })
            .method("setContrast", &CSBShader::setContrast)
            .method("setBrightness", &CSBShader::setBrightness)
            .method("setSaturation", &CSBShader::setSaturation)
            .registerClass();
        // When only a hue is given, the second argument counts as true, so the hue is read in
        // degrees.
        effect<HueShader>("HueShader")
            .factory([](Args a) { return std::make_unique<HueShader>(number(a, 0, 0), flag(a, 1, true)); })
            .method("setHue", &HueShader::setHue, {Value(true)})
            .registerClass();
        effect<BlurShader>("BlurShader")
            .factory([](Args a) {
                return std::make_unique<BlurShader>(number(a, 0, 2), number(a, 1, 1), number(a, 2, 1));
            })
            .method("setRadius", &BlurShader::setRadius)
            .method("setDirectionX", &BlurShader::setDirectionX)
            .method("setDirectionY", &BlurShader::setDirectionY)
            .registerClass();
        effect<SharpenShader>("SharpenShader")
            .factory([](Args a) { return std::make_unique<SharpenShader>(number(a, 0, 2)); })
            .registerClass();
        effect<BloomShader>("BloomShader")
            .factory([](Args a) {
                // Arguments go by position, and null counts as not given. A script can therefore
                // change only the third one by passing null, null, 6: the first two stay 0.25 and
                // 0.004 and the rest keep their defaults.
                return std::make_unique<BloomShader>(number(a, 0, 0.25), number(a, 1, 0.004), number(a, 2, 4),
                                                     number(a, 3, 3), number(a, 4, 0.4), number(a, 5, 0.6),
                                                     number(a, 6, 0.012), number(a, 7, 0.009), number(a, 8, 0.0075));
            })
            .registerClass();
        effect<GrainShader>("GrainShader")
            .factory([](Args a) {
                // The switch sits between two numbers: 0.1, null, 0.3 gives a grain amount of 0.1,
                // no colour, a colour amount of 0.3, and the defaults 1.6 and 1 for the rest.
                return std::make_unique<GrainShader>(number(a, 0, 0.05), flag(a, 1, false), number(a, 2, 0.6),
                                                     number(a, 3, 1.6), number(a, 4, 1));
            })
            .method("setGrainAmount", &GrainShader::setGrainAmount)
            .method("setColorAmount", &GrainShader::setColorAmount)
            .method("setGrainSize", &GrainShader::setGrainSize)
            .method("setLuminance", &GrainShader::setLuminance)
            .method("enableColor", &GrainShader::enableColor)
            .method("disableColor", &GrainShader::disableColor)
            .registerClass();
        effect<InlineShader>("InlineShader")
            .factory([](Args a) { return std::make_unique<InlineShader>(text(a, 0)); })
            .registerClass();
        effect<ExternalShader>("ExternalShader")
            .factory([](Args a) { return std::make_unique<ExternalShader>(text(a, 0)); })
            .registerClass();
        return true;
    }();
    (void)done;
}

}  // namespace velmora
