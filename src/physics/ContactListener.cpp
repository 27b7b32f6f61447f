/*
 * Files each contact under the number the world gives it at begin, and gets that number back at
 * end to find the entry. Both callbacks sort the pair by the same actor flags, so these must not
 * change while a contact is open, or the end looks in the wrong table.
 */
#include "physics/ContactListener.h"

#include <box2d/b2_contact.h>

#include "models/actor/Actor.h"
#include "models/collision/Collision.h"
#include "physics/PhysicsWorld.h"

namespace velmora {

int ContactListener::KEY_LOCK = 0;

namespace {

// A region meeting another region or terrain fails this test and is filed as a plain contact.
bool ordinary(const Actor& a) { return !a.isRegion && !a.isTerrainRegion; }

}  // namespace

void ContactListener::BeginContact(b2Contact* contact) {
    const int key = world_.number(contact);
    Actor* a = PhysicsWorld::owner(contact->GetFixtureA());
    Actor* b = PhysicsWorld::owner(contact->GetFixtureB());
    if (a && b && a->isRegion && ordinary(*b)) {
        a->regionAddActor(*b);
        b->addRegionContact(key, contact);
        return;
    }
    if (a && b && b->isRegion && ordinary(*a)) {
        b->regionAddActor(*a);
        a->addRegionContact(key, contact);
        return;
    }
    if (a) a->addContact(key, contact);
    if (b && b != a) b->addContact(key, contact);
}

void ContactListener::EndContact(b2Contact* contact) {
    const std::optional<int> numbered = world_.unnumber(contact);
    if (!numbered) return;  // never numbered, or ended already
    const int key = *numbered;
    Actor* a = PhysicsWorld::owner(contact->GetFixtureA());
    Actor* b = PhysicsWorld::owner(contact->GetFixtureB());
    Actor* region = nullptr;
    Actor* other = nullptr;
    if (a && b && a->isRegion && ordinary(*b)) {
        region = a;
        other = b;
    } else if (a && b && b->isRegion && ordinary(*a)) {
        region = b;
        other = a;
    }
    if (region) {
        // Must precede the scan, which would otherwise find this very contact and count the actor
        // as inside.
        other->removeRegionContact(key);
        bool stillInside = false;
        for (const auto& [k, c] : other->regionContacts) {
            if (PhysicsWorld::owner(c->GetFixtureA()) == region || PhysicsWorld::owner(c->GetFixtureB()) == region) {
                stillInside = true;
                break;
            }
        }
        // With contacts 7 and 8 open to one region, ending 7 keeps the actor inside and ending 8
        // removes it; a recycled actor leaves at the first end.
        if (!stillInside || other->recycled) region->regionRemoveActor(*other);
        return;
    }
    if (a) a->removeContact(key);
    if (b && b != a) b->removeContact(key);
}

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold*) { Collision::preSolve(contact); }

}  // namespace velmora
