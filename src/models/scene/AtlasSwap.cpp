/*
 * Works out which atlases a scene needs and moves the loaded set to match. With 1 and 2 loaded, a
 * scene that lists 2 and 3 and no other requests, wanted() gives 2 and 3; apply() then unloads 1,
 * leaves 2 alone and loads 3.
 */
#include "models/scene/AtlasSwap.h"

#include <vector>

#include "models/scene/Scene.h"

namespace velmora {

std::set<int> AtlasSwap::wanted(const std::map<int, int>& loadedAtlases, const Scene& scene,
                                const std::map<int, int>& toLoad, const std::map<int, int>& toUnload,
                                const std::function<bool(int)>& allScenes) {
    std::set<int> result;
    for (const auto& [id, v] : loadedAtlases)
        if (scene.retainsAtlases || (allScenes && allScenes(id))) result.insert(id);
    if (!scene.retainsAtlases) result.insert(scene.atlases.begin(), scene.atlases.end());
    for (const auto& [id, v] : toLoad) result.insert(id);
    // Comes last, so an unload request overrides the scene's own list and retained atlases too.
    for (const auto& [id, v] : toUnload) result.erase(id);
    return result;
}

void AtlasSwap::apply(std::map<int, int>& loadedAtlases, const std::set<int>& wanted,
                      const std::function<void(int)>& unload, const std::function<void(int)>& load) {
    // Collected first, because erasing from the map while looping over it would invalidate the
    // loop's iterator.
    std::vector<int> drop;
    for (const auto& [id, v] : loadedAtlases)
        if (!wanted.contains(id)) drop.push_back(id);
    for (int id : drop) {
        if (unload) unload(id);
        loadedAtlases.erase(id);
    }
    for (int id : wanted) {
        if (loadedAtlases.contains(id)) continue;
        if (load) load(id);
        // Recorded even when no load callback is given.
        loadedAtlases[id] = id;
    }
}

}  // namespace velmora
