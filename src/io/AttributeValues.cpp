/*
 * Converts stored attribute data into runtime values. typedValue chooses by the attribute's
 * declared type: "list" goes to readList, "map" to readMap, and the rest to fromDynamic, which the
 * two readers also use for their plain elements. readBehaviors builds on this, reading the
 * properties of each enabled snippet into a map of its own.
 */
#include "io/AttributeValues.h"

#include "io/MbsStoredValue.h"

namespace velmora {

Value AttributeValues::fromDynamic(const MbsDynamic& d) {
    switch (d.kind()) {
    case MbsDynamic::Kind::Null: return Value();
    case MbsDynamic::Kind::Bool: return Value(d.asBool());
    case MbsDynamic::Kind::Int: return Value(d.asInt());
    case MbsDynamic::Kind::Float: return Value(d.asFloat());
    case MbsDynamic::Kind::String: return Value(d.asString());
    case MbsDynamic::Kind::List:
    // Lists and records are wrapped rather than expanded, so a list inside a list stays in stored
    // form after readList.
    case MbsDynamic::Kind::Record: return MbsStoredValue::make(d);
    }
    return Value();
}

Value AttributeValues::typedValue(const std::string& type, const MbsDynamic& stored) {
    if (type == "list") {
        // The declared type is checked against what is stored: a mismatch gives a null value
        // instead of reading the data as the wrong kind.
        if (!stored.isDynamicList()) return Value();
        MbsDynamicList list = stored.asDynamicList();
        return readList(&list);
    }
    if (type == "map") {
        // Being a record list is not enough; its records must also be map elements, or asList
        // would read them with the wrong layout.
        if (!stored.isRecordList() || stored.type() != MbsMapElement::mbsType()) return Value();
        MbsList<MbsMapElement> list = stored.asList<MbsMapElement>();
        return readMap(&list);
    }
    return fromDynamic(stored);
}

Value AttributeValues::readAttribute(const std::string& type, const MbsAttribute& attribute) {
    return typedValue(type, attribute.getValue());
}

Value AttributeValues::readAttributeDef(const std::string& type, const MbsAttributeDef& def) {
    return typedValue(type, def.getDefaultValue());
}

BehaviorInstanceMap AttributeValues::readBehaviors(MbsList<MbsSnippet>& list) {
    BehaviorInstanceMap map;
    for (int i = 0, n = list.length(); i < n; ++i) {
        // The returned reference is one view that the list moves along, so nothing may hold on to
        // it past this pass of the loop.
        MbsSnippet& s = list.getNextObject();
        if (!s.getEnabled()) continue;
        const int id = s.getId();
        // The properties list has its own view: the snippet view stays put while it is walked.
        MapPtr values = readBehaviorProperties(s.getProperties());
        setBehaviorInstance(map, std::to_string(id), std::make_shared<BehaviorInstance>(id, std::move(values)));
    }
    return map;
}

MapPtr AttributeValues::readBehaviorProperties(MbsList<MbsAttribute>& list) {
    auto map = std::make_shared<ValueMap>();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsAttribute& a = list.getNextObject();
        // Read all of the element before the list re-points its view.
        std::string key = std::to_string(a.getId());
        map->set(Value(std::move(key)), readAttribute(a.getType(), a));
    }
    return map;
}

Value AttributeValues::readList(MbsDynamicList* list) {
    if (!list) return Value();
    ValueList items;
    items.reserve(static_cast<std::size_t>(list->length()));
    // The length is taken once before the loop, and each readObject moves on to the next element,
    // so the elements keep their stored order.
    for (int i = 0, n = list->length(); i < n; ++i) items.push_back(fromDynamic(list->readObject()));
    return Value::list(std::move(items));
}

Value AttributeValues::readMap(MbsList<MbsMapElement>* list) {
    if (!list) return Value();
    // Guards against maps that contain themselves or nest without end.
    MbsReader::NestingGuard guard(*list->getMbs(), list->getAddress());
    guard.charge(list->getAddress(), list->length());
    auto map = std::make_shared<ValueMap>();
    for (int i = 0, n = list->length(); i < n; ++i) {
        MbsMapElement& e = list->getNextObject();
        std::string key = e.getKey();
        MbsDynamic v = e.getValue();
        Value value;
        // Nested containers are recognised by what is stored, as an element has no declared type.
        // A map inside a map is read by recursion, while other records fall through to fromDynamic
        // and stay wrapped.
        if (v.isDynamicList()) {
            MbsDynamicList inner = v.asDynamicList();
            value = readList(&inner);
        } else if (v.isRecordList() && v.type() == MbsMapElement::mbsType()) {
            MbsList<MbsMapElement> inner = v.asList<MbsMapElement>();
            value = readMap(&inner);
        } else {
            value = fromDynamic(v);
        }
        map->set(Value(std::move(key)), std::move(value));
    }
    return Value(map);
}

}  // namespace velmora
