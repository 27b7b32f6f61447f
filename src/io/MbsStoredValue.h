#pragma once
// A list or record of a game-data file handed to the runtime as it is stored
// (an attribute value the attribute converts by its type later): the value
// keeps the type and address, and gives views on demand. It holds its file's
// reader weakly: once the reader is gone, value() is null rather than a view
// into freed memory.
#include <memory>
#include <string>

#include "io/mbs/MbsDynamic.h"
#include "utils/Object.h"
#include "utils/Value.h"

namespace velmora {

class MbsStoredValue : public Object {
public:
    explicit MbsStoredValue(const MbsDynamic& value);

    // A Value holding a new stored value (an owning object reference).
    static Value make(const MbsDynamic& value);

    // The stored list or record; null when its file's reader is gone.
    const MbsDynamic* value() const;
    // A view of T pointed at the stored record, when it is one; else nothing.
    template <class T>
    std::unique_ptr<T> recordAs() const {
        const MbsDynamic* v = value();
        if (!v || !v->is<T>()) return nullptr;
        return std::make_unique<T>(v->as<T>());
    }
    std::string toString() const override;

private:
    MbsDynamic value_;
    std::weak_ptr<const void> reader_;
};

}  // namespace velmora
