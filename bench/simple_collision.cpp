// Simple-physics movement: many actors walking on a tile grid (destination
// tests, pixel walks when blocked, two events each against floor and wall),
// and actors walking among each other (every query walks the whole group).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "models/collision/Collision.h"
#include "models/collision/CollisionActor.h"
#include "models/collision/Grid.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/collision/Hitbox.h"
#include "models/collision/Masklist.h"

namespace {

using namespace velmora;

class BenchActor : public CollisionActor {
public:
    // The position is given as the top-left corner and shifted by half the size, rounded down: a
    // 20 x 20 actor at 40, 76 passes 50, 86 to resetReal.
    BenchActor(int group, double w, double h, double x, double y) : group_(group) {
        cacheWidth = w;
        cacheHeight = h;
        resetReal(x + std::floor(w * 0.5), y + std::floor(h * 0.5));
    }
    int getGroupID() const override { return group_; }
    bool collisionIsTileGrid() const override { return tileGrid; }
    bool tileGrid = false;
    double direction = 1;

private:
    int group_;
};

class BenchGroups : public ActorGroups {
public:
    // A group number outside the table visits nothing, and the walk ends as soon as the visitor
    // answers false.
    void visitGroup(int groupID, GroupVisitor& visitor) override {
        if (groupID < 0 || groupID >= static_cast<int>(members.size())) return;
        for (CollisionActor* a : members[static_cast<std::size_t>(groupID)])
            if (!visitor.visit(*a)) return;
    }
    // Plain pointers, not owned: the benchmark that fills a group must keep its actors alive while
    // queries can run.
    std::vector<std::vector<CollisionActor*>> members = std::vector<std::vector<CollisionActor*>>(4);
};

// The resets come first because this state is static and would carry over from an earlier run in
// the same process. The 4 x 4 table matches the four groups of BenchGroups; group 0 is listed
// against the tiles in 1, group 3 also against itself.
void setUpGroups() {
    CollisionActor::resetStatics();
    Collision::resetStatics();
    GroupCollisionMap::resetStatics();
    GroupCollisionMap::setCollisionMap(std::vector<std::vector<bool>>(4, std::vector<bool>(4, true)));
    GroupCollisionMap::setGroupsCollidesWith({{0, {1}}, {3, {1, 3}}});
}

// Gives an actor one 20 x 20 hitbox in a compound, as an animation's boxes do.
void giveShape(BenchActor& actor, int group) {
    auto list = std::make_shared<Masklist>(
        std::vector<std::shared_ptr<Mask>>{std::make_shared<Hitbox>(20, 20, 0, 0, true, group)}, &actor);
    actor.HITBOX = list;
    actor.setShape(list);
}

// One step: every mover walks 3 pixels and falls 2; a mover stopped by a wall turns round.
void step(std::vector<std::unique_ptr<BenchActor>>& movers, BenchActor* tiles) {
    for (auto& m : movers) {
        // Set again before the move so that a zero afterwards means this move was blocked; a zero
        // left from an earlier step would turn the mover round again.
        m->xSpeed = 1;
        m->moveActorBy(3 * m->direction, 2, false);
        if (m->xSpeed == 0) m->direction = -m->direction;
        m->handleCollisionsSimple();
        m->disposeRemovedCollisionInfo();
    }
    // The tiles are shared by the movers, so their removed entries are dropped once, after the
    // last mover.
    if (tiles) tiles->disposeRemovedCollisionInfo();
}

void BM_MoversOnTileGrid(benchmark::State& state) {
    setUpGroups();
    BenchGroups groups;
    // Static code now points at a local object, hence the resetStatics at the end, before groups
    // goes out of scope.
    CollisionActor::setGroups(&groups);
    const int n = static_cast<int>(state.range(0));
    // 100 x 100 tiles of 32 pixels; every fourth row is a floor with a wall every 8 columns above it.
    const int columns = 100, rows = 100;
    BenchActor tiles(1, columns * 32, rows * 32, 0, 0);
    tiles.tileGrid = true;
    auto grid = std::make_shared<Grid>(columns * 32, rows * 32, 32, 32);
    // Floors lie in rows 3, 7, up to 99, which makes 25 lanes, with walls in the row above at
    // columns 0, 8, up to 96.
    for (int r = 3; r < rows; r += 4) {
        grid->setRect(0, r, columns, 1);
        for (int c = 0; c < columns; c += 8) grid->setTile(c, r - 1);
    }
    tiles.setShape(grid);
    groups.members[1].push_back(&tiles);

    std::vector<std::unique_ptr<BenchActor>> movers;
    for (int i = 0; i < n; ++i) {
        // Movers fill the 25 lanes in turn and start standing on the floor: i = 26 gives lane 1,
        // slot 1, so x = 77 and y = 204, and its bottom edge at 224 is the top of row 7.
        const int lane = i % (rows / 4), slot = i / (rows / 4);
        auto m = std::make_unique<BenchActor>(0, 20, 20, 40 + (slot * 37) % (columns * 32 - 80), lane * 128 + 76);
        giveShape(*m, 0);
        groups.members[0].push_back(m.get());
        movers.push_back(std::move(m));
    }
    for (int i = 0; i < 10; ++i) step(movers, &tiles);  // settle on the floors
    for (auto _ : state) step(movers, &tiles);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["events"] = static_cast<double>(tiles.simpleCollisions.size());
    // The groups still hold pointers to the movers, so no step may follow this.
    movers.clear();
    tiles.clearSimpleCollisions();
    CollisionActor::resetStatics();
}
BENCHMARK(BM_MoversOnTileGrid)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MoversAmongEachOther(benchmark::State& state) {
    setUpGroups();
    BenchGroups groups;
    CollisionActor::setGroups(&groups);
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<BenchActor>> movers;
    for (int i = 0; i < n; ++i) {
        // Forty to a row, 50 pixels apart, which leaves gaps of 30. Odd movers start rightwards
        // and even ones leftwards, so 1 and 2 close in by 6 pixels per iteration and touch after
        // five.
        auto m = std::make_unique<BenchActor>(3, 20, 20, (i % 40) * 50.0, (i / 40) * 50.0);
        giveShape(*m, 3);
        m->direction = (i % 2) ? 1 : -1;
        groups.members[3].push_back(m.get());
        movers.push_back(std::move(m));
    }
    for (auto _ : state) {
        for (auto& m : movers) {
            m->xSpeed = 1;
            m->moveActorBy(3 * m->direction, 0, false);
            if (m->xSpeed == 0) m->direction = -m->direction;
        }
        // A separate loop, so removed entries are dropped after the whole group has moved.
        for (auto& m : movers) m->disposeRemovedCollisionInfo();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Collisions are cleared on the whole group before any mover is destroyed, as these movers
    // collide with one another.
    for (auto& m : movers) m->clearSimpleCollisions();
    movers.clear();
    CollisionActor::resetStatics();
}
BENCHMARK(BM_MoversAmongEachOther)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
