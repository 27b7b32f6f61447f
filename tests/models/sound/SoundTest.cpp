#include "SoundFixture.h"

#include "platform/media/SoundChannel.h"

using velmora::Sound;

using SoundResource = SoundFixture;

TEST_F(SoundResource, EffectsLoadWithAnActiveAtlasFromTheirAssetPath) {
    Sound loaded(7, "Click", false, true, 0.25, 0.5, 3, 1);
    EXPECT_EQ(loaded.ID, 7);
    EXPECT_EQ(loaded.atlasID, 1);
    EXPECT_EQ(loaded.sID, "7,Click");
    EXPECT_EQ(loaded.ext, "ogg");
    EXPECT_TRUE(loaded.looping);
    EXPECT_DOUBLE_EQ(loaded.panning, 0.25);
    EXPECT_DOUBLE_EQ(loaded.volume, 0.5);
    EXPECT_EQ(loadedPaths, std::vector<std::string>{"assets/sfx/sound-7.ogg"});
    ASSERT_TRUE(loaded.src);
    // The atlas load that reaches an effect built while it was active reads
    // and decodes nothing again.
    loaded.loadGraphics();
    EXPECT_EQ(loadedPaths.size(), 1u);
    EXPECT_TRUE(loaded.src);

    // Not in an active atlas: nothing loaded, and playing it is traced.
    Sound idle(8, "Boom", false, false, 0, 1, 0, 2);
    EXPECT_FALSE(idle.src);
    EXPECT_FALSE(idle.play(0));
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced.back(), "Trying to play uninitialized sound: Boom - 8");
    ch(0).loopSound(&loaded);
    EXPECT_FALSE(ch(0).playSound(&idle));
    EXPECT_EQ(ch(0).currentClip, nullptr);

    // Music is never loaded with its atlas.
    Sound music(9, "Theme", true, true, 0, 1, 0, 1);
    EXPECT_FALSE(music.src);
    EXPECT_EQ(loadedPaths.size(), 1u);
}

TEST_F(SoundResource, UnloadingAnEffectStopsEveryChannelPlayingIt) {
    auto clip = effect(5);
    auto other = effect(6);
    ch(1).playSound(clip.get());
    ch(2).loopSound(clip.get());
    ch(3).playSound(other.get());
    ch(4).playSound(clip.get());
    ch(4).setPause(true);
    clip->unloadGraphics();
    EXPECT_FALSE(clip->src);
    for (int n : {1, 2, 4}) {
        EXPECT_FALSE(ch(n).currentSound) << n;
        EXPECT_FALSE(ch(n).paused) << n;
        EXPECT_EQ(ch(n).currentClip, clip.get()) << n;  // kept after a stop
    }
    EXPECT_TRUE(ch(3).currentSound->isPlaying());
    EXPECT_EQ(platform::media::AudioSystem::playingCount(), 1);
    steps(200);
    EXPECT_EQ(finished, std::vector<int>{3});
    // Loading again plays again.
    clip->loadGraphics();
    EXPECT_TRUE(ch(1).playSound(clip.get()));
}

TEST_F(SoundResource, MusicOpensItsStreamOnceOnFirstPlay) {
    sounds.musicDir = "no/such/dir/";
    const std::vector<std::string>& asked = sounds.askedPaths;
    Sound music(12, "Theme", true, false, 0, 1, 0, 1);
    traced.clear();
    EXPECT_FALSE(ch(0).playSound(&music));
    EXPECT_FALSE(ch(0).playSound(&music));
    // The missing file is named once; the empty source is kept, not reopened.
    EXPECT_EQ(asked, std::vector<std::string>{"assets/music/sound-12.ogg"});
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("no/such/dir/assets/music/sound-12.ogg"), std::string::npos) << traced[0];
    ASSERT_TRUE(music.src);
    EXPECT_FALSE(music.src->hasData());
    // Unloading never closes a stream.
    music.unloadGraphics();
    EXPECT_TRUE(music.src);
}
