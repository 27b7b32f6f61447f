/*
 * Pairs a dynamic value with a weak handle on its reader and checks that handle before giving the
 * value out.
 */
#include "io/MbsStoredValue.h"

namespace velmora {

// Without a store the handle starts out expired.
MbsStoredValue::MbsStoredValue(const MbsDynamic& value) : value_(value), reader_(value.store() ? value.store()->lifetime() : std::weak_ptr<const void>()) {}

Value MbsStoredValue::make(const MbsDynamic& value) { return Value(ObjectRef::owning(std::make_shared<MbsStoredValue>(value))); }

const MbsDynamic* MbsStoredValue::value() const { return reader_.expired() ? nullptr : &value_; }

std::string MbsStoredValue::toString() const { return reader_.expired() ? "[gone]" : "[" + value_.describe() + "]"; }

}  // namespace velmora
