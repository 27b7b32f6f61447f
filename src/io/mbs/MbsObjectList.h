#pragma once
// A list of records whose element view is made at run time from a record
// type (ComposedType::createList): the one element view is re-pointed at
// each element in turn, as MbsList<T> does for a view class known at compile time.
#include <memory>

#include "io/mbs/MbsListBase.h"

namespace velmora {

class MbsObjectList : public MbsListBase {
public:
    MbsObjectList(MbsReader* store, const MbsType* type, std::unique_ptr<MbsObject> obj)
        : MbsListBase(store, type), obj_(std::move(obj)) {}

    MbsObject& getNextObject() {
        obj_->setAddress(advance());
        return *obj_;
    }

private:
    std::unique_ptr<MbsObject> obj_;
};

}  // namespace velmora
