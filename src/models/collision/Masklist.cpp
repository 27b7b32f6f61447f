/*
 * Lets several masks answer a collision test as one and keeps a box around them. Adding or
 * removing a member rebuilds that box; a test walks the members in order, stops at the first hit
 * and copies a member's record onto a compound. Members are shared, so their plain reference to
 * the compound is set when they join and cleared when they leave.
 */
#include "models/collision/Masklist.h"

#include <algorithm>

#include "models/collision/CollisionActor.h"
#include "models/collision/GroupCollisionMap.h"
#include "utils/TextError.h"

namespace velmora {

Masklist::Masklist(const std::vector<std::shared_ptr<Mask>>& masks, CollisionActor* owner)
    : Hitbox(MaskClass::Masklist, 1, 1, 0, 0, true, 0) {
    // The base starts out solid; cleared here so that add() raises it again only for a solid
    // member. The parent must be set before add(), which hands it to the member.
    solid = false;
    parent = owner;
    for (const auto& m : masks) add(m);
}

Masklist::~Masklist() {
    for (auto& m : _masks)
        if (m && m->list == this) m->list = nullptr;
}

int Masklist::resolvedGroup(Mask& member) const {
    // Without a parent the marker stays in place, to be resolved by a later call.
    if (member.groupID == PARENT_GROUP && parent) member.groupID = parent->getGroupID();
    return member.groupID;
}

std::shared_ptr<Mask> Masklist::add(std::shared_ptr<Mask> mask) {
    if (!mask) return mask;
    if (static_cast<std::size_t>(_count) >= _masks.size()) _masks.resize(static_cast<std::size_t>(_count) + 1);
    _masks[static_cast<std::size_t>(_count)] = mask;
    ++_count;
    mask->list = this;
    mask->parent = parent;
    if (mask->solid) solid = true;
    update();
    const int group = resolvedGroup(*mask);
    for (int g : GroupCollisionMap::groupsCollidingWith(group))
        if (std::find(collideTypes.begin(), collideTypes.end(), g) == collideTypes.end()) collideTypes.push_back(g);
    return mask;
}

void Masklist::detach(Mask& member, bool keepParent) {
    member.list = nullptr;
    if (!keepParent) member.parent = nullptr;
    // The compound's record of its last hit must not outlive the member.
    if (lastCheckedMask == &member) lastCheckedMask = nullptr;
}

std::shared_ptr<Mask> Masklist::remove(const std::shared_ptr<Mask>& mask) {
    auto it = std::find(_masks.begin(), _masks.end(), mask);
    if (!mask || it == _masks.end()) return mask;
    _temp.clear();
    for (const auto& m : _masks)
        if (m != mask) _temp.push_back(m);
    detach(*mask, false);
    --_count;
    std::swap(_masks, _temp);
    _temp.clear();
    // The union box is taken over the remaining members.
    update();
    return mask;
}

void Masklist::removeAt(int index) {
    const int n = static_cast<int>(_masks.size());
    // An integer modulo by zero is undefined in C++, so an empty list is refused first.
    if (n == 0) throw TextError("Mod by 0 Error.");
    const int at = index % n;
    _temp.clear();
    // With members a, b, c, d and index 5, 5 % 4 is 1: walking down from the end keeps d, c, a and
    // drops b.
    for (int i = n - 1; i >= 0; --i) {
        auto& m = _masks[static_cast<std::size_t>(i)];
        if (i == at) {
            if (m) detach(*m, true);
            --_count;
        } else {
            _temp.push_back(m);
        }
    }
    std::swap(_masks, _temp);
    _temp.clear();
    update();
}

void Masklist::removeAll() {
    for (auto& m : _masks)
        if (m) detach(*m, true);
    _count = 0;
    _masks.clear();
    _temp.clear();
    update();
}

std::shared_ptr<Mask> Masklist::getMask(int index) const {
    const int n = static_cast<int>(_masks.size());
    if (n == 0) throw TextError("Mod by 0 Error.");
    // With three members, index 4 gives the second one, while -1 stays -1 and yields null.
    const int at = index % n;
    return at < 0 ? nullptr : _masks[static_cast<std::size_t>(at)];
}

void Masklist::assignTo(CollisionActor* actor) {
    for (auto& m : _masks)
        if (m) m->parent = actor;
    Mask::assignTo(actor);
}

void Masklist::update() {
    // Members at x 0 with width 10 and at x 20 with width 12 give left 0 and right 32, so _x
    // becomes 0 and _width 32.
    double left = 100000, top = 100000, right = 0, bottom = 0;
    for (int i = std::min(_count, static_cast<int>(_masks.size())) - 1; i >= 0; --i) {
        const Mask* m = _masks[static_cast<std::size_t>(i)].get();
        // Only rectangles have a box; a plain mask member adds nothing to it.
        if (!m || !m->isHitbox()) continue;
        const auto& h = static_cast<const Hitbox&>(*m);
        left = std::min<double>(left, h._x);
        top = std::min<double>(top, h._y);
        right = std::max<double>(right, h._x + h._width);
        bottom = std::max<double>(bottom, h._y + h._height);
    }
    _x = static_cast<int>(left);
    _y = static_cast<int>(top);
    _width = static_cast<int>(right - left);
    _height = static_cast<int>(bottom - top);
    Hitbox::update();
}

bool Masklist::collide(Mask& other) {
    if (_masks.empty()) return false;
    for (auto& m : _masks)
        if (m) resolvedGroup(*m);
    // Against another compound the filter applies one step later: a plain member hands itself to
    // other.collide(), where its own group is checked against the other's members.
    const bool filtered = other.maskClass() != MaskClass::Masklist && other.groupID != CollisionActor::REGION_GROUP;
    for (auto& m : _masks) {
        if (!m) continue;
        if (filtered && !GroupCollisionMap::canCollide(m->groupID, other.groupID)) continue;
        if (m->collide(other)) {
            lastBounds = m->lastBounds;
            lastCheckedMask = m.get();
            lastColID = other.groupID;
            return true;
        }
    }
    return false;
}

bool Masklist::collideMasklist(Masklist& other) {
    for (auto& a : _masks) {
        if (!a) continue;
        resolvedGroup(*a);
        for (auto& b : other._masks) {
            if (!b) continue;
            other.resolvedGroup(*b);
            if (a->collide(*b)) {
                // Unlike in collide(), the hit is recorded on the other compound. lastColID takes
                // the group of this side's member, so resolvedGroup(*a) has to run before this.
                other.lastBounds = b->lastBounds;
                other.lastCheckedMask = b.get();
                other.lastColID = a->groupID;
                return true;
            }
        }
    }
    return false;
}

}  // namespace velmora
