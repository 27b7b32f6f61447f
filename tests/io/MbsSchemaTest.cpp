/*
 * Pins the record schema: typecodes, sizes, parents, field offsets and the registry's hash. A
 * hand-written table of expected rows is compared with the registry that Typedefs::get() returns,
 * and the registry with the offsets compiled into the view classes, so an error in the schema's
 * declaration can't pass merely because both sides share it. The remaining tests cover lookups
 * that miss, building a type twice and making views through a type. They compare types and fields
 * by pointer, so they rely on there being one object for each.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "io/mbs/ComposedType.h"
#include "io/mbs/MbsError.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/MbsTypes.h"
#include "io/mbs/Typedefs.h"

using namespace velmora;

namespace {

// Records are packed without padding, and a size includes the parent's. MbsTerrainRegion shows it:
// MbsRegion takes 28 bytes, so groupID lies at 28 and the size is 28 + 4 = 32. In MbsEvent the
// boolean at 4 is followed at once by an integer at 5.
struct TypeRow {
    // The rows run from 0 to 54 without gaps, which lets the row count be compared with the
    // registry's.
    int typecode;
    const char* name;
    // In bytes. A string or list field takes 4 whatever it holds, and a dynamic takes 8. An
    // embedded record counts in full: MbsCircle is 8 for its MbsPoint plus 4 for radius.
    int size;
    const char* parent;  // "" for none
    // Own fields as "name@offset:type", separated by spaces.
    const char* fields;
};

// Written out from the format's tables, independently of the schema header.
const TypeRow kTypes[] = {
    {0, "boolean", 1, "", ""},
    {1, "integer", 4, "", ""},
    {2, "float", 4, "", ""},
    {3, "string", 4, "", ""},
    {4, "list", 4, "", ""},
    {5, "dynamic", 8, "", ""},
    {6, "MbsHeader", 24, "", "version@0:integer typeTableHash@4:integer typeTablePointer@8:integer stringTablePointer@12:integer root@16:dynamic"},
    {7, "MbsTypeInfo", 16, "", "name@0:string parent@4:string fieldsPointer@8:integer size@12:integer"},
    {8, "MbsFieldInfo", 12, "", "name@0:string type@4:string fieldAddress@8:integer"},
    {9, "MbsResource", 16, "", "atlasID@0:integer description@4:string id@8:integer name@12:string"},
    {10, "MbsBackground", 51, "MbsResource",
     "readableImages@16:boolean durations@17:list height@21:integer numFrames@25:integer repeats@29:boolean resized@30:boolean "
     "width@31:integer xParallaxFactor@35:float xVelocity@39:float yParallaxFactor@43:float yVelocity@47:float"},
    {11, "MbsCustomBlock", 49, "MbsResource",
     "blocktag@16:string blocktype@20:string code@24:string global@28:boolean gui@29:string message@33:string returnType@37:string "
     "snippetID@41:integer blanks@45:list"},
    {12, "MbsBlank", 8, "", "name@0:string type@4:string"},
    {13, "MbsFont", 34, "MbsResource",
     "alphabet@16:string readableImages@20:boolean height@21:integer offsets@25:string prerendered@29:boolean rowHeight@30:integer"},
    {14, "MbsMusic", 30, "MbsResource", "loop@16:boolean pan@17:integer stream@21:boolean type@22:string volume@26:integer"},
    {15, "MbsActorType", 70, "MbsResource",
     "angularDamping@16:float autoScale@20:boolean bodyType@21:integer continuous@25:boolean eventSnippetID@26:integer "
     "fixedRotation@30:boolean friction@31:float groupID@35:integer ignoreGravity@39:boolean inertia@40:float "
     "linearDamping@44:float mass@48:float pausable@52:boolean physicsMode@53:integer restitution@57:float sprite@61:integer "
     "isStatic@65:boolean snippets@66:list"},
    {16, "MbsSprite", 33, "MbsResource",
     "defaultAnimation@16:integer readableImages@20:boolean height@21:integer width@25:integer animations@29:list"},
    {17, "MbsAnimation", 50, "",
     "across@0:integer down@4:integer durations@8:list height@12:integer id@16:integer loop@20:boolean name@21:string "
     "numFrames@25:integer originX@29:integer originY@33:integer sync@37:boolean version@38:integer width@42:integer shapes@46:list"},
    {18, "MbsAnimShape", 33, "",
     "shape@0:dynamic density@8:float friction@12:float groupID@16:integer id@20:integer name@24:string restitution@28:float "
     "sensor@32:boolean"},
    {19, "MbsGame", 24, "", "shapes@0:list atlases@4:list autotileFormats@8:list groups@12:list cgroups@16:list gameAttributes@20:list"},
    {20, "MbsAtlas", 13, "", "id@0:integer name@4:string members@8:list allScenes@12:boolean"},
    {21, "MbsCollisionShape", 8, "", "id@0:integer points@4:list"},
    {22, "MbsCollisionGroup", 8, "", "id@0:integer name@4:string"},
    {23, "MbsCollisionPair", 8, "", "group1@0:integer group2@4:integer"},
    {24, "MbsSceneHeader", 16, "", "id@0:integer name@4:string description@8:string format@12:string"},
    {25, "MbsTileset", 37, "MbsResource",
     "across@16:integer down@20:integer readableImages@24:boolean tileWidth@25:integer tileHeight@29:integer tiles@33:list"},
    {26, "MbsTile", 32, "",
     "collision@0:integer metadata@4:string durations@8:list frames@12:integer id@16:integer order@20:integer autotile@24:integer "
     "autotileMerge@28:list"},
    {27, "MbsScene", 113, "",
     "retainAtlases@0:boolean depth@1:integer description@5:string eventSnippetID@9:integer extendedHeight@13:integer "
     "extendedWidth@17:integer extendedX@21:integer extendedY@25:integer format@29:string gravityX@33:float gravityY@37:float "
     "height@41:integer id@45:integer name@49:string revision@53:string savecount@57:integer tileDepth@61:integer "
     "tileHeight@65:integer tileWidth@69:integer type@73:string width@77:integer actorInstances@81:list atlasMembers@85:list "
     "layers@89:list joints@93:list regions@97:list snippets@101:list terrain@105:list terrainRegions@109:list"},
    {28, "MbsActorInstance", 49, "",
     "angle@0:float aid@4:integer customized@8:boolean groupID@9:integer id@13:integer name@17:string scaleX@21:float "
     "scaleY@25:float x@29:integer y@33:integer z@37:integer orderInLayer@41:integer snippets@45:list"},
    {29, "MbsColorBackground", 4, "", "color@0:integer"},
    {30, "MbsGradientBackground", 8, "", "color1@0:integer color2@4:integer"},
    {31, "MbsLayer", 30, "",
     "id@0:integer name@4:string order@8:integer opacity@12:integer blendmode@16:string scrollFactorX@20:float "
     "scrollFactorY@24:float visible@28:boolean locked@29:boolean"},
    {32, "MbsInteractiveLayer", 34, "MbsLayer", "color@30:integer"},
    {33, "MbsImageBackground", 35, "MbsLayer", "resourceID@30:integer customScroll@34:boolean"},
    {34, "MbsJoint", 17, "", "id@0:integer name@4:string actor1@8:integer actor2@12:integer collide@16:boolean"},
    {35, "MbsStickJoint", 25, "MbsJoint", "damping@17:float frequency@21:float"},
    {36, "MbsHingeJoint", 35, "MbsJoint",
     "limit@17:boolean motor@18:boolean lower@19:float upper@23:float torque@27:float speed@31:float"},
    {37, "MbsSlidingJoint", 43, "MbsJoint",
     "limit@17:boolean motor@18:boolean lower@19:float upper@23:float force@27:float speed@31:float x@35:float y@39:float"},
    {38, "MbsRegion", 28, "", "color@0:integer id@4:integer name@8:string shape@12:dynamic x@20:integer y@24:integer"},
    {39, "MbsTerrainRegion", 32, "MbsRegion", "groupID@28:integer"},
    {40, "MbsPoint", 8, "", "x@0:float y@4:float"},
    {41, "MbsShape", 0, "", ""},
    {42, "MbsCircle", 12, "MbsShape", "position@0:MbsPoint radius@8:float"},
    {43, "MbsPolygon", 4, "MbsShape", "points@0:list"},
    {44, "MbsPolyRegion", 12, "MbsPolygon", "width@4:integer height@8:integer"},
    {45, "MbsWireframe", 12, "MbsPolygon", "position@4:MbsPoint"},
    {46, "MbsSnippetDef", 50, "",
     "attachedEvent@0:boolean actorID@1:integer classname@5:string description@9:string design@13:boolean drawOrder@14:integer "
     "id@18:integer name@22:string packageName@26:string sceneID@30:integer type@34:string attributes@38:list blocks@42:list "
     "events@46:list"},
    {47, "MbsAttributeDef", 37, "",
     "type@0:string defaultValue@4:dynamic description@12:string dropdown@16:string fullname@20:string hidden@24:boolean "
     "id@25:integer name@29:string order@33:integer"},
    {48, "MbsBlock", 12, "", "type@0:string id@4:integer blockID@8:integer"},
    {49, "MbsEvent", 18, "", "displayName@0:string enabled@4:boolean id@5:integer name@9:string order@13:integer repeats@17:boolean"},
    {50, "MbsSnippet", 9, "", "enabled@0:boolean id@1:integer properties@5:list"},
    {51, "MbsAttribute", 16, "", "id@0:integer type@4:string value@8:dynamic"},
    {52, "MbsMapElement", 12, "", "key@0:string value@4:dynamic"},
    {53, "MbsAutotileFormat", 24, "", "id@0:integer name@4:string across@8:integer down@12:integer corners@16:list flags@20:list"},
    {54, "MbsCorners", 32, "", "topLeft@0:MbsPoint topRight@8:MbsPoint bottomLeft@16:MbsPoint bottomRight@24:MbsPoint"},
};

// Writes a type's fields in the notation of the table, for example "x@0:float y@4:float" for
// MbsPoint, so a mismatch shows both layouts as text. Inherited fields are left out, but offsets
// count from the start of the whole record, parent included.
std::string ownFields(const ComposedType* t) {
    std::string s;
    // The order of getFields() goes into the text, so a changed order fails as well.
    for (const MbsField* f : t->getFields()) {
        if (!s.empty()) s += ' ';
        s += f->getName() + "@" + std::to_string(f->getAddress()) + ":" + f->getType()->getName();
    }
    return s;
}

}  // namespace

TEST(MbsSchema, EveryTypeHasItsTypecodeSizeParentAndFieldOffsets) {
    const Typedefs& reg = Typedefs::get();
    // Stops here on a different count: a type added to the schema but not to the table would
    // otherwise never be looked at.
    ASSERT_EQ(reg.getTypes().size(), std::size(kTypes));
    for (const TypeRow& row : kTypes) {
        SCOPED_TRACE(row.name);
        const MbsType* t = reg.getType(row.typecode);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getName(), row.name);
        EXPECT_EQ(t->getSize(), row.size);
        EXPECT_EQ(reg.getTypecode(t), row.typecode);
        // The six basic types have no parent or fields to compare, and the cast to ComposedType
        // below would not hold for them.
        if (row.typecode <= 5) {
            EXPECT_FALSE(t->isComposed());
            continue;
        }
        ASSERT_TRUE(t->isComposed());
        auto* ct = static_cast<const ComposedType*>(t);
        // A null parent becomes an empty string to match the "" in the table.
        EXPECT_EQ(ct->getParent() ? ct->getParent()->getName() : std::string(), row.parent);
        EXPECT_EQ(ownFields(ct), row.fields);
    }
}

TEST(MbsSchema, CompiledOffsetsAgreeWithTheRegistry) {
    // The views read at compile-time offsets; the writer and dumper use the
    // registry's. Both come from one declaration and must agree everywhere.
    int checked = 0;
// View is whatever the enclosing CHECK_TYPE block names, so this macro works only inside one.
// findField must return the very object that the static member points to, not merely an equal one.
#define CHECK_FIELD(name, Cap, Kind, Arg)                                          \
    EXPECT_EQ(View::OFFSET_##name, View::name->getAddress()) << View::mbsType()->getName() << "." #name; \
    EXPECT_EQ(View::mbsType()->findField(#name), View::name);                      \
    ++checked;
// The braces give each class its own View alias; without them the second alias would clash with
// the first. The view is made with a null reader, which is enough here because its type is asked
// for and nothing is read.
#define CHECK_TYPE(Class, UPPER, code, Parent)                                      \
    {                                                                              \
        using View = Class;                                                        \
        EXPECT_EQ(View::SIZE, View::mbsType()->getSize()) << #Class;               \
        EXPECT_EQ(Typedefs::get().getType(code), View::MBS_##UPPER) << #Class;     \
        EXPECT_EQ(View(nullptr).getMbsType(), View::mbsType());                    \
        MBS_FIELDS_##Class(CHECK_FIELD)                                            \
    }
    // Each expanded field raises checked, so the count at the end catches field lists that expand
    // to little or nothing and would otherwise pass without testing.
    MBS_ALL_RECORDS(CHECK_TYPE)
#undef CHECK_TYPE
#undef CHECK_FIELD
    EXPECT_GT(checked, 250);
}

TEST(MbsSchema, RegistryLookupsAtTheEdges) {
    const Typedefs& reg = Typedefs::get();
    // The reader compares this number with the one at offset 4 of a file's header and refuses the
    // file if they differ. If the value here has to change, files written with the old number can
    // no longer be read.
    EXPECT_EQ(reg.getHash(), -2033963926);
    // 54 is the last code, so 55 is the first one past the end. Both misses give null and not an
    // exception.
    EXPECT_EQ(reg.getType(55), nullptr);
    EXPECT_EQ(reg.getType(-1), nullptr);
    EXPECT_EQ(reg.getTypecode(&MbsTypes::DYNAMIC), 5);
    EXPECT_EQ(reg.getTypecode(MbsCorners::MBS_CORNERS), 54);
    // A type that was never registered gives an empty optional, so a caller can't mistake the miss
    // for code 0, boolean.
    ComposedType stranger("Stranger");
    EXPECT_FALSE(reg.getTypecode(&stranger).has_value());
    EXPECT_EQ(&Typedefs::get(), &reg);

    // A plain base registry knows only the nine basic types and hash 0.
    MbsTypedefSet base;
    EXPECT_EQ(base.getTypes().size(), 9u);
    EXPECT_EQ(base.getHash(), 0);
    // The base registry hands out the same MbsHeader object as the full one, so a comparison by
    // pointer holds across the two.
    EXPECT_EQ(base.getType(6), MbsHeader::MBS_HEADER);
}

TEST(MbsSchema, TypeBuildingIsIdempotentAndRefusesInstancesOfPrimitives) {
    const ComposedType* before = MbsCircle::mbsType();
    const MbsField* radius = MbsCircle::radius;
    // The type is already built, so this call must change nothing. Building again could replace
    // the objects behind pointers held elsewhere, or add the fields twice and move radius away
    // from offset 8.
    MbsCircle::initializeType();
    EXPECT_EQ(MbsCircle::mbsType(), before);
    EXPECT_EQ(MbsCircle::radius, radius);
    EXPECT_EQ(radius->getAddress(), 8);

    EXPECT_EQ(MbsTypes::LIST.toString(), "MbsType [name=list]");
    try {
        MbsTypes::LIST.createInstance(nullptr);
        FAIL() << "a primitive type has no instances";
    } catch (const MbsError& e) {
        EXPECT_EQ(e.reason(), "Can't create an instance of type list");
    }
    // A composed type that was given only a name can't make a view, and it refuses with an
    // exception as a primitive type does.
    ComposedType bare("Bare");
    EXPECT_THROW(bare.createInstance(nullptr), MbsError);
    // The new view needs no reader as long as nothing is read from it. The cast below shows that
    // the type made its own view class and not that of its parent MbsRegion.
    auto view = MbsTerrainRegion::mbsType()->createInstance(nullptr);
    EXPECT_NE(dynamic_cast<MbsTerrainRegion*>(view.get()), nullptr);
    // isA follows the parent chain. MbsWireframe and MbsPolyRegion both have MbsPolygon as parent,
    // which makes them siblings, so neither is the other.
    EXPECT_TRUE(MbsTerrainRegion::mbsType()->isA(MbsRegion::mbsType()));
    EXPECT_FALSE(MbsWireframe::mbsType()->isA(MbsPolyRegion::mbsType()));
}
