#pragma once
// Base of the list views: a forward cursor over one list block (integer
// length, integer element typecode, then the elements packed inline).
// Re-pointing rewinds the cursor; there is no indexed access.
#include "io/mbs/MbsObject.h"
#include "io/mbs/MbsReader.h"

namespace velmora {

class MbsType;

class MbsListBase : public MbsObject {
public:
    // `expected`, when given, is the element type the view accepts: a list
    // block of another element type (a subtype, for records) is refused.
    MbsListBase(MbsReader* store, const MbsType* expected);

    // Points the view at a list block; 0 means no list (length 0, no element type).
    void setAddress(int newAddress) override;
    int length() const { return _length; }
    const MbsType* getType() const { return type; }
    // Address of the next element.
    int getElementAddress() const { return elementAddress; }
    int getElementSize() const { return elementSize; }
    // Elements not yet walked.
    int remaining() const { return remaining_; }
    // Lists are created only by writers.
    [[noreturn]] void allocateNew(int length);

protected:
    // Takes the next element's address and advances; refuses to walk past the end.
    int advance() {
        if (remaining_ <= 0) [[unlikely]]
            failPastEnd();
        --remaining_;
        int at = elementAddress;
        elementAddress += elementSize;
        return at;
    }

    const MbsType* type = nullptr;
    int elementAddress = 0;
    int elementSize = 0;
    int _length = 0;

private:
    [[noreturn]] void failPastEnd() const;

    const MbsType* expected_;
    int remaining_ = 0;
};

}  // namespace velmora
