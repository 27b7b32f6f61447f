#pragma once
// BasicShader: a full-screen shader effect as scripts see it. It owns its
// pass (`model`); enable() hands the pass, with the passes of the effects
// combined before it, to the engine; disable() drops every pass.
//
//   a.combine(b).combine(c); c.enable();   // the frame goes through a, b, c
#include <memory>
#include <string>

#include "utils/ClassRecord.h"
#include "utils/Object.h"
#include "utils/Value.h"

namespace velmora {

class EasingFunction;
class PostProcess;

class BasicShader : public Object {
public:
    BasicShader();
    ~BasicShader() override;

    // The effect before this one in a chain, and the one after it.
    Ref<BasicShader> multipassParent;
    Ref<BasicShader> multipassTarget;
    std::shared_ptr<PostProcess> model;

    void enable();
    void disable();
    // This effect comes before `other`; returns other (so chains read a.combine(b).combine(c)).
    BasicShader* combine(BasicShader* other);
    void setProperty(const std::string& name, const Value& value);
    double getProperty(const std::string& name) const;
    void tweenProperty(const std::string& name, double target, double duration = 1,
                       const EasingFunction* easing = nullptr);
    void setTimeScale(double value);

    // The by-name record of the members above (every effect's base).
    static const ClassRecord& record();

protected:
    // Makes the pass (see PostProcess).
    void build(const std::string& source, bool literal);
};

}  // namespace velmora
