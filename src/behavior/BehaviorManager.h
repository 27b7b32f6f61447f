#pragma once
// BehaviorManager: the live behaviours of one owner (an actor or the scene)
// in attach order, found by name; starts them, enables and disables them,
// reads and writes their attributes by name and delivers messages (a method
// name and an argument list) to one of them (say) or to all (shout).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "utils/Value.h"

namespace velmora {

class Behavior;

class BehaviorManager {
public:
    BehaviorManager();
    ~BehaviorManager();
    BehaviorManager(const BehaviorManager&) = delete;
    BehaviorManager& operator=(const BehaviorManager&) = delete;

    // Appends the behaviour; a later one of the same name takes the name.
    void add(std::shared_ptr<Behavior> behavior);
    // Drops every behaviour (messages then give null, queries false).
    void destroy();
    bool destroyed() const noexcept { return destroyed_; }
    // Empty again and usable (a new scene's manager).
    void reset();

    // Starts every behaviour in attach order; disabled ones get their script
    // and attributes but not init() (that waits for enableBehavior).
    void initScripts();

    // Shout: the message to every enabled behaviour that has a script (those
    // present when the shout starts); the last result, null when none had the method.
    Value call(const std::string& msg, const ValueList& args = {});
    // Say: the message to the named behaviour; null when it is absent,
    // disabled, scriptless or has no such method.
    Value call2(const std::string& behaviorName, const std::string& msg, const ValueList& args = {});
    // The delivery to one behaviour: nullopt when there was no result (no
    // such method, or it raised a text error: then forwardMessage ran).
    static std::optional<Value> deliver(Behavior& behavior, const std::string& msg, const ValueList& args);

    void enableBehavior(const std::string& behaviorName);
    void disableBehavior(const std::string& behaviorName);
    bool hasBehavior(const std::string& behaviorName) const;
    bool isBehaviorEnabled(const std::string& behaviorName) const;

    // The script field of the attribute (its display name or field name);
    // traced and null when the behaviour is missing.
    Value getAttribute(const std::string& behaviorName, const std::string& attributeName);
    // Writes the field (display names are mapped as for reading), then runs
    // the attribute-changed listeners of the field name. Writing a field the
    // class does not declare raises the text error "Invalid field:" + name.
    void setAttribute(const std::string& behaviorName, const std::string& attributeName, const Value& value);

    Behavior* get(const std::string& behaviorName) const;
    const std::vector<std::shared_ptr<Behavior>>& behaviors() const noexcept { return behaviors_; }

private:
    std::vector<std::shared_ptr<Behavior>> behaviors_;
    std::unordered_map<std::string, std::shared_ptr<Behavior>> cache_;
    bool destroyed_ = false;
};

}  // namespace velmora
