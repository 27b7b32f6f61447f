#pragma once
// The by-name records of regions and terrain ("Region", "Terrain"): each
// holds every member of an Actor (its base) and the class's own. Registered
// once, on the first call; the region registry calls both when it is made.
namespace velmora {

class ClassRecord;

const ClassRecord& regionRecord();
const ClassRecord& terrainRecord();

}  // namespace velmora
