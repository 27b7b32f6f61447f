/*
 * Gives the behaviour tests ready-made script classes, and a factory that wraps one of them in a
 * Behavior by its registered name. A static record() in each class describes its fields and
 * methods to the class registry on the first call and returns the same reference afterwards.
 * makeBehavior runs registerTestClasses before it builds anything, so the class name passed as
 * text is known by then. The classes count their init calls, and some keep the messages forwarded
 * to them, so a test can check what reached an instance.
 */
#pragma once
// Small behaviour classes shared by the behaviour tests (and the engine stand-in they use).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "behavior/ActorBase.h"
#include "behavior/ActorScript.h"
#include "behavior/Behavior.h"
#include "behavior/SceneScript.h"
#include "engine/Engine.h"
#include "support/BareEngine.h"
#include "utils/ClassInfo.h"
#include "utils/TextError.h"

namespace velmora::testing {

// A scene behaviour with one field of each kind the attribute tests write.
class Sheet : public SceneScript {
public:
    // Pairs "Alone" with _Alone per instance, while _Speed gets its second name "Speed" in
    // record(); the class so covers both ways of naming a field.
    Sheet() { nameMap["Alone"] = "_Alone"; }
    double _Speed = 7;
    std::string _Title = "initial";
    ListPtr _Items;
    MapPtr _Table;
    // Starts as text, not null, so that a test can tell a field nobody wrote from one that was set
    // to null.
    Value _Target = Value("untouched");
    Value _Group = Value("untouched");
    Value _Area = Value("untouched");
    Value _Link = Value("untouched");
    double _Alone = 0;
    int inits = 0;
    std::vector<std::string> forwarded;
    // Empty lets init succeed; any other text becomes the message of the error init throws.
    std::string failInit;

    void init() override {
        // Counted before the throw, so a failing init still shows up as one call.
        ++inits;
        if (!failInit.empty()) throw TextError(failInit);
    }
    void forwardMessage(const std::string& msg) override { forwarded.push_back(msg); }

    static const ClassRecord& record() {
        // The base's record is an argument of the chain, so SceneScript is registered before Sheet
        // is.
        static const ClassRecord& r = ClassInfo<Sheet>("tests.Sheet")
                                          .base(SceneScript::record())
                                          .field("_Speed", &Sheet::_Speed, "Speed")
                                          .field("_Title", &Sheet::_Title)
                                          .field("_Items", &Sheet::_Items)
                                          .field("_Table", &Sheet::_Table)
                                          .field("_Target", &Sheet::_Target)
                                          .field("_Group", &Sheet::_Group)
                                          .field("_Area", &Sheet::_Area)
                                          .field("_Link", &Sheet::_Link)
                                          .field("_Alone", &Sheet::_Alone)
                                          .registerClass();
        return r;
    }
};

// An actor behaviour.
class Mover : public ActorScript {
public:
    // There is no default constructor: a Mover needs its actor from the start, which is why
    // record() names the ActorBase* argument for whoever builds one through the registry.
    explicit Mover(ActorBase* a) : ActorScript(a) {}
    Value _Target = Value("untouched");
    int inits = 0;
    void init() override { ++inits; }

    static const ClassRecord& record() {
        static const ClassRecord& r = ClassInfo<Mover>("tests.Mover")
                                          .base(ActorScript::record())
                                          .constructor<ActorBase*>()
                                          .field("_Target", &Mover::_Target)
                                          .registerClass();
        return r;
    }
};

// Answers messages by name; records what reached it.
class Responder : public SceneScript {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<std::string> forwarded;
    int inits = 0;
    void init() override { ++inits; }
    void forwardMessage(const std::string& msg) override { forwarded.push_back(msg); }

    // Each class made by the macro hides this with a record() of its own and passes this one as
    // its base.
    static const ClassRecord& record() {
        static const ClassRecord& r = ClassInfo<Responder>("tests.Responder").base(SceneScript::record()).registerClass();
        return r;
    }
};

// Responders with different methods.
#define VELMORA_TEST_RESPONDER(Name, Body)                                                          \
    class Name : public Responder {                                                                 \
    public:                                                                                         \
        static const ClassRecord& record() {                                                        \
            static const ClassRecord& r = ClassInfo<Name>("tests." #Name).base(Responder::record()) Body \
                                              .registerClass();                                     \
            return r;                                                                               \
        }                                                                                           \
    };

// The second macro argument is pasted into the builder chain before registerClass(), so Silent,
// with an empty one, has no "ask" at all. AnswersError must spell out its return type: a lambda
// that only throws would be deduced as void.
VELMORA_TEST_RESPONDER(AnswersFive, .rawMethod("ask", [](AnswersFive&, Args) { return Value(5); }))
VELMORA_TEST_RESPONDER(AnswersNull, .rawMethod("ask", [](AnswersNull&, Args) { return Value(); }))
VELMORA_TEST_RESPONDER(AnswersArg, .rawMethod("ask", [](AnswersArg&, Args a) { return a.empty() ? Value() : a[0]; }))
VELMORA_TEST_RESPONDER(AnswersError, .rawMethod("ask", [](AnswersError&, Args) -> Value { throw TextError("bad"); }))
VELMORA_TEST_RESPONDER(Silent, )

#undef VELMORA_TEST_RESPONDER

inline void registerTestClasses() {
    Sheet::record();
    Mover::record();
    // Responder is not listed because each of these records asks for Responder::record() as its
    // base.
    AnswersFive::record();
    AnswersNull::record();
    AnswersArg::record();
    AnswersError::record();
    Silent::record();
}

// A live behaviour of class `cls` for `owner` on `engine`.
inline std::shared_ptr<Behavior> makeBehavior(Engine* engine, Object* owner, const std::string& name,
                                              const std::string& cls, AttributeMap attributes = {},
                                              const std::string& type = "scene", bool enabled = true) {
    // Cheap to repeat for each behaviour, as the records are function-local statics.
    registerTestClasses();
    return std::make_shared<Behavior>(owner, engine, 1, name, cls, enabled, false, std::move(attributes), type, false);
}

}  // namespace velmora::testing
