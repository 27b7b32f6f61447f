#pragma once
// The reader of one game-data file. It holds the whole file in memory, checks
// the header against the schema registry, and reads values on demand through
// record and list views; nothing but the header and, when asked, the string
// table is read up front.
//
// Every address, length, string index and typecode that comes from the file
// is checked against the buffer and the registry before use: a truncated or
// hostile file ends in an MbsError naming the file, the address and the fault
// (the first fault met), never in a read outside the buffer.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/mbs/MbsError.h"
#include "io/mbs/MbsIO.h"

namespace velmora {

class ComposedType;
class MbsDynamic;
class MbsHeader;
class MbsType;
class MbsTypedefSet;

// Final, so that the views' reads through an MbsReader pointer are direct
// (inlined) calls, not calls through the MbsIO table.
class MbsReader final : public MbsIO {
public:
    static constexpr int HEADER_SIZE = 24;
    // Deepest nesting of lists, maps and records that a walk over a file follows.
    static constexpr int MAX_NESTING = 64;

    MbsReader(const MbsTypedefSet* typedefSet, bool readStoredTypeInformation = false, bool initStringList = true);
    ~MbsReader();
    MbsReader(const MbsReader&) = delete;
    MbsReader& operator=(const MbsReader&) = delete;

    // Takes the file's bytes, checks the header and prepares the string and
    // typecode tables. `sourceName` names the file in error messages.
    void readData(std::vector<std::uint8_t> bytes, std::string sourceName = "MBS data");
    void readData(std::span<const std::uint8_t> bytes, std::string sourceName = "MBS data");

    // The header's root value.
    MbsDynamic getRoot();
    MbsHeader& getHeader() { return *header; }

    int readInt(int at) const override {
        if (at < 0 || at > size_ - 4) [[unlikely]]
            failRead(at, 4);
        std::uint32_t v;
        std::memcpy(&v, bytes_ + at, 4);
        return static_cast<int>(__builtin_bswap32(v));
    }
    double readFloat(int at) const override {
        std::uint32_t bits = static_cast<std::uint32_t>(readInt(at));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    bool readBool(int at) const override {
        if (at < 0 || at >= size_) [[unlikely]]
            failRead(at, 1);
        return bytes_[at] != 0;
    }
    // The text of the string-table entry whose index is stored at `at`;
    // decoded on first use and kept (the reference stays valid for the reader's life).
    const std::string& readString(int at) const override;
    // The type whose typecode is stored at `at`.
    const MbsType* readTypecode(int at) const override;

    bool isReader() const override { return true; }
    bool isWriter() const override { return false; }
    // The write side of the store: a data file is only read.
    [[noreturn]] void writeInt(int at, int value) override;
    [[noreturn]] void writeBool(int at, bool value) override;
    [[noreturn]] void writeFloat(int at, double value) override;
    [[noreturn]] void writeString(int at, const std::string& value) override;
    [[noreturn]] void writeTypecode(int at, const MbsType* type) override;
    [[noreturn]] int allocate(int size) override;

    // With stored type information: the file's record types by name (empty otherwise).
    const std::map<std::string, const MbsType*>& subTypeMap() const { return subTypeMap_; }
    // Moves each own field of `type` to the offset the file's stored type of
    // the same name gives for the field of the same name; fields the stored
    // type lacks keep their offsets. Nothing changes without stored type
    // information or when the file has no type of that name. The registry's
    // types are shared by every reader and are not changed: the caller passes
    // a type of its own. Record views read at offsets fixed when they are
    // compiled; a reconfigured type serves walks over its field descriptors.
    void reconfigureComposition(ComposedType& type) const;

    // A header pre-check that raises nothing: no value when `bytes` would pass
    // readData's header checks, else the message of the first check that fails.
    std::optional<std::string> canRead(std::span<const std::uint8_t> bytes) const;
    std::optional<std::string> canRead(std::nullptr_t) const { return "Missing header"; }
    // canRead of the first 24 bytes of the file at `path`; an MbsError when it cannot be read.
    std::optional<std::string> canReadFile(const std::string& path) const;

    // A checked list block: its length and element type; the elements lie within the file.
    struct ListHeader {
        int length;
        const MbsType* elementType;
    };
    ListHeader readListHeader(int at) const;
    // Checks that a record of `type` at `recordAddress` lies within the file;
    // `at` is where the address was read.
    void checkRecord(int recordAddress, const MbsType* type, int at) const;

    const std::string& sourceName() const { return sourceName_; }
    int size() const { return size_; }
    const std::uint8_t* bytes() const { return bytes_; }
    const MbsTypedefSet* typedefSet() const { return typedefSet_; }
    const std::vector<const MbsType*>& typeTable() const { return typeTable_; }
    int stringCount() const { return static_cast<int>(stringTable_.size()); }
    // Where the file's string table starts (the header's string-table pointer).
    int stringTableAddress() const { return stringTableAddress_; }
    // Strings decoded so far.
    int decodedStringCount() const;

    // Expires when the reader is destroyed: values that may outlive the
    // reader (stored attribute values) hold it to detect that.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

    // Raises the reader's error for the file at `at`.
    [[noreturn]] void fail(int at, std::string reason) const;

    // Held by every level of a walk that follows nested values (maps within
    // maps, dumps): refuses nesting deeper than MAX_NESTING and a walk that
    // expands more values than the file could hold without shared references,
    // so cyclic or shared structures end in an error, not a hang.
    class NestingGuard {
    public:
        NestingGuard(const MbsReader& reader, int at);
        ~NestingGuard();
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;
        // Counts `count` more values against the walk's budget.
        void charge(int at, long long count) const;

    private:
        const MbsReader& reader_;
    };

private:
    [[noreturn]] void failRead(int at, int width) const;
    void decodeString(int index) const;
    void reset();
    void readStoredTypes();

    const MbsTypedefSet* typedefSet_;
    bool readStoredTypeInformation_;
    bool initStringList_;
    std::string sourceName_;
    std::vector<std::uint8_t> buffer_;
    const std::uint8_t* bytes_ = nullptr;
    int size_ = 0;
    int stringTableAddress_ = 0;
    mutable std::vector<std::string> stringTable_;
    mutable std::vector<std::uint8_t> decoded_;
    std::vector<const MbsType*> typeTable_;
    std::map<std::string, const MbsType*> subTypeMap_;
    // The types the file's type table describes (owned by the reader).
    std::vector<std::unique_ptr<MbsType>> storedTypes_;
    std::unique_ptr<MbsHeader> header;
    std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);
    mutable int depth_ = 0;
    mutable long long budget_ = 0;
};

}  // namespace velmora
