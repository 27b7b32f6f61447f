/*
 * Writes the data files of a bare game into memory assets: the game record, the scene list, empty
 * resource and behaviour lists, and one file per scene. Each file gets a writer of its own, whose
 * root is set before finish() yields the bytes.
 */
#include "support/MinimalGame.h"

#include <string>

#include "mbs/MbsWriter.h"

namespace velmora::testing {

void addMinimalGame(test::MemoryAssets& assets, int width, int height, const std::vector<int>& sceneIDs,
                    const std::vector<int>& sceneBehaviorIDs) {
    using tools::MbsWriter;
    {
        MbsWriter w;
        w.setRoot(w.record("MbsGame"));
        assets.addBytes("assets/data/game.mbs", w.finish());
    }
    {
        MbsWriter w;
        auto list = w.list("MbsSceneHeader");
        // The ID ties this header to the scene's own file written below: ID 3 is listed as "Scene
        // 3" and stored as scene-3.mbs.
        for (int id : sceneIDs) list.add().set("id", id).set("name", "Scene " + std::to_string(id));
        w.setRoot(list);
        assets.addBytes("assets/data/scenes.mbs", w.finish());
    }
    {
        MbsWriter w;
        w.setRoot(w.list("dynamic"));
        assets.addBytes("assets/data/resources.mbs", w.finish());
    }
    {
        MbsWriter w;
        w.setRoot(w.list("MbsSnippetDef"));
        assets.addBytes("assets/data/behaviors.mbs", w.finish());
    }
    for (int id : sceneIDs) {
        MbsWriter w;
        auto s = w.record("MbsScene");
        s.set("id", id).set("name", "Scene " + std::to_string(id)).set("width", width).set("height", height)
            .set("tileWidth", 32).set("tileHeight", 32).set("eventSnippetID", -1).set("depth", 0);
        // Every scene gets the same behaviours, each enabled and with an empty property list.
        for (int behaviorID : sceneBehaviorIDs)
            s.list("snippets").add().set("enabled", true).set("id", behaviorID).list("properties");
        w.setRoot(s);
        assets.addBytes("assets/data/scene-" + std::to_string(id) + ".mbs", w.finish());
    }
}

}  // namespace velmora::testing
