/*
 * Registers the transitions with the class registry, so that they can be created by name from a
 * list of dynamic values. registerTransitionClasses first registers the base with its fields and
 * methods, then each effect with a factory that turns its arguments into constructor parameters.
 * The small helpers above it do the conversion, filling in defaults for some missing arguments and
 * refusing numbers that do not fit. A refusal is thrown while the arguments are being converted,
 * before any effect is built.
 */
#include "graphics/transitions/TransitionClasses.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "graphics/transitions/BlindsTransition.h"
#include "graphics/transitions/BubblesTransition.h"
#include "graphics/transitions/CircleTransition.h"
#include "graphics/transitions/PixelizeTransition.h"
#include "graphics/transitions/RectangleTransition.h"
#include "graphics/transitions/SlideTransition.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "utils/ClassInfo.h"

namespace velmora {
namespace {

// An index past the end reads as null, so a left-out argument and an explicit null are treated
// alike. The null is static because the function returns a reference, which must stay valid after
// the call.
const Value& arg(Args args, std::size_t i) {
    static const Value null;
    return i < args.size() ? args[i] : null;
}
std::string text(Args args, std::size_t i) { return ValueConvert<std::string>::from(arg(args, i)); }
// Numbers by name follow the engine's rule: one that is no number, or
// beyond the parameter's type, is refused with a text error naming it.
double number(Args args, std::size_t i) {
    return numbers::numberFrom<double>(arg(args, i), "a transition's argument " + std::to_string(i));
}
// missing stands in only for null; a value that is present but not a valid int is refused rather
// than replaced.
int count(Args args, std::size_t i, int missing) {
    return arg(args, i).isNull() ? missing
                                 : numbers::numberFrom<int>(arg(args, i), "a transition's argument " + std::to_string(i));
}
// A colour is 32 bits: an Int's bits (0xFF000000 is a negative Int), or a
// number up to 0xFFFFFFFF.
std::uint32_t colour(Args args, std::size_t i) {
    // Opaque black, the same default that the constructors declare for their colour.
    if (arg(args, i).isNull()) return 0xFF000000u;
    const std::string what = "a transition's colour (argument " + std::to_string(i) + ")";
    // Read as 64 bits so that both spellings of a colour fit: -16777216 and 4278190080 each end up
    // as 0xFF000000 after the cast. A 32-bit signed read would refuse the second.
    const auto bits = numbers::numberFrom<std::int64_t>(arg(args, i), what);
    if (bits < std::numeric_limits<std::int32_t>::min() || bits > std::numeric_limits<std::uint32_t>::max())
        throw TextError(what + " refused: " + std::to_string(bits) + " is not a 32-bit colour");
    return static_cast<std::uint32_t>(bits);
}

// The static reference makes the registration run on the first call only; later calls return the
// same record, which each effect uses as its base.
const ClassRecord& transitionRecord() {
    static const ClassRecord& r = ClassInfo<Transition>("Transition")
                                      .constructor<double>()
                                      .field("duration", &Transition::duration)
                                      .field("direction", &Transition::direction)
                                      .field("active", &Transition::active)
                                      .field("complete", &Transition::complete)
                                      .method("start", &Transition::start)
                                      .method("cleanup", &Transition::cleanup)
                                      .method("update", &Transition::update)
                                      .method("stop", &Transition::stop)
                                      .method("reset", &Transition::reset)
                                      .method("deactivate", &Transition::deactivate)
                                      .method("isActive", &Transition::isActive)
                                      .method("isComplete", &Transition::isComplete)
                                      .method("getDuration", &Transition::getDuration)
                                      .registerClass();
    return r;
}

// Only the name, base and factory are registered here, so an effect adds no fields or methods of
// its own to the record.
template <class T>
void effect(const char* name, ClassRecord::Factory factory) {
    ClassInfo<T>(name).base(transitionRecord()).factory(std::move(factory)).registerClass();
}

}  // namespace

void registerTransitionClasses() {
    // The initialiser of a local static runs once, so repeated calls do not register the classes
    // again.
    static const bool done = [] {
        // Registers the base before the effects that refer to it.
        transitionRecord();
        // The numbers are positions in the argument list: direction, duration, a count that
        // defaults to 10, then the colour.
        effect<BlindsTransition>("BlindsTransition", [](Args a) -> std::unique_ptr<Object> {
            return std::make_unique<BlindsTransition>(text(a, 0), number(a, 1), count(a, 2, 10), colour(a, 3));
        });
        effect<BubblesTransition>("BubblesTransition", [](Args a) -> std::unique_ptr<Object> {
            return std::make_unique<BubblesTransition>(text(a, 0), number(a, 1), count(a, 2, 50), colour(a, 3));
        });
        effect<CircleTransition>("CircleTransition", [](Args a) -> std::unique_ptr<Object> {
            return std::make_unique<CircleTransition>(text(a, 0), number(a, 1), colour(a, 2));
        });
        effect<PixelizeTransition>("PixelizeTransition", [](Args a) -> std::unique_ptr<Object> {
            // Both sizes default to 1, so with only a duration given the scene is shown unchanged
            // for that time.
            return std::make_unique<PixelizeTransition>(number(a, 0), count(a, 1, 1), count(a, 2, 1));
        });
        effect<RectangleTransition>("RectangleTransition", [](Args a) -> std::unique_ptr<Object> {
            return std::make_unique<RectangleTransition>(text(a, 0), number(a, 1), colour(a, 2));
        });
        effect<SlideTransition>("SlideTransition", [](Args a) -> std::unique_ptr<Object> {
            // The engine is looked up when the effect is created, not at registration, so the
            // effect gets the layers of the engine running at that moment. Without one it gets
            // null for both, and its pictures leave them out.
            Engine* engine = Engine::current();
            // The script arguments are only the duration and then the direction, in the reverse
            // order of the blinds, bubbles, circle and rectangle effects; the two layers come from
            // the engine.
            return std::make_unique<SlideTransition>(engine ? engine->master : nullptr,
                                                     engine ? engine->colorLayer : nullptr, number(a, 0), text(a, 1));
        });
        return true;
    }();
    (void)done;
}

}  // namespace velmora
