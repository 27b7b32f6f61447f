#pragma once
// The change of loaded texture atlases when a scene loads: the atlases the
// new scene does not want are unloaded first, then the wanted ones that are
// not loaded yet are loaded, so the old scene's images are gone before the
// new scene's arrive.
#include <functional>
#include <map>
#include <set>

namespace velmora {

class Scene;

struct AtlasSwap {
    // loadedAtlases is updated. Wanted: with retainsAtlases every loaded atlas;
    // otherwise the loaded all-scenes atlases plus the scene's own; then the
    // requests toLoad are added and toUnload removed (an ID in both ends up unloaded).
    static std::set<int> wanted(const std::map<int, int>& loadedAtlases, const Scene& scene,
                                const std::map<int, int>& toLoad, const std::map<int, int>& toUnload,
                                const std::function<bool(int atlasID)>& allScenes);
    static void apply(std::map<int, int>& loadedAtlases, const std::set<int>& wanted,
                      const std::function<void(int atlasID)>& unload, const std::function<void(int atlasID)>& load);
};

}  // namespace velmora
