// The by-name records of regions and terrain: each answers by name as an
// Actor too (its record holds the actor's members), plus its own.
#include <memory>

#include "physics/RegionRecord.h"

#include "physics/Region.h"
#include "physics/Terrain.h"
#include "utils/ClassInfo.h"

namespace velmora {

namespace {

Value queuedActors(const std::vector<Ref<Actor>>& actors) {
    ValueList out;
    out.reserve(actors.size());
    for (const Ref<Actor>& a : actors) out.push_back(Value::object(a.get()));
    return Value::list(std::move(out));
}

}  // namespace

const ClassRecord& regionRecord() {
    static const ClassRecord& r =
        ClassInfo<Region>("Region")
            .noFactory()
            .base(Actor::record())
            .field("isCircle", &Region::isCircle)
            // The contained actors by ID (read only: actors enter and leave
            // through addActor and removeActor, which queue their reports).
            .property("containedActors",
                      [](Region& region) {
                          auto map = std::make_shared<ValueMap>();
                          for (const auto& [id, actor] : region.containedActors)
                              map->set(Value(id), Value::object(actor.get()));
                          return Value(map);
                      })
            .field("regionWidth", &Region::regionWidth)
            .field("regionHeight", &Region::regionHeight)
            .field("originalWidth", &Region::originalWidth)
            .field("originalHeight", &Region::originalHeight)
            .property("justAdded", [](Region& region) { return queuedActors(region.justAdded); })
            .property("justRemoved", [](Region& region) { return queuedActors(region.justRemoved); })
            .method("addActor", &Region::addActor)
            .method("removeActor", &Region::removeActor)
            .rawMethod(
                "containsActor",
                [](Region& region, Args args) {
                    return Value(!args.empty() && region.containsActor(args[0].objectAs<Actor>()));
                },
                1)
            .rawMethod("getContainedActors",
                       [](Region& region, Args) { return *regionRecord().get(region, "containedActors"); })
            .method("setRegionSize", &Region::setRegionSize)
            .method("setRegionDiameter", &Region::setRegionDiameter)
            .method("resetSize", &Region::resetSize)
            // Left out: copy (a physics shape), simpleBounds (given at
            // construction only), and the enter and exit listener lists (C++
            // callbacks, filled by the script API's registrations).
            .registerClass();
    return r;
}

const ClassRecord& terrainRecord() {
    static const ClassRecord& r = ClassInfo<Terrain>("Terrain")
                                      .noFactory()
                                      .base(Actor::record())
                                      .field("isCircle", &Terrain::isCircle)
                                      .field("fillColor", &Terrain::fillColor)
                                      .field("originalWidth", &Terrain::originalWidth)
                                      .field("originalHeight", &Terrain::originalHeight)
                                      .field("regionWidth", &Terrain::regionWidth)
                                      .field("regionHeight", &Terrain::regionHeight)
                                      .method("getFillColor", &Terrain::getFillColor)
                                      .method("setRegionSize", &Terrain::setRegionSize)
                                      .method("setRegionDiameter", &Terrain::setRegionDiameter)
                                      .method("resetSize", &Terrain::resetSize)
                                      // Left out: copy (a physics shape).
                                      .registerClass();
    return r;
}

}  // namespace velmora
