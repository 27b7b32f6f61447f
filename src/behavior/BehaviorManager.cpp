/*
 * Keeps one owner's behaviours in two views: behaviors_ in the order of adding, for starting
 * scripts and for messages to all, and cache_ by name, for requests to a single behaviour. add
 * fills both and destroy empties both; after destroy, add is refused and call gives null until
 * reset. Messages go through deliver, which tries a script method, then a function field, then
 * forwardMessage. A shared_ptr holds the behaviour while a message or init() runs, since scripts
 * can change the manager from inside.
 */
#include "behavior/BehaviorManager.h"

#include <utility>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "platform/Trace.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"

namespace velmora {

BehaviorManager::BehaviorManager() = default;
BehaviorManager::~BehaviorManager() = default;

void BehaviorManager::add(std::shared_ptr<Behavior> behavior) {
    if (!behavior) return;
    if (destroyed_) {
        platform::trace("BehaviorManager.add refused: the manager was destroyed (" + behavior->name + ")");
        return;
    }
    // A later behaviour of the same name takes over the name here, while both stay in behaviors_:
    // call reaches both, call2 only the later one.
    cache_[behavior->name] = behavior;
    behaviors_.push_back(std::move(behavior));
}

void BehaviorManager::destroy() {
    // Scripts may still send messages while they go: empty the manager first.
    auto gone = std::exchange(behaviors_, {});
    // gone still holds the behaviours, so clearing the cache destroys none of them. By the time
    // gone is cleared destroyed_ is set as well, and a message sent by a dying script returns null
    // at once.
    cache_.clear();
    destroyed_ = true;
    gone.clear();
}

void BehaviorManager::reset() {
    destroy();
    destroyed_ = false;
}

void BehaviorManager::initScripts() {
    // Index walk: a starting script may add behaviours to its own owner.
    for (std::size_t i = 0; i < behaviors_.size(); ++i) {
        std::shared_ptr<Behavior> b = behaviors_[i];
        // A disabled behaviour gets its script and attributes now, but its init() waits for
        // enableBehavior.
        b->initScript(!b->enabled);
    }
}

// An empty result means that neither a method nor a function field answered. That differs from a
// null Value, which counts as an answer and in call replaces an earlier one.
std::optional<Value> BehaviorManager::deliver(Behavior& behavior, const std::string& msg, const ValueList& args) {
    Script* script = behavior.script.get();
    if (!script) return std::nullopt;
    // The delivery may lead to the script being destroyed; this weak reference lets the catch
    // block find out before it uses the pointer again.
    ObjectRef alive = script->ref();
    try {
        if (const ClassRecord* record = ClassRegistry::of(*script)) {
            if (auto result = record->invoke(*script, msg, Args(args.data(), args.size()))) return result;
            // A field holding a function answers the message too.
            if (auto member = record->get(*script, msg); member && member->isFunction())
                return member->call(Args(args.data(), args.size()));
        }
        script->forwardMessage(msg);
    } catch (const TextError&) {
        if (alive) script->forwardMessage(msg);
    }
    return std::nullopt;
}

Value BehaviorManager::call(const std::string& msg, const ValueList& args) {
    if (destroyed_) return Value();
    Value result;
    // The count is taken first so that behaviours added during the message do not receive it; the
    // second loop test ends the walk if a script empties the list. The last answer wins: with 5, 7
    // and then no answer, the result is 7.
    const std::size_t count = behaviors_.size();
    for (std::size_t i = 0; i < count && i < behaviors_.size(); ++i) {
        std::shared_ptr<Behavior> b = behaviors_[i];  // stays alive through the delivery
        if (!b->enabled || !b->script) continue;
        if (auto r = deliver(*b, msg, args)) result = std::move(*r);
    }
    return result;
}

Value BehaviorManager::call2(const std::string& behaviorName, const std::string& msg, const ValueList& args) {
    auto it = cache_.find(behaviorName);
    if (it == cache_.end()) return Value();
    std::shared_ptr<Behavior> b = it->second;
    if (!b->enabled || !b->script) return Value();
    auto r = deliver(*b, msg, args);
    return r ? *r : Value();
}

void BehaviorManager::enableBehavior(const std::string& behaviorName) {
    auto it = cache_.find(behaviorName);
    if (it == cache_.end()) return;
    std::shared_ptr<Behavior> b = it->second;
    // init() runs before enabled is set, so messages it sends through call do not come back to a
    // behaviour that was disabled. After a TextError the behaviour is enabled all the same, and
    // scriptInit stays false, so the next enableBehavior runs init() again.
    if (b->script && !b->script->scriptInit) {
        try {
            b->script->init();
            b->script->scriptInit = true;
        } catch (const TextError& e) {
            platform::trace("Error in when created for behavior: " + behaviorName);
            platform::trace(e.text());
        }
    }
    b->enabled = true;
}

void BehaviorManager::disableBehavior(const std::string& behaviorName) {
    if (Behavior* b = get(behaviorName)) b->enabled = false;
}

bool BehaviorManager::hasBehavior(const std::string& behaviorName) const { return get(behaviorName) != nullptr; }

bool BehaviorManager::isBehaviorEnabled(const std::string& behaviorName) const {
    Behavior* b = get(behaviorName);
    return b && b->enabled;
}

Behavior* BehaviorManager::get(const std::string& behaviorName) const {
    auto it = cache_.find(behaviorName);
    return it == cache_.end() ? nullptr : it->second.get();
}

Value BehaviorManager::getAttribute(const std::string& behaviorName, const std::string& attributeName) {
    Behavior* b = get(behaviorName);
    if (!b || !b->script) {
        platform::trace("Warning: Behavior does not exist - " + behaviorName);
        return Value();
    }
    return ClassRegistry::getField(*b->script, b->script->toInternalName(attributeName));
}

void BehaviorManager::setAttribute(const std::string& behaviorName, const std::string& attributeName,
                                   const Value& value) {
    std::shared_ptr<Behavior> b;
    if (auto it = cache_.find(behaviorName); it != cache_.end()) b = it->second;
    if (!b || !b->script) {
        platform::trace("Warning: Behavior does not exist - " + behaviorName);
        return;
    }
    // Display names map to field names for writing as they do for reading.
    std::string field = b->script->toInternalName(attributeName);
    ClassRegistry::setField(*b->script, field, value);
    // The script is told after the write, under the field name and not the display name, and also
    // when the new value equals the old one.
    if (b->script) b->script->propertyChanged(field, value);
}

}  // namespace velmora
