#pragma once
// Masklist: several masks acting as one. Its own rectangle is the union box
// of its members; its test tries the members in order, each filtered by the
// game model's group collision map (GroupCollisionMap).
#include <memory>
#include <vector>

#include "models/collision/Hitbox.h"

namespace velmora {

class Masklist : public Hitbox {
public:
    // The members are added in order; the parent is set directly (no update of the members).
    explicit Masklist(const std::vector<std::shared_ptr<Mask>>& masks = {}, CollisionActor* parent = nullptr);
    ~Masklist() override;
    // Members hold a reference to their compound: a compound is not copied.
    Masklist(const Masklist&) = delete;
    Masklist& operator=(const Masklist&) = delete;

    int count() const { return _count; }
    const std::vector<std::shared_ptr<Mask>>& masks() const { return _masks; }

    // Appends a member: it joins this compound and its parent, a solid member
    // makes the compound solid, the union box is recomputed, a member group of
    // PARENT_GROUP becomes the parent's group, and the groups that group
    // collides with are added to collideTypes.
    std::shared_ptr<Mask> add(std::shared_ptr<Mask> mask);
    // Removes a member (by identity), keeping the order of the others; it loses its compound and parent.
    std::shared_ptr<Mask> remove(const std::shared_ptr<Mask>& mask);
    // Removes the member at index modulo the member count; the others end up in
    // reverse order, and the removed one keeps its parent. With no members:
    // the text error "Mod by 0 Error.".
    void removeAt(int index);
    void removeAll();
    // The member at index modulo the member count (null for a negative
    // remainder); with no members: the text error "Mod by 0 Error.".
    std::shared_ptr<Mask> getMask(int index) const;

    void assignTo(CollisionActor* actor) override;
    // The union box of the Hitbox members; x = y = 100000, width = height = -100000 when there are none.
    void update() override;
    // The first member that collides with other (group-filtered unless other is
    // a compound or a region mask) records the hit on this compound.
    bool collide(Mask& other) override;
    // The first pair of members of this compound and other that collide, without group filtering.
    bool collideMasklist(Masklist& other) override;

private:
    int resolvedGroup(Mask& member) const;
    void detach(Mask& member, bool keepParent);

    std::vector<std::shared_ptr<Mask>> _masks;
    std::vector<std::shared_ptr<Mask>> _temp;
    int _count = 0;
};

}  // namespace velmora
