#pragma once
// The store that record and list views read (and, on the writing side, write)
// through. MbsReader is the engine's one implementation: it reads a file held
// in memory and refuses every write and allocation.
#include <string>

namespace velmora {

class MbsType;

class MbsIO {
public:
    virtual ~MbsIO() = default;
    virtual bool readBool(int at) const = 0;
    virtual double readFloat(int at) const = 0;
    virtual int readInt(int at) const = 0;
    virtual const std::string& readString(int at) const = 0;
    virtual void writeInt(int at, int value) = 0;
    virtual void writeBool(int at, bool value) = 0;
    virtual void writeFloat(int at, double value) = 0;
    virtual void writeString(int at, const std::string& value) = 0;
    virtual bool isReader() const = 0;
    virtual bool isWriter() const = 0;
    virtual int allocate(int size) = 0;
    virtual void writeTypecode(int at, const MbsType* type) = 0;
    virtual const MbsType* readTypecode(int at) const = 0;
};

}  // namespace velmora
