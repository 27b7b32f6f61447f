#pragma once
// Base of every record view and list view: a store and a byte address.
// Views are re-pointed (setAddress) rather than created anew, so a caller
// copies what it keeps before reading on through the same view.
namespace velmora {

class ComposedType;
class MbsReader;

class MbsObject {
public:
    // Size of the (absent) parent record; record views add their own fields to it.
    static constexpr int SIZE = 0;

    explicit MbsObject(MbsReader* store = nullptr) : data(store) {}
    virtual ~MbsObject() = default;
    MbsObject(const MbsObject&) = default;
    MbsObject& operator=(const MbsObject&) = default;

    virtual void setAddress(int newAddress) { address = newAddress; }
    int getAddress() const { return address; }
    MbsReader* getMbs() const { return data; }
    // The record type of the view; only record views have one.
    virtual const ComposedType* getMbsType() const;

    // The record classes call their parent's; the root has nothing to build.
    static void initializeType() {}
    static const ComposedType* mbsType() { return nullptr; }

protected:
    MbsReader* data;
    int address = 0;
};

}  // namespace velmora
