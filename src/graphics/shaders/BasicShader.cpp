/*
 * Script-facing base of the full-screen effects, which forwards its work to a pass held in model
 * and to the running engine. A derived constructor calls build first, because values set while
 * model is null are dropped. Combining links two effects in both directions, and enabling the last
 * effect of a chain hands its pass to the engine. The by-name record at the end exposes the same
 * operations to scripts.
 */
#include "graphics/shaders/BasicShader.h"

#include "engine/Engine.h"
#include "graphics/shaders/PostProcess.h"
#include "platform/Trace.h"
#include "utils/ClassInfo.h"
#include "utils/Numbers.h"
#include "utils/motion/EasingFunction.h"

namespace velmora {

BasicShader::BasicShader() = default;

BasicShader::~BasicShader() = default;

// Makes the pass and gives it a pointer back to this effect. With literal true, source is the
// shader text itself; ExternalShader passes a file path with false.
void BasicShader::build(const std::string& source, bool literal) {
    model = std::make_shared<PostProcess>(this, source, literal);
}

void BasicShader::enable() {
    Engine* engine = Engine::current();
    if (!engine) {
        platform::trace("Shader not enabled: no engine is running");
        return;
    }
    if (model) engine->addShader(*model);
}

// Clears all of the engine's passes, not just this effect's. Without an engine it does nothing.
void BasicShader::disable() {
    if (Engine* engine = Engine::current()) engine->clearShaders();
}

BasicShader* BasicShader::combine(BasicShader* other) {
    if (!other) {
        platform::trace("Shader not combined: the other shader is null");
        return nullptr;
    }
    // After a.combine(b), a's target is b and b's parent is a, so a chain can be walked from
    // either end.
    multipassTarget = other;
    other->multipassParent = this;
    return other;
}

void BasicShader::setProperty(const std::string& name, const Value& value) {
    if (model) model->setUniform(name, value);
}

// Answers -1 while there is no pass, so that value alone does not prove the uniform holds -1.
double BasicShader::getProperty(const std::string& name) const { return model ? model->getUniform(name) : -1; }

void BasicShader::tweenProperty(const std::string& name, double target, double duration, const EasingFunction* easing) {
    if (model) model->tweenUniform(name, target, duration, easing);
}

void BasicShader::setTimeScale(double value) {
    // The pass's clock would become no number, and every uniform time with it.
    if (numbers::refused("BasicShader.setTimeScale", "", {value}, numbers::ANY, "the time scale")) return;
    if (model) model->timeScale = value;
}

const ClassRecord& BasicShader::record() {
    static const ClassRecord& r =
        ClassInfo<BasicShader>("BasicShader")
            .noFactory()
            .field("multipassParent", &BasicShader::multipassParent)
            .field("multipassTarget", &BasicShader::multipassTarget)
            .method("enable", &BasicShader::enable)
            .method("disable", &BasicShader::disable)
            .method("combine", &BasicShader::combine)
            .method("setProperty", &BasicShader::setProperty)
            .method("getProperty", &BasicShader::getProperty)
            .rawMethod(
                "tweenProperty",
                [](BasicShader& s, Args a) {
                    // Scripts may leave out trailing arguments, so each index is checked against
                    // the size before it is read. A missing or null duration becomes 1:
                    // tweenProperty("radius", 5) runs to 5 with duration 1.
                    const Value none;
                    const Value& duration = a.size() > 2 ? a[2] : none;
                    const Value& easing = a.size() > 3 ? a[3] : none;
                    const double to = a.size() > 1 ? numbers::numberFrom<double>(a[1], "tweenProperty argument 1") : 0;
                    const double seconds =
                        duration.isNull() ? 1.0 : numbers::numberFrom<double>(duration, "tweenProperty argument 2");
                    s.tweenProperty(a.size() > 0 ? a[0].toString() : "", to, seconds, easing.objectAs<EasingFunction>());
                    return Value();
                },
                4)
            .method("setTimeScale", &BasicShader::setTimeScale)
            .registerClass();
    return r;
}

}  // namespace velmora
