/*
 * Holds the schema as macro lists without code of their own: a user passes in a macro, which is
 * expanded once per record type or once per field. The class name in a record entry selects its
 * MBS_FIELDS_ list by token pasting, so a new record needs both. Field order is layout: each field
 * starts where the previous one ends, without padding, after the parent's part. Adding, moving or
 * retyping a field shifts what follows, also in records that inherit or embed the type. Offsets
 * quoted below count from the end of the parent's part.
 */
#pragma once
// The game-data schema, declared once. The record views, their field offsets
// and sizes, the typecode registry, the writer and the dumper are all derived
// from these lists, so that reader and writer cannot disagree.
//
// MBS_RECORDS(R) lists every record type as
//     R(Class, UPPER_NAME, typecode, ParentClass)
// in an order where a parent, an embedded record and the element record of a
// list come before the records that use them (C++ needs the complete class);
// the typecode gives the type's place in the registry. ParentClass is
// MbsObject for a record type without parent.
//
// MBS_FIELDS_<Class>(F) lists the type's own fields in declaration order as
//     F(field, Capitalised, Kind, Arg)
// Kind: Bool, Int, Float, String, Dynamic (Arg is _), IntList, DynamicList (Arg is _),
//       RecordList (Arg: the element record class), Record (Arg: the embedded record class).

// Header records, present in every registry.
#define MBS_FIELDS_MbsHeader(F)                    \
    F(version, Version, Int, _)                    \
    F(typeTableHash, TypeTableHash, Int, _)        \
    F(typeTablePointer, TypeTablePointer, Int, _)  \
    F(stringTablePointer, StringTablePointer, Int, _) \
    F(root, Root, Dynamic, _)

// fieldsPointer is a plain Int, so its getter returns a bare number. Unlike a RecordList field it
// comes with no list view, and the caller has to point one there.
#define MBS_FIELDS_MbsTypeInfo(F)          \
    F(name, Name, String, _)               \
    F(parent, Parent, String, _)           \
    F(fieldsPointer, FieldsPointer, Int, _) \
    F(size, Size, Int, _)

// The type is held as a String and not as a typecode. With fieldAddress, again a bare Int, the
// record has three slots of 4 bytes, 12 in all.
#define MBS_FIELDS_MbsFieldInfo(F) \
    F(name, Name, String, _)       \
    F(type, Type, String, _)       \
    F(fieldAddress, FieldAddress, Int, _)

// These take typecodes 6 to 8, directly below the 9 to 54 of the game records. As a list of their
// own they can be expanded without the game records.
#define MBS_HEADER_RECORDS(R)                \
    R(MbsHeader, HEADER, 6, MbsObject)       \
    R(MbsTypeInfo, TYPE_INFO, 7, MbsObject)  \
    R(MbsFieldInfo, FIELD_INFO, 8, MbsObject)

// Shapes.
#define MBS_FIELDS_MbsPoint(F) \
    F(x, X, Float, _)          \
    F(y, Y, Float, _)

// An empty list still has to be defined, because the record macros expand MBS_FIELDS_ for each
// class listed. The field count comes out as 0 and MbsShape::SIZE equals MbsObject::SIZE, which
// leaves the type as a common parent for MbsCircle and MbsPolygon.
#define MBS_FIELDS_MbsShape(F)

// The point lies inside the circle and not behind an address, so radius starts at MbsPoint::SIZE.
// A field added to MbsPoint would push it back.
#define MBS_FIELDS_MbsCircle(F)                 \
    F(position, Position, Record, MbsPoint)     \
    F(radius, Radius, Float, _)

// The record itself has just the 4-byte slot with the list's address, so its SIZE is the same for
// three points as for three hundred.
#define MBS_FIELDS_MbsPolygon(F) \
    F(points, Points, RecordList, MbsPoint)

// The inherited points slot keeps the offset it has in MbsPolygon, so an MbsPolygon view can read
// this record too; width and height follow behind it.
#define MBS_FIELDS_MbsPolyRegion(F) \
    F(width, Width, Int, _)         \
    F(height, Height, Int, _)

// Here both ways of holding points meet: getPoints() follows the address in the inherited slot,
// while getPosition() returns a view over bytes of this record.
#define MBS_FIELDS_MbsWireframe(F) \
    F(position, Position, Record, MbsPoint)

// Behaviours.
#define MBS_FIELDS_MbsMapElement(F) \
    F(key, Key, String, _)          \
    F(value, Value, Dynamic, _)

// What value holds is settled by the stored data, which MbsDynamicHelper reads, and not by this
// list. The String in type is a separate field, and the accessors do not compare the two.
#define MBS_FIELDS_MbsAttribute(F) \
    F(id, Id, Int, _)              \
    F(type, Type, String, _)       \
    F(value, Value, Dynamic, _)

// The one-byte enabled puts id at 1 and properties at 5, for 9 bytes in all. Int slots can
// therefore lie at odd addresses, and code that reads them must not count on alignment.
#define MBS_FIELDS_MbsSnippet(F)   \
    F(enabled, Enabled, Bool, _)   \
    F(id, Id, Int, _)              \
    F(properties, Properties, RecordList, MbsAttribute)

// The Dynamic takes 8 bytes where a String takes 4, so hidden lies at 24. Being one byte long, it
// puts id, name and order at 25, 29 and 33, and the end at 37.
#define MBS_FIELDS_MbsAttributeDef(F)          \
    F(type, Type, String, _)                   \
    F(defaultValue, DefaultValue, Dynamic, _)  \
    F(description, Description, String, _)     \
    F(dropdown, Dropdown, String, _)           \
    F(fullname, Fullname, String, _)           \
    F(hidden, Hidden, Bool, _)                 \
    F(id, Id, Int, _)                          \
    F(name, Name, String, _)                   \
    F(order, Order, Int, _)

// All three slots have 4 bytes, so swapping two of them leaves SIZE unchanged and the size check
// in initializeType() silent, although data written in the old order no longer matches.
#define MBS_FIELDS_MbsBlock(F) \
    F(type, Type, String, _)   \
    F(id, Id, Int, _)          \
    F(blockID, BlockID, Int, _)

// Four fields of 4 bytes and two Bools make 18 bytes. SIZE is this plain sum and is not rounded up
// to a multiple of 4.
#define MBS_FIELDS_MbsEvent(F)             \
    F(displayName, DisplayName, String, _) \
    F(enabled, Enabled, Bool, _)           \
    F(id, Id, Int, _)                      \
    F(name, Name, String, _)               \
    F(order, Order, Int, _)                \
    F(repeats, Repeats, Bool, _)

// The element classes MbsAttributeDef, MbsBlock and MbsEvent must be listed before this record,
// although their typecodes 47 to 49 are higher than its 46. Position in the list and typecode are
// independent of each other.
#define MBS_FIELDS_MbsSnippetDef(F)                       \
    F(attachedEvent, AttachedEvent, Bool, _)              \
    F(actorID, ActorID, Int, _)                           \
    F(classname, Classname, String, _)                    \
    F(description, Description, String, _)                \
    F(design, Design, Bool, _)                            \
    F(drawOrder, DrawOrder, Int, _)                       \
    F(id, Id, Int, _)                                     \
    F(name, Name, String, _)                              \
    F(packageName, PackageName, String, _)                \
    F(sceneID, SceneID, Int, _)                           \
    F(type, Type, String, _)                              \
    F(attributes, Attributes, RecordList, MbsAttributeDef) \
    F(blocks, Blocks, RecordList, MbsBlock)               \
    F(events, Events, RecordList, MbsEvent)

// Resources.
#define MBS_FIELDS_MbsResource(F)          \
    F(atlasID, AtlasID, Int, _)            \
    F(description, Description, String, _) \
    F(id, Id, Int, _)                      \
    F(name, Name, String, _)

// Despite its name field this is no MbsResource: the parent is MbsObject, and the record serves as
// the element of blanks in MbsCustomBlock.
#define MBS_FIELDS_MbsBlank(F) \
    F(name, Name, String, _)   \
    F(type, Type, String, _)

// The fields of MbsResource come first and must not be declared again in a child. A second id or
// name would get a slot of its own, and its accessors would hide the inherited ones.
#define MBS_FIELDS_MbsBackground(F)                 \
    F(readableImages, ReadableImages, Bool, _)      \
    F(durations, Durations, IntList, _)             \
    F(height, Height, Int, _)                       \
    F(numFrames, NumFrames, Int, _)                 \
    F(repeats, Repeats, Bool, _)                    \
    F(resized, Resized, Bool, _)                    \
    F(width, Width, Int, _)                         \
    F(xParallaxFactor, XParallaxFactor, Float, _)   \
    F(xVelocity, XVelocity, Float, _)               \
    F(yParallaxFactor, YParallaxFactor, Float, _)   \
    F(yVelocity, YVelocity, Float, _)

// snippetID is a number and gives no view of a snippet, whereas blanks is a list that getBlanks()
// opens directly. The Bool global at 12 puts gui at 13.
#define MBS_FIELDS_MbsCustomBlock(F)       \
    F(blocktag, Blocktag, String, _)       \
    F(blocktype, Blocktype, String, _)     \
    F(code, Code, String, _)               \
    F(global, Global, Bool, _)             \
    F(gui, Gui, String, _)                 \
    F(message, Message, String, _)         \
    F(returnType, ReturnType, String, _)   \
    F(snippetID, SnippetID, Int, _)        \
    F(blanks, Blanks, RecordList, MbsBlank)

// offsets is a String, so its getter returns text, unlike durations in MbsBackground, which is a
// list of Ints.
#define MBS_FIELDS_MbsFont(F)                  \
    F(alphabet, Alphabet, String, _)           \
    F(readableImages, ReadableImages, Bool, _) \
    F(height, Height, Int, _)                  \
    F(offsets, Offsets, String, _)             \
    F(prerendered, Prerendered, Bool, _)       \
    F(rowHeight, RowHeight, Int, _)

// pan and volume are Ints and cannot hold fractions. The two Bools shift their neighbours: pan
// lies at 1, stream at 5, type at 6 and volume at 10.
#define MBS_FIELDS_MbsMusic(F)  \
    F(loop, Loop, Bool, _)      \
    F(pan, Pan, Int, _)         \
    F(stream, Stream, Bool, _)  \
    F(type, Type, String, _)    \
    F(volume, Volume, Int, _)

// A field name serves both as a C++ member and as the string given to createField(). It must
// therefore be a legal identifier, which the bare keyword static would not be, and renaming it
// renames the descriptor as well.
#define MBS_FIELDS_MbsActorType(F)                 \
    F(angularDamping, AngularDamping, Float, _)    \
    F(autoScale, AutoScale, Bool, _)               \
    F(bodyType, BodyType, Int, _)                  \
    F(continuous, Continuous, Bool, _)             \
    F(eventSnippetID, EventSnippetID, Int, _)      \
    F(fixedRotation, FixedRotation, Bool, _)       \
    F(friction, Friction, Float, _)                \
    F(groupID, GroupID, Int, _)                    \
    F(ignoreGravity, IgnoreGravity, Bool, _)       \
    F(inertia, Inertia, Float, _)                  \
    F(linearDamping, LinearDamping, Float, _)      \
    F(mass, Mass, Float, _)                        \
    F(pausable, Pausable, Bool, _)                 \
    F(physicsMode, PhysicsMode, Int, _)            \
    F(restitution, Restitution, Float, _)          \
    F(sprite, Sprite, Int, _)                      \
    F(isStatic, IsStatic, Bool, _)                 \
    F(snippets, Snippets, RecordList, MbsSnippet)

// With shape as a Dynamic, this record names none of the shape classes; which one it holds is
// known only from the value read. That slot takes 8 bytes, so density starts at 8.
#define MBS_FIELDS_MbsAnimShape(F)         \
    F(shape, Shape, Dynamic, _)            \
    F(density, Density, Float, _)          \
    F(friction, Friction, Float, _)        \
    F(groupID, GroupID, Int, _)            \
    F(id, Id, Int, _)                      \
    F(name, Name, String, _)               \
    F(restitution, Restitution, Float, _)  \
    F(sensor, Sensor, Bool, _)

// numFrames and the length of durations are stored separately, and nothing in the schema ties them
// together, so neither should be taken for the other without a check.
#define MBS_FIELDS_MbsAnimation(F)          \
    F(across, Across, Int, _)               \
    F(down, Down, Int, _)                   \
    F(durations, Durations, IntList, _)     \
    F(height, Height, Int, _)               \
    F(id, Id, Int, _)                       \
    F(loop, Loop, Bool, _)                  \
    F(name, Name, String, _)                \
    F(numFrames, NumFrames, Int, _)         \
    F(originX, OriginX, Int, _)             \
    F(originY, OriginY, Int, _)             \
    F(sync, Sync, Bool, _)                  \
    F(version, Version, Int, _)             \
    F(width, Width, Int, _)                 \
    F(shapes, Shapes, RecordList, MbsAnimShape)

// The lists nest: each MbsAnimation reached through animations has its own list of MbsAnimShape.
// The three are therefore listed innermost first, with typecodes 18, 17 and 16.
#define MBS_FIELDS_MbsSprite(F)                    \
    F(defaultAnimation, DefaultAnimation, Int, _)  \
    F(readableImages, ReadableImages, Bool, _)     \
    F(height, Height, Int, _)                      \
    F(width, Width, Int, _)                        \
    F(animations, Animations, RecordList, MbsAnimation)

// Eight slots of 4 bytes make 32, since an IntList slot is as wide as an Int. durations and
// autotileMerge have separate cached views, so both lists of one tile can be held at the same
// time.
#define MBS_FIELDS_MbsTile(F)                   \
    F(collision, Collision, Int, _)             \
    F(metadata, Metadata, String, _)            \
    F(durations, Durations, IntList, _)         \
    F(frames, Frames, Int, _)                   \
    F(id, Id, Int, _)                           \
    F(order, Order, Int, _)                     \
    F(autotile, Autotile, Int, _)               \
    F(autotileMerge, AutotileMerge, IntList, _)

// readableImages lies at 8 and puts tileWidth at 9. The own part has 21 bytes, which follow the 16
// that MbsResource adds.
#define MBS_FIELDS_MbsTileset(F)               \
    F(across, Across, Int, _)                  \
    F(down, Down, Int, _)                      \
    F(readableImages, ReadableImages, Bool, _) \
    F(tileWidth, TileWidth, Int, _)            \
    F(tileHeight, TileHeight, Int, _)          \
    F(tiles, Tiles, RecordList, MbsTile)

// Game model.
#define MBS_FIELDS_MbsAtlas(F)          \
    F(id, Id, Int, _)                   \
    F(name, Name, String, _)            \
    F(members, Members, IntList, _)     \
    F(allScenes, AllScenes, Bool, _)

// points lies at 4 here, behind id, but at 0 in MbsPolygon. The types are unrelated, so a view of
// one must not be set on a record of the other.
#define MBS_FIELDS_MbsCollisionShape(F) \
    F(id, Id, Int, _)                   \
    F(points, Points, RecordList, MbsPoint)

#define MBS_FIELDS_MbsCollisionGroup(F) \
    F(id, Id, Int, _)                   \
    F(name, Name, String, _)

// Both groups are Ints and not MbsCollisionGroup views; the schema does not ensure that they match
// an entry in the groups of MbsGame.
#define MBS_FIELDS_MbsCollisionPair(F) \
    F(group1, Group1, Int, _)          \
    F(group2, Group2, Int, _)

// The four points lie one behind the other, at 0, 1, 2 and 3 times MbsPoint::SIZE. Each has its
// own cached view, so all four can be held together.
#define MBS_FIELDS_MbsCorners(F)                  \
    F(topLeft, TopLeft, Record, MbsPoint)         \
    F(topRight, TopRight, Record, MbsPoint)       \
    F(bottomLeft, BottomLeft, Record, MbsPoint)   \
    F(bottomRight, BottomRight, Record, MbsPoint)

// MbsCorners is reached through a list here, so its size does not count: corners takes 4 bytes
// like the other five fields, 24 in all.
#define MBS_FIELDS_MbsAutotileFormat(F)          \
    F(id, Id, Int, _)                            \
    F(name, Name, String, _)                     \
    F(across, Across, Int, _)                    \
    F(down, Down, Int, _)                        \
    F(corners, Corners, RecordList, MbsCorners)  \
    F(flags, Flags, IntList, _)

// The record is nothing but six list slots. gameAttributes pairs a String key with a Dynamic value
// in each element, so values of different types can share the list.
#define MBS_FIELDS_MbsGame(F)                                      \
    F(shapes, Shapes, RecordList, MbsCollisionShape)               \
    F(atlases, Atlases, RecordList, MbsAtlas)                      \
    F(autotileFormats, AutotileFormats, RecordList, MbsAutotileFormat) \
    F(groups, Groups, RecordList, MbsCollisionGroup)               \
    F(cgroups, Cgroups, RecordList, MbsCollisionPair)              \
    F(gameAttributes, GameAttributes, RecordList, MbsMapElement)

// The four fields also occur in MbsScene, but by name only: name lies at 4 here and at 49 there. A
// view of this type must not be set on an MbsScene record.
#define MBS_FIELDS_MbsSceneHeader(F)       \
    F(id, Id, Int, _)                      \
    F(name, Name, String, _)               \
    F(description, Description, String, _) \
    F(format, Format, String, _)

// Scenes.
#define MBS_FIELDS_MbsActorInstance(F)        \
    F(angle, Angle, Float, _)                 \
    F(aid, Aid, Int, _)                       \
    F(customized, Customized, Bool, _)        \
    F(groupID, GroupID, Int, _)               \
    F(id, Id, Int, _)                         \
    F(name, Name, String, _)                  \
    F(scaleX, ScaleX, Float, _)               \
    F(scaleY, ScaleY, Float, _)               \
    F(x, X, Int, _)                           \
    F(y, Y, Int, _)                           \
    F(z, Z, Int, _)                           \
    F(orderInLayer, OrderInLayer, Int, _)     \
    F(snippets, Snippets, RecordList, MbsSnippet)

// The parent is MbsObject, so a plain colour has no layer fields in front of it, unlike
// MbsImageBackground, which is an MbsLayer.
#define MBS_FIELDS_MbsColorBackground(F) \
    F(color, Color, Int, _)

#define MBS_FIELDS_MbsGradientBackground(F) \
    F(color1, Color1, Int, _)               \
    F(color2, Color2, Int, _)

// Seven slots of 4 bytes and two Bools make 30 bytes. The own fields of MbsInteractiveLayer and
// MbsImageBackground begin right after them, so a field appended here moves those as well.
#define MBS_FIELDS_MbsLayer(F)                  \
    F(id, Id, Int, _)                           \
    F(name, Name, String, _)                    \
    F(order, Order, Int, _)                     \
    F(opacity, Opacity, Int, _)                 \
    F(blendmode, Blendmode, String, _)          \
    F(scrollFactorX, ScrollFactorX, Float, _)   \
    F(scrollFactorY, ScrollFactorY, Float, _)   \
    F(visible, Visible, Bool, _)                \
    F(locked, Locked, Bool, _)

#define MBS_FIELDS_MbsInteractiveLayer(F) \
    F(color, Color, Int, _)

// An Int and a Bool add 5 bytes to the layer's 30. The getter for resourceID returns only the
// number, and finding the resource is left to the caller.
#define MBS_FIELDS_MbsImageBackground(F)    \
    F(resourceID, ResourceID, Int, _)       \
    F(customScroll, CustomScroll, Bool, _)

// These 17 bytes lead each of the three joint types below, so an MbsJoint view can read the common
// fields whichever joint it is set on. actor1 and actor2 are numbers and not views.
#define MBS_FIELDS_MbsJoint(F)   \
    F(id, Id, Int, _)            \
    F(name, Name, String, _)     \
    F(actor1, Actor1, Int, _)    \
    F(actor2, Actor2, Int, _)    \
    F(collide, Collide, Bool, _)

// collide ends the parent's part with a single byte, so damping begins 17 bytes after the start of
// the MbsJoint fields and frequency 21 bytes after it.
#define MBS_FIELDS_MbsStickJoint(F)  \
    F(damping, Damping, Float, _)    \
    F(frequency, Frequency, Float, _)

// limit, motor, lower, upper and speed also occur in MbsSlidingJoint, but each class declares its
// own. They cannot be reached through an MbsJoint view; code has to know the joint type first.
#define MBS_FIELDS_MbsHingeJoint(F) \
    F(limit, Limit, Bool, _)        \
    F(motor, Motor, Bool, _)        \
    F(lower, Lower, Float, _)       \
    F(upper, Upper, Float, _)       \
    F(torque, Torque, Float, _)     \
    F(speed, Speed, Float, _)

// Matches MbsHingeJoint slot for slot up to speed, with force where the hinge has torque. x and y
// are Floats here, while those of MbsActorInstance and MbsRegion are Ints.
#define MBS_FIELDS_MbsSlidingJoint(F) \
    F(limit, Limit, Bool, _)          \
    F(motor, Motor, Bool, _)          \
    F(lower, Lower, Float, _)         \
    F(upper, Upper, Float, _)         \
    F(force, Force, Float, _)         \
    F(speed, Speed, Float, _)         \
    F(x, X, Float, _)                 \
    F(y, Y, Float, _)

// The Dynamic shape starts at 12 and takes 8 bytes, which puts x at 20, y at 24 and the end at 28.
#define MBS_FIELDS_MbsRegion(F) \
    F(color, Color, Int, _)     \
    F(id, Id, Int, _)           \
    F(name, Name, String, _)    \
    F(shape, Shape, Dynamic, _) \
    F(x, X, Int, _)             \
    F(y, Y, Int, _)

// Adds one Int behind the MbsRegion fields. A RecordList has a single element class, so MbsScene
// keeps these records in terrainRegions, apart from regions.
#define MBS_FIELDS_MbsTerrainRegion(F) \
    F(groupID, GroupID, Int, _)

// layers and joints name no element class, so one list can mix the child types of MbsLayer or
// MbsJoint, and the caller learns each element's type at run time. The other record lists fix
// their class here, which is why this record must be listed after all of them.
#define MBS_FIELDS_MbsScene(F)                                   \
    F(retainAtlases, RetainAtlases, Bool, _)                     \
    F(depth, Depth, Int, _)                                      \
    F(description, Description, String, _)                       \
    F(eventSnippetID, EventSnippetID, Int, _)                    \
    F(extendedHeight, ExtendedHeight, Int, _)                    \
    F(extendedWidth, ExtendedWidth, Int, _)                      \
    F(extendedX, ExtendedX, Int, _)                              \
    F(extendedY, ExtendedY, Int, _)                              \
    F(format, Format, String, _)                                 \
    F(gravityX, GravityX, Float, _)                              \
    F(gravityY, GravityY, Float, _)                              \
    F(height, Height, Int, _)                                    \
    F(id, Id, Int, _)                                            \
    F(name, Name, String, _)                                     \
    F(revision, Revision, String, _)                             \
    F(savecount, Savecount, Int, _)                              \
    F(tileDepth, TileDepth, Int, _)                              \
    F(tileHeight, TileHeight, Int, _)                            \
    F(tileWidth, TileWidth, Int, _)                              \
    F(type, Type, String, _)                                     \
    F(width, Width, Int, _)                                      \
    F(actorInstances, ActorInstances, RecordList, MbsActorInstance) \
    F(atlasMembers, AtlasMembers, IntList, _)                    \
    F(layers, Layers, DynamicList, _)                            \
    F(joints, Joints, DynamicList, _)                            \
    F(regions, Regions, RecordList, MbsRegion)                   \
    F(snippets, Snippets, RecordList, MbsSnippet)                \
    F(terrain, Terrain, RecordList, MbsWireframe)                \
    F(terrainRegions, TerrainRegions, RecordList, MbsTerrainRegion)

// The 46 game-data record types (typecodes 9 to 54), in dependency order.
#define MBS_GAME_RECORDS(R)                                        \
    R(MbsPoint, POINT, 40, MbsObject)                              \
    R(MbsShape, SHAPE, 41, MbsObject)                              \
    R(MbsCircle, CIRCLE, 42, MbsShape)                             \
    R(MbsPolygon, POLYGON, 43, MbsShape)                           \
    R(MbsPolyRegion, POLY_REGION, 44, MbsPolygon)                  \
    R(MbsWireframe, WIREFRAME, 45, MbsPolygon)                     \
    R(MbsMapElement, MAP_ELEMENT, 52, MbsObject)                   \
    R(MbsAttribute, ATTRIBUTE, 51, MbsObject)                      \
    R(MbsSnippet, SNIPPET, 50, MbsObject)                          \
    R(MbsAttributeDef, ATTRIBUTE_DEF, 47, MbsObject)               \
    R(MbsBlock, BLOCK, 48, MbsObject)                              \
    R(MbsEvent, EVENT, 49, MbsObject)                              \
    R(MbsSnippetDef, SNIPPET_DEF, 46, MbsObject)                   \
    R(MbsResource, RESOURCE, 9, MbsObject)                         \
    R(MbsBlank, BLANK, 12, MbsObject)                              \
    R(MbsBackground, BACKGROUND, 10, MbsResource)                  \
    R(MbsCustomBlock, CUSTOM_BLOCK, 11, MbsResource)               \
    R(MbsFont, FONT, 13, MbsResource)                              \
    R(MbsMusic, MUSIC, 14, MbsResource)                            \
    R(MbsActorType, ACTOR_TYPE, 15, MbsResource)                   \
    R(MbsAnimShape, ANIM_SHAPE, 18, MbsObject)                     \
    R(MbsAnimation, ANIMATION, 17, MbsObject)                      \
    R(MbsSprite, SPRITE, 16, MbsResource)                          \
    R(MbsTile, TILE, 26, MbsObject)                                \
    R(MbsTileset, TILESET, 25, MbsResource)                        \
    R(MbsAtlas, ATLAS, 20, MbsObject)                              \
    R(MbsCollisionShape, COLLISION_SHAPE, 21, MbsObject)           \
    R(MbsCollisionGroup, COLLISION_GROUP, 22, MbsObject)           \
    R(MbsCollisionPair, COLLISION_PAIR, 23, MbsObject)             \
    R(MbsCorners, CORNERS, 54, MbsObject)                          \
    R(MbsAutotileFormat, AUTOTILE_FORMAT, 53, MbsObject)           \
    R(MbsGame, GAME, 19, MbsObject)                                \
    R(MbsSceneHeader, SCENE_HEADER, 24, MbsObject)                 \
    R(MbsActorInstance, ACTOR_INSTANCE, 28, MbsObject)             \
    R(MbsColorBackground, COLOR_BACKGROUND, 29, MbsObject)         \
    R(MbsGradientBackground, GRADIENT_BACKGROUND, 30, MbsObject)   \
    R(MbsLayer, LAYER, 31, MbsObject)                              \
    R(MbsInteractiveLayer, INTERACTIVE_LAYER, 32, MbsLayer)        \
    R(MbsImageBackground, IMAGE_BACKGROUND, 33, MbsLayer)          \
    R(MbsJoint, JOINT, 34, MbsObject)                              \
    R(MbsStickJoint, STICK_JOINT, 35, MbsJoint)                    \
    R(MbsHingeJoint, HINGE_JOINT, 36, MbsJoint)                    \
    R(MbsSlidingJoint, SLIDING_JOINT, 37, MbsJoint)                \
    R(MbsRegion, REGION, 38, MbsObject)                            \
    R(MbsTerrainRegion, TERRAIN_REGION, 39, MbsRegion)             \
    R(MbsScene, SCENE, 27, MbsObject)

// Joins the lists without a separator, so whatever R expands to must be complete in itself, like a
// class definition with its closing semicolon. Expansion follows the lists and not the typecodes:
// 6, 7 and 8 are followed by 40.
#define MBS_ALL_RECORDS(R) MBS_HEADER_RECORDS(R) MBS_GAME_RECORDS(R)
