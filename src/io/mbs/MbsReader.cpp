/*
 * Loads one file into memory, validates it and answers reads by byte address. readData must come
 * first: it resets the old state, checks the header, then prepares the string table and the
 * typecode table that readString, readTypecode and readListHeader index. Until then size_ is 0, so
 * each bounds check refuses. Const reads may still fill the mutable string cache. Walks over
 * nested values hold a NestingGuard, and all guards of one reader share its depth_ and budget_.
 */
#include "io/mbs/MbsReader.h"

#include <fstream>

#include "io/mbs/MbsDynamic.h"
#include "io/mbs/MbsDynamicHelper.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/MbsTypedefSet.h"
#include "io/mbs/MbsTypes.h"
#include "io/mbs/SubstituteType.h"

namespace velmora {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const std::uint8_t* s, std::size_t n) {
    // Each pass takes one whole sequence. For E2 82 AC the lead byte gives extra 2 and cp 0x02,
    // and the next two bytes make it 0x82 and then 0x20AC.
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        // Leads C0 and C1 are left out because they could only encode values below 0x80, which are
        // overlong. This is why the check after the loop needs no case for extra 1.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // n - i counts the lead byte too, so it must exceed extra. A three-byte lead with two
        // bytes left is refused before s[i + k] can pass the end.
        if (n - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            std::uint8_t cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

int beInt(const std::uint8_t* p) {
    // The shifts are done unsigned because shifting a high byte into the sign bit of an int is not
    // portable.
    return static_cast<int>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]);
}

}  // namespace

MbsReader::MbsReader(const MbsTypedefSet* typedefSet, bool readStoredTypeInformation, bool initStringList)
    : typedefSet_(typedefSet),
      readStoredTypeInformation_(readStoredTypeInformation),
      initStringList_(initStringList),
      header(std::make_unique<MbsHeader>(this)) {
    // The view is pointed at the start of the buffer once. It reads through this reader, so it
    // serves each file loaded later.
    header->setAddress(0);
}

// Defined here because the unique_ptr members need the complete MbsHeader and MbsType, which the
// header only declares.
MbsReader::~MbsReader() = default;

// typeTable_ and subTypeMap_ can hold raw pointers into storedTypes_, and bytes_ points into
// buffer_, so they have to be dropped together.
void MbsReader::reset() {
    buffer_.clear();
    bytes_ = nullptr;
    size_ = 0;
    stringTableAddress_ = 0;
    stringTable_.clear();
    decoded_.clear();
    typeTable_.clear();
    subTypeMap_.clear();
    storedTypes_.clear();
}

// Works in three passes: build a type for each table entry, link the types by name, then validate
// the links and field offsets. Needs the string table to be ready, since type and field names are
// strings of the file.
void MbsReader::readStoredTypes() {
    const int table = header->getTypeTablePointer();
    if (table == 0) fail(8, "Missing required type information");
    if (table < 0 || table > size_ - 4) fail(8, "type table address " + std::to_string(table) + " lies outside the file");
    const int count = readInt(table);
    // The product is taken in 64 bits, as a large count times 4 would overflow an int and could
    // slip past the check.
    if (count < 0 || static_cast<long long>(count) * 4 > size_ - table - 4)
        fail(table, "type table of " + std::to_string(count) + " entries runs past the end of the file");
    const MbsType* primitives[] = {&MbsTypes::BOOLEAN, &MbsTypes::INTEGER, &MbsTypes::FLOAT,
                                   &MbsTypes::STRING,  &MbsTypes::LIST,    &MbsTypes::DYNAMIC};
    MbsTypeInfo info(this);
    MbsFieldInfo fieldInfo(this);
    std::vector<SubstituteType*> substitutes;
    typeTable_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The table is a count followed by 4-byte record addresses, so entry 2 of a table at 100
        // sits at 100 + 4 + 8 = 112. Passing entry to checkRecord makes the error name the slot
        // that holds the bad address.
        const int entry = table + 4 + 4 * i;
        const int at = readInt(entry);
        checkRecord(at, MbsTypeInfo::mbsType(), entry);
        info.setAddress(at);
        const std::string& name = info.getName();
        const std::string& parentName = info.getParent();
        const int fieldsPointer = info.getFieldsPointer();
        const int size = info.getSize();
        std::vector<SubstituteField> fields;
        if (fieldsPointer != 0) {
            if (fieldsPointer < 0 || fieldsPointer > size_ - 4)
                fail(at + 8, "the field list of stored type " + name + " lies outside the file");
            const int n = readInt(fieldsPointer);
            const int width = MbsFieldInfo::mbsType()->getSize();
            // With the whole block checked here, the loop below can step through the fields by
            // width without leaving the file.
            if (n < 0 || static_cast<long long>(n) * width > size_ - fieldsPointer - 4)
                fail(fieldsPointer, "the " + std::to_string(n) + " fields of stored type " + name +
                                        " run past the end of the file");
            for (int j = 0; j < n; ++j) {
                fieldInfo.setAddress(fieldsPointer + 4 + width * j);
                fields.emplace_back(fieldInfo.getName(), fieldInfo.getType(), fieldInfo.getFieldAddress());
            }
        }
        const MbsType* type = nullptr;
        // A primitive name maps to the shared MbsTypes object and not to a new type, because code
        // such as readListHeader recognises primitives by pointer.
        for (const MbsType* p : primitives)
            if (p->getName() == name) type = p;
        if (!type) {
            if (size < 0) fail(at + 12, "stored type " + name + " has the negative size " + std::to_string(size));
            // storedTypes_ owns the type, while substitutes keeps a typed pointer for the passes
            // below.
            auto stored = std::make_unique<SubstituteType>(name, parentName, fields, size);
            substitutes.push_back(stored.get());
            type = stored.get();
            storedTypes_.push_back(std::move(stored));
        }
        // The position in typeTable_ is the typecode, so each entry adds exactly one element. If a
        // name occurs twice, both keep their typecodes but the map holds the later one.
        typeTable_.push_back(type);
        subTypeMap_[name] = type;
    }
    // Linking waits until the map holds every name, so that an entry can refer to one that comes
    // later in the table.
    for (SubstituteType* t : substitutes) t->mapTypes(subTypeMap_);
    // A damaged table may make a type its own ancestor, or place a field
    // outside its record: refused here, so that no walk over the types loops
    // and no field reads past its record.
    for (const SubstituteType* t : substitutes) {
        // Counting steps is enough to find a cycle. With 3 stored types, the fourth step upwards
        // is refused.
        std::size_t steps = 0;
        for (const ComposedType* p = t->getParent(); p; p = p->getParent())
            if (++steps > substitutes.size())
                fail(8, "stored type " + t->getName() + " is its own ancestor (its parents form a cycle)");
        for (const MbsField* f : t->getFields()) {
            // The sum is 64-bit so that a huge offset cannot wrap. In an 8-byte record, a 4-byte
            // field at offset 4 ends at 8 and passes, while one at 5 ends at 9 and is refused. A
            // field without a type counts as 0 bytes.
            const long long end = static_cast<long long>(f->getAddress()) + (f->getType() ? f->getType()->getSize() : 0);
            if (f->getAddress() < 0 || end > t->getSize())
                fail(8, "field " + f->getName() + " of stored type " + t->getName() + " at offset " +
                            std::to_string(f->getAddress()) + " lies outside its record of " +
                            std::to_string(t->getSize()) + " bytes");
        }
    }
}

void MbsReader::reconfigureComposition(ComposedType& type) const {
    auto it = subTypeMap_.find(type.getName());
    // The map also holds primitives under their names, so isComposed has to hold before the cast
    // below.
    if (it == subTypeMap_.end() || !it->second->isComposed()) return;
    const auto* stored = static_cast<const ComposedType*>(it->second);
    for (const MbsField* own : type.getFields())
        if (const MbsField* s = stored->findField(own->getName())) type.findOwnField(own->getName())->setAddress(s->getAddress());
}

void MbsReader::readData(std::span<const std::uint8_t> bytes, std::string sourceName) {
    readData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::move(sourceName));
}

void MbsReader::readData(std::vector<std::uint8_t> bytes, std::string sourceName) {
    reset();
    sourceName_ = std::move(sourceName);
    // Checked before the size is narrowed to int, the type used for addresses throughout the
    // reader.
    if (bytes.size() > 0x7FFFFFF0u) fail(MbsError::NO_ADDRESS, "the file is larger than 2 GiB");
    buffer_ = std::move(bytes);
    bytes_ = buffer_.data();
    size_ = static_cast<int>(buffer_.size());
    try {
        if (size_ < HEADER_SIZE)
            fail(0, "Can't read mbs. Missing header (the file has " + std::to_string(size_) + " bytes, the header needs 24).");
        // The address given to fail is the header offset of the field at fault: 0 version, 4 hash,
        // 8 type table, 12 string table.
        if (header->getVersion() != 1) fail(0, "Can't read mbs. Wrong version.");
        if (header->getTypeTableHash() != typedefSet_->getHash()) fail(4, "Can't read mbs. Wrong typedef info.");

        stringTableAddress_ = header->getStringTablePointer();
        if (stringTableAddress_ < 0 || stringTableAddress_ > size_ - 4)
            fail(12, "string table address " + std::to_string(stringTableAddress_) + " lies outside the file");
        int count = readInt(stringTableAddress_);
        if (count < 0 || static_cast<long long>(count) * 4 > size_ - stringTableAddress_ - 4)
            fail(stringTableAddress_, "string table of " + std::to_string(count) + " entries runs past the end of the file");
        // Both vectors get their full size now, so that decodeString can fill any entry by index,
        // at once or on first use.
        stringTable_.assign(static_cast<std::size_t>(count), std::string());
        decoded_.assign(static_cast<std::size_t>(count), 0);
        if (initStringList_)
            for (int i = 0; i < count; ++i) decodeString(i);

        // Comes after the string table is set up, because stored type names are read through it.
        // Otherwise typecodes index the registry's own types, whose hash was matched above.
        if (readStoredTypeInformation_) readStoredTypes();
        else typeTable_ = typedefSet_->getTypes();
    } catch (...) {
        // Nothing of a refused file stays prepared.
        reset();
        throw;
    }
}

// Follows two hops: the table slot gives an address, where a length and then the text bytes stand.
// For index 2 of a table at 100 the slot is 112. The caller must have checked index.
void MbsReader::decodeString(int index) const {
    int entry = stringTableAddress_ + 4 + 4 * index;
    int a = readInt(entry);
    if (a < 0 || a > size_ - 4)
        fail(entry, "string " + std::to_string(index) + " has address " + std::to_string(a) + " outside the file");
    int length = readInt(a);
    if (length < 0 || length > size_ - a - 4)
        fail(a, "string " + std::to_string(index) + " of " + std::to_string(length) + " bytes runs past the end of the file");
    const std::uint8_t* text = bytes_ + a + 4;
    if (!validUtf8(text, static_cast<std::size_t>(length)))
        fail(a + 4, "string " + std::to_string(index) + " is not valid UTF-8");
    stringTable_[static_cast<std::size_t>(index)].assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    // Set last, so an entry that failed a check is not taken for decoded.
    decoded_[static_cast<std::size_t>(index)] = 1;
}

const std::string& MbsReader::readString(int at) const {
    int index = readInt(at);
    if (index < 0 || index >= static_cast<int>(stringTable_.size()))
        fail(at, "string index " + std::to_string(index) + " is outside the string table of " + std::to_string(stringTable_.size()) +
                     " entries");
    if (!decoded_[static_cast<std::size_t>(index)]) decodeString(index);
    return stringTable_[static_cast<std::size_t>(index)];
}

int MbsReader::decodedStringCount() const {
    int n = 0;
    // The flags are 0 or 1, so their sum is the count.
    for (std::uint8_t d : decoded_) n += d;
    return n;
}

const MbsType* MbsReader::readTypecode(int at) const {
    int code = readInt(at);
    if (code < 0 || code >= static_cast<int>(typeTable_.size())) [[unlikely]]
        fail(at, "unknown typecode " + std::to_string(code));
    return typeTable_[static_cast<std::size_t>(code)];
}

MbsReader::ListHeader MbsReader::readListHeader(int at) const {
    // The 8 bytes are the length and the element typecode.
    if (at < 0 || at > size_ - 8) fail(at, "list block at address " + std::to_string(at) + " lies outside the file");
    int length = readInt(at);
    const MbsType* element = readTypecode(at + 4);
    if (element == &MbsTypes::LIST) fail(at + 4, "Can't create an instance of type list");
    if (length < 0) fail(at, "list length " + std::to_string(length) + " is negative");
    // Elements of a zero-size record still count one byte each, so that no
    // list claims more elements than the file has bytes.
    long long width = element->getSize() > 0 ? element->getSize() : 1;
    // In a 100-byte file, a list at 80 leaves 100 - 80 - 8 = 12 bytes, so three 4-byte elements
    // pass and four are refused.
    if (static_cast<long long>(length) * width > static_cast<long long>(size_) - at - 8)
        fail(at, "list of " + std::to_string(length) + " " + element->getName() + " elements runs past the end of the file");
    return {length, element};
}

void MbsReader::checkRecord(int recordAddress, const MbsType* type, int at) const {
    // Subtracting the size from size_ avoids the overflow that adding it to a large recordAddress
    // could cause.
    if (recordAddress < 0 || recordAddress > size_ - type->getSize())
        fail(at, "record " + type->getName() + " at address " + std::to_string(recordAddress) + " lies outside the file");
}

// The root's typecode and payload fill bytes 16 to 23, the end of the header.
MbsDynamic MbsReader::getRoot() { return MbsDynamicHelper::readDynamic(this, 16); }

void MbsReader::writeInt(int at, int) { fail(at, "Can't write on an MBS reader"); }
void MbsReader::writeBool(int at, bool) { fail(at, "Can't write on an MBS reader"); }
void MbsReader::writeFloat(int at, double) { fail(at, "Can't write on an MBS reader"); }
void MbsReader::writeString(int at, const std::string&) { fail(at, "Can't write on an MBS reader"); }
void MbsReader::writeTypecode(int at, const MbsType*) { fail(at, "Can't write on an MBS reader"); }
int MbsReader::allocate(int) { fail(MbsError::NO_ADDRESS, "Can't allocate on an MBS reader"); }

// Reads the given bytes directly with beInt, so a file already loaded in this reader stays
// untouched. The tables behind the header are not checked, so readData can still refuse the file.
std::optional<std::string> MbsReader::canRead(std::span<const std::uint8_t> bytes) const {
    // The first check that fails gives the message.
    if (bytes.data() == nullptr || bytes.size() < static_cast<std::size_t>(HEADER_SIZE)) return "Missing header";
    int version = beInt(bytes.data());
    if (version != 1) return "Mismatched version -- " + std::to_string(version);
    if (beInt(bytes.data() + 4) != typedefSet_->getHash()) return "Mismatched typetable";
    if (readStoredTypeInformation_ && beInt(bytes.data() + 8) == 0) return "Missing required type information";
    return std::nullopt;
}

std::optional<std::string> MbsReader::canReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MbsError(path, MbsError::NO_ADDRESS, "cannot open the file");
    std::vector<std::uint8_t> head(HEADER_SIZE);
    in.read(reinterpret_cast<char*>(head.data()), HEADER_SIZE);
    // A short file makes the read stop early, and gcount then tells how many bytes there were.
    if (in.gcount() != HEADER_SIZE)
        throw MbsError(path, 0, "the file has " + std::to_string(in.gcount()) + " bytes, fewer than the 24 of its header");
    return canRead(head);
}

void MbsReader::fail(int at, std::string reason) const { throw MbsError(sourceName_, at, std::move(reason)); }

void MbsReader::failRead(int at, int width) const {
    fail(at, "a " + std::to_string(width) + "-byte read at address " + std::to_string(at) + " lies outside the file of " +
                 std::to_string(size_) + " bytes");
}

MbsReader::NestingGuard::NestingGuard(const MbsReader& reader, int at) : reader_(reader) {
    // Only the outermost guard sets the budget, so nested levels draw on one sum. A file of 1000
    // bytes allows 16 * 1000 + 4096 = 20096 values.
    if (reader_.depth_ == 0) reader_.budget_ = 16LL * reader_.size_ + 4096;
    if (reader_.depth_ >= MAX_NESTING)
        reader_.fail(at, "values nested more than " + std::to_string(MAX_NESTING) + " levels deep (a cyclic or too deep structure)");
    ++reader_.depth_;
    // A destructor does not run for an object whose constructor throws, so the depth is taken back
    // by hand here.
    try {
        charge(at, 1);
    } catch (...) {
        --reader_.depth_;
        throw;
    }
}

// Only the depth is given back. What was charged stays spent until the next outermost guard, so a
// shared value costs again on each visit.
MbsReader::NestingGuard::~NestingGuard() { --reader_.depth_; }

void MbsReader::NestingGuard::charge(int at, long long count) const {
    reader_.budget_ -= count;
    if (reader_.budget_ < 0)
        reader_.fail(at, "the values reached from here expand beyond what the file holds (shared or cyclic references)");
}

}  // namespace velmora
