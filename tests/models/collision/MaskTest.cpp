#include "models/collision/Mask.h"

#include <gtest/gtest.h>

#include <string>

#include "CollisionFixture.h"
#include "models/collision/Pixelmask.h"
#include "platform/display/BitmapData.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

using platform::display::Rectangle;

// Masks of each class that record which of them ran which class's check.
std::string gLog;

template <class Base>
class Spy : public Base {
public:
    template <class... Args>
    Spy(std::string name, Args&&... args) : Base(std::forward<Args>(args)...), name_(std::move(name)) {}
    bool runCheck(MaskClass cls, Mask&) override {
        gLog += name_ + ":" + std::string(classNameOf(cls));
        return true;
    }
    static std::string_view classNameOf(MaskClass cls) {
        static const char* names[] = {"Mask", "Hitbox", "Masklist", "Grid", "Pixelmask"};
        return names[static_cast<int>(cls)];
    }

private:
    std::string name_;
};

class SpyMask : public Mask {
public:
    explicit SpyMask(std::string name) : name_(std::move(name)) {}
    bool runCheck(MaskClass cls, Mask&) override {
        gLog += name_ + ":" + std::string(Spy<Mask>::classNameOf(cls));
        return true;
    }

private:
    std::string name_;
};

class SpyMasklist : public Masklist {
public:
    explicit SpyMasklist(std::string name) : name_(std::move(name)) {}
    bool collide(Mask&) override {
        gLog += name_ + ".collide";
        return true;
    }

private:
    std::string name_;
};

std::shared_ptr<Mask> makeSpy(char cls, const std::string& name) {
    switch (cls) {
        case 'M': return std::make_shared<SpyMask>(name);
        case 'H': return std::make_shared<Spy<Hitbox>>(name);
        case 'G': return std::make_shared<Spy<Grid>>(name, 64, 64, 32, 32);
        case 'P':
            return std::make_shared<Spy<Pixelmask>>(name, std::make_shared<platform::display::BitmapData>(4, 4));
        default: return std::make_shared<SpyMasklist>(name);
    }
}

using MaskTest = CollisionFixture;

TEST_F(MaskTest, ClassPairDispatchPicksTheTestAndTheMaskItRunsOn) {
    // a:X means mask a ran its test for class X with b as argument; b:X the
    // reverse; "" means neither offers a test.
    const char classes[] = {'M', 'H', 'G', 'P', 'L'};
    const char* expected[5][5] = {
        /* M */ {"a:Mask", "b:Mask", "b:Mask", "b:Mask", "a:Masklist"},
        /* H */ {"a:Mask", "a:Hitbox", "b:Hitbox", "b:Hitbox", "a:Masklist"},
        /* G */ {"a:Mask", "a:Hitbox", "", "a:Pixelmask", "a:Masklist"},
        /* P */ {"a:Mask", "a:Hitbox", "b:Pixelmask", "a:Pixelmask", "a:Masklist"},
        /* L */ {"a.collide", "a.collide", "a.collide", "a.collide", "a.collide"},
    };
    TestActor pa(0, 10, 10), pb(0, 10, 10);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            auto a = makeSpy(classes[i], "a");
            auto b = makeSpy(classes[j], "b");
            a->parent = &pa;
            b->parent = &pb;
            gLog.clear();
            const bool hit = a->collide(*b);
            EXPECT_EQ(gLog, expected[i][j]) << classes[i] << " against " << classes[j];
            EXPECT_EQ(hit, !gLog.empty()) << classes[i] << " against " << classes[j];
        }
}

TEST_F(MaskTest, TheCheckOfEachClassRunsTheMatchingTest) {
    // Real masks: the mask that ran the test is the one that recorded the hit.
    TestActor mover(0, 20, 20, 0, 0), wall(0, 20, 20, 10, 0);
    auto plain = std::make_shared<Mask>();
    auto box = std::make_shared<Hitbox>(20, 20);
    plain->assignTo(&wall);
    box->assignTo(&mover);
    // Hitbox against Mask: the hitbox's collideMask runs and records the right
    // and bottom edges of its own parent's box.
    ASSERT_TRUE(box->collide(*plain));
    EXPECT_EQ(box->lastCheckedMask, box.get());
    EXPECT_EQ(box->lastBounds, Rectangle(20, 20, 20, 20));
    // Mask against Hitbox: the plain mask offers no Hitbox test, so it runs on the hitbox.
    box->lastCheckedMask = nullptr;
    ASSERT_TRUE(plain->collide(*box));
    EXPECT_EQ(box->lastCheckedMask, box.get());
    EXPECT_EQ(plain->lastCheckedMask, nullptr);

    auto grid = std::make_shared<Grid>(64, 64, 32, 32);
    TestActor tiles(1, 64, 64, 0, 0);
    grid->assignTo(&tiles);
    grid->setTile(1, 0);
    box->setX(20);                     // the box spans x 20..40: columns 0 and 1
    ASSERT_TRUE(box->collide(*grid));  // the grid's collideHitbox runs on the grid
    EXPECT_EQ(grid->lastBounds, Rectangle(32, 0, 32, 32));
    EXPECT_EQ(box->lastColID, 1);
}

TEST_F(MaskTest, BoxesOverlapOnlyWhenTheyShareMoreThanAnEdge) {
    struct Case {
        double bx, by;
        bool hit;
    };
    // a: 10 x 10 at (0, 0); b: 10 x 10 at (bx, by).
    const Case cases[] = {{10, 0, false}, {0, 10, false}, {-10, 0, false}, {10, 10, false},
                          {9, 0, true},   {0, -9, true},  {9.5, 9.5, true}, {0, 0, true}};
    for (const Case& c : cases) {
        TestActor a(0, 10, 10, 0, 0), b(0, 10, 10, c.bx, c.by);
        auto ma = std::make_shared<Mask>(), mb = std::make_shared<Mask>();
        ma->assignTo(&a);
        mb->assignTo(&b);
        EXPECT_EQ(ma->collide(*mb), c.hit) << "plain masks, b at " << c.bx << "," << c.by;
        auto ha = std::make_shared<Hitbox>(10, 10), hb = std::make_shared<Hitbox>(10, 10);
        ha->assignTo(&a);
        hb->assignTo(&b);
        EXPECT_EQ(ha->collide(*hb), c.hit) << "hitboxes, b at " << c.bx << "," << c.by;
        EXPECT_EQ(ha->collide(*mb), c.hit) << "hitbox against mask, b at " << c.bx << "," << c.by;
        if (c.hit) {
            EXPECT_EQ(ma->lastBounds, Rectangle(0, 0, 10, 10));
            EXPECT_EQ(ha->lastCheckedMask, ha.get());
        }
    }
    // A hitbox's offset moves its rectangle inside the parent's box.
    TestActor a(0, 30, 30, 0, 0), b(0, 10, 10, 25, 0);
    auto inner = std::make_shared<Hitbox>(10, 10, 5, 0);  // spans x 5..15
    auto other = std::make_shared<Hitbox>(10, 10);
    inner->assignTo(&a);
    other->assignTo(&b);
    EXPECT_FALSE(inner->collide(*other));
    inner->setX(16);  // spans x 16..26
    EXPECT_TRUE(inner->collide(*other));
    EXPECT_EQ(inner->lastBounds, Rectangle(16, 0, 10, 10));
}

TEST_F(MaskTest, AMaskWithoutParentIsRefused) {
    TestActor a(0, 10, 10);
    auto loose = std::make_shared<Mask>();
    auto placed = std::make_shared<Hitbox>();
    placed->assignTo(&a);
    for (Mask* first : {static_cast<Mask*>(loose.get()), static_cast<Mask*>(placed.get())}) {
        Mask& second = first == loose.get() ? static_cast<Mask&>(*placed) : static_cast<Mask&>(*loose);
        try {
            first->collide(second);
            ADD_FAILURE() << "no error";
        } catch (const TextError& e) {
            EXPECT_STREQ(e.text(), "Mask must be attached to a parent Entity");
        }
    }
}

TEST_F(MaskTest, ProjectionOfTheParentBoxOnAnAxis) {
    TestActor a(0, 10, 4);
    a.currOffset = {2, 1};
    Mask m;
    m.assignTo(&a);
    CollisionInfo info;
    m.projectMask({1, 0}, info);
    EXPECT_DOUBLE_EQ(info.min, -2);
    EXPECT_DOUBLE_EQ(info.max, 8);
    m.projectMask({0, -1}, info);
    EXPECT_DOUBLE_EQ(info.min, -3);
    EXPECT_DOUBLE_EQ(info.max, 1);
}

}  // namespace
}  // namespace velmora::testing
