#pragma once
// A list of records of type T, stored inline; getNextObject re-points the one
// element view at each element in turn and returns it.
#include "io/mbs/MbsListBase.h"

namespace velmora {

template <class T>
class MbsList : public MbsListBase {
public:
    explicit MbsList(MbsReader* store = nullptr) : MbsListBase(store, T::mbsType()), obj(store) {}

    T& getNextObject() {
        obj.setAddress(advance());
        return obj;
    }

private:
    T obj;
};

}  // namespace velmora
