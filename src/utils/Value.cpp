/*
 * Implements a dynamically typed value on top of a variant, and a map keyed by such values that
 * keeps its entries in a vector. Conversions, comparison, hashing and text output choose their
 * case by the variant's index or by type(), which differ for an object that has died. Lists, maps
 * and functions sit behind shared pointers, so copying a Value shares them and == compares
 * identity. The map scans its vector while small; from kIndexFrom entries on it keeps an index of
 * positions, and a removal then leaves a hole so that the other positions hold. reindex closes the
 * holes and builds the index again.
 */
#include "utils/Value.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "utils/TextError.h"

namespace velmora {

// ---------------------------------------------------------------- Value

namespace {

// What the as...() accessors return by reference when the value has another type. They have static
// storage, so such a reference does not dangle; the pointers are null and must be tested before
// use.
const std::string kEmptyString;
const ListPtr kNoList;
const MapPtr kNoMap;
const FunctionPtr kNoFunction;

// Levels of nested lists and maps that are spelled out; deeper ones print as [...] or {...}. This
// bound also ends the recursion for a list that contains itself.
constexpr std::size_t kMaxTextDepth = 32;

// A number spelled by the whole text (leading/trailing blanks allowed), as
// decimal or 0x hexadecimal; nullopt otherwise.
bool parseNumber(const std::string& s, double& out) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    // Empty or blank text is not a number, and out is left untouched.
    if (b == std::string::npos) return false;
    std::size_t e = s.find_last_not_of(" \t\r\n") + 1;
    std::string_view t(s.data() + b, e - b);
    bool neg = false;
    std::string_view body = t;
    // The sign is taken off by hand because std::from_chars accepts neither a leading plus nor a
    // 0x prefix. "-0x10" thus becomes neg and the digits "10", giving -16.
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    // A bare "0x" is too short for this branch; the decimal parse below then reads the 0, stops at
    // the x and fails.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        std::uint64_t u = 0;
        auto r = std::from_chars(body.data() + 2, body.data() + body.size(), u, 16);
        if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
        out = neg ? -static_cast<double>(u) : static_cast<double>(u);
        return true;
    }
    double d = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), d);
    // The whole text must be used up: "12abc" stops at the a and is refused. A number out of
    // range, such as "1e999", is refused through ec.
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
    out = neg ? -d : d;
    return true;
}

std::int32_t truncToInt(double d) noexcept {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for values an int cannot hold. Numbers beyond the range are clamped, so 3e9
    // gives 2147483647; others lose their fraction, so -2.7 gives -2.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

// Spreads the bits of a hash; addresses, for instance, tend to have equal low bits. The shift by
// 33 needs a 64-bit size_t.
std::size_t mix(std::size_t h) noexcept {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

// A null pointer leaves the value Null, here and in the three constructors below. A value at a
// list, map or function index therefore starts out with a pointer that is not null, and the code
// below dereferences it without a test.
Value::Value(ListPtr list) noexcept {
    if (list) v_ = std::move(list);
}
Value::Value(MapPtr map) noexcept {
    if (map) v_ = std::move(map);
}
Value::Value(ObjectRef object) noexcept {
    if (object.identity()) v_ = std::move(object);
}
Value::Value(FunctionPtr function) noexcept {
    if (function) v_ = std::move(function);
}

Value Value::object(Object* object) { return object ? Value(object->ref()) : Value(); }

Value Value::list(std::initializer_list<Value> items) { return Value(std::make_shared<ValueList>(items)); }
Value Value::list(ValueList items) { return Value(std::make_shared<ValueList>(std::move(items))); }
Value Value::map() { return Value(std::make_shared<ValueMap>()); }
Value Value::map(ValueMap entries) { return Value(std::make_shared<ValueMap>(std::move(entries))); }
Value Value::function(NativeFunction function) {
    // An empty function becomes Null, so that call() on it raises its TextError.
    if (!function) return {};
    return Value(FunctionPtr(std::make_shared<const NativeFunction>(std::move(function))));
}

// The variant's index is cast straight to Type, so the enumerators must stand in the same order as
// the alternatives. An object that has died reads as Null although the index stays 7; code that
// switches on the index has to handle that itself.
Value::Type Value::type() const noexcept {
    auto i = v_.index();
    if (i == 7 && !std::get<7>(v_).alive()) return Type::Null;
    return static_cast<Type>(i);
}

bool Value::toBool() const noexcept {
    switch (v_.index()) {
        case 0: return false;
        case 1: return std::get<1>(v_);
        case 2: return std::get<2>(v_) != 0;
        case 3: {
            double d = std::get<3>(v_);
            return d != 0 && !std::isnan(d);
        }
        // Only the exact text "true" counts as true; "1" and "TRUE" do not. Lists, maps and
        // functions are true even when empty, through the default case.
        case 4: return std::get<4>(v_) == "true";
        case 7: return std::get<7>(v_).alive();
        default: return true;
    }
}

// Does not fail: text that is no number, Null and the container types give 0. "3.9" gives 3 and
// "0x1F" gives 31.
std::int32_t Value::toInt() const noexcept {
    switch (v_.index()) {
        case 1: return std::get<1>(v_) ? 1 : 0;
        case 2: return std::get<2>(v_);
        case 3: return truncToInt(std::get<3>(v_));
        case 4: {
            double d = 0;
            return parseNumber(std::get<4>(v_), d) ? truncToInt(d) : 0;
        }
        default: return 0;
    }
}

double Value::toFloat() const noexcept {
    switch (v_.index()) {
        case 1: return std::get<1>(v_) ? 1.0 : 0.0;
        case 2: return std::get<2>(v_);
        case 3: return std::get<3>(v_);
        case 4: {
            double d = 0;
            return parseNumber(std::get<4>(v_), d) ? d : 0.0;
        }
        default: return 0.0;
    }
}

// Unlike toFloat, tells text that is no number (nullopt) from a real zero. Null counts as 0.
std::optional<double> Value::number() const noexcept {
    switch (v_.index()) {
        case 0: return 0.0;
        case 1: return std::get<1>(v_) ? 1.0 : 0.0;
        case 2: return std::get<2>(v_);
        case 3: return std::get<3>(v_);
        case 4: {
            double d = 0;
            if (parseNumber(std::get<4>(v_), d)) return d;
            return std::nullopt;
        }
        // A dead object still has index 7 and lands here, where type() reports it as Null and it
        // gives 0 as well.
        default: return type() == Type::Null ? std::optional<double>(0.0) : std::nullopt;
    }
}

std::string Value::formatFloat(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Whole numbers below 1e21 are written out in full, without point or exponent: 1e20 becomes a
    // 1 and twenty zeros. At most 21 digits and a sign arise, well within buf.
    if (d == std::trunc(d) && std::fabs(d) < 1e21) {
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 0);
        std::string s(buf, r.ptr);
        // Negative zero is whole too and would otherwise show its sign.
        return s == "-0" ? "0" : s;
    }
    // Without a format or precision, std::to_chars gives the shortest text that reads back as the
    // same double.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    // Exponents without padding zeros: 1e-07 -> 1e-7.
    std::size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        char sign = s[e + 1];
        std::string digits = s.substr(e + 2);
        // The exponent has at least two digits, so 1.5e-07 splits into "1.5", '-' and "07", and
        // becomes 1.5e-7. The min keeps one digit even if all were zeros.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        s = mant + "e" + (sign == '-' ? "-" : "+") + digits;
    }
    return s;
}

void Value::appendText(std::string& out, int depth) const {
    // Goes by type() and not by the index, so that a dead object prints as null and does not reach
    // the toString call below. Texts are added without quotes: the list of 1 and "a" prints as
    // [1,a].
    switch (type()) {
        case Type::Null: out += "null"; return;
        case Type::Bool: out += std::get<1>(v_) ? "true" : "false"; return;
        case Type::Int: out += std::to_string(std::get<2>(v_)); return;
        case Type::Float: out += formatFloat(std::get<3>(v_)); return;
        case Type::String: out += std::get<4>(v_); return;
        case Type::List: {
            if (static_cast<std::size_t>(depth) >= kMaxTextDepth) {
                out += "[...]";
                return;
            }
            out += '[';
            bool first = true;
            for (const Value& v : *std::get<5>(v_)) {
                if (!first) out += ',';
                first = false;
                v.appendText(out, depth + 1);
            }
            out += ']';
            return;
        }
        case Type::Map: {
            if (static_cast<std::size_t>(depth) >= kMaxTextDepth) {
                out += "{...}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [k, v] : *std::get<6>(v_)) {
                if (!first) out += ", ";
                first = false;
                k.appendText(out, depth + 1);
                out += " => ";
                v.appendText(out, depth + 1);
            }
            out += '}';
            return;
        }
        case Type::Object: out += std::get<7>(v_).get()->toString(); return;
        case Type::Function: out += "<function>"; return;
    }
}

std::string Value::toString() const {
    if (v_.index() == 4) return std::get<4>(v_);
    std::string out;
    appendText(out, 0);
    return out;
}

const std::string& Value::asString() const noexcept { return v_.index() == 4 ? std::get<4>(v_) : kEmptyString; }
const ListPtr& Value::asList() const noexcept { return v_.index() == 5 ? std::get<5>(v_) : kNoList; }
const MapPtr& Value::asMap() const noexcept { return v_.index() == 6 ? std::get<6>(v_) : kNoMap; }
const FunctionPtr& Value::asFunction() const noexcept { return v_.index() == 8 ? std::get<8>(v_) : kNoFunction; }
ObjectRef Value::asObjectRef() const noexcept { return v_.index() == 7 ? std::get<7>(v_) : ObjectRef(); }
Object* Value::asObject() const noexcept { return v_.index() == 7 ? std::get<7>(v_).get() : nullptr; }

Value Value::call(Args args) const {
    // Any value but a function is refused here, Null included. What the function itself throws
    // passes through to the caller.
    if (v_.index() != 8) throw TextError("Null Function Pointer");
    return (*std::get<8>(v_))(args);
}

namespace {

// done maps each source list or map to its copy. A list that appears twice is copied once, and
// both places in the result share that copy.
Value deepCopyImpl(const Value& v, std::unordered_map<const void*, Value>& done) {
    if (const ListPtr& l = v.asList()) {
        auto it = done.find(l.get());
        if (it != done.end()) return it->second;
        auto copy = std::make_shared<ValueList>();
        Value result(copy);
        // Entered before the elements are copied: a list that contains itself then finds its own
        // copy here, where otherwise the recursion would not end.
        done.emplace(l.get(), result);
        copy->reserve(l->size());
        for (const Value& e : *l) copy->push_back(deepCopyImpl(e, done));
        return result;
    }
    if (const MapPtr& m = v.asMap()) {
        auto it = done.find(m.get());
        if (it != done.end()) return it->second;
        auto copy = std::make_shared<ValueMap>();
        Value result(copy);
        done.emplace(m.get(), result);
        // Keys are copied deeply as well. A list used as a key gets a new identity, so the
        // original list does not find that entry in the copy.
        for (const auto& [k, e] : *m) copy->set(deepCopyImpl(k, done), deepCopyImpl(e, done));
        return result;
    }
    // Numbers and texts are copied by value; objects and functions stay shared with the source.
    return v;
}

}  // namespace

Value Value::deepCopy() const {
    if (!isList() && !isMap()) return *this;
    std::unordered_map<const void*, Value> done;
    return deepCopyImpl(*this, done);
}

// An Int and a Float compare as doubles, which hold every 32-bit integer exactly, so 1 equals 1.0.
// Text is not converted: "1" differs from 1. Two separate lists with equal contents differ, since
// only the pointers are compared. A dead object equals Null because type() says so for both.
bool operator==(const Value& a, const Value& b) noexcept {
    Value::Type ta = a.type(), tb = b.type();
    if (ta == Value::Type::Int && tb == Value::Type::Int) return std::get<2>(a.v_) == std::get<2>(b.v_);
    if (a.isNumber() && b.isNumber()) return a.toFloat() == b.toFloat();
    if (ta != tb) return false;
    switch (ta) {
        case Value::Type::Null: return true;
        case Value::Type::Bool: return std::get<1>(a.v_) == std::get<1>(b.v_);
        case Value::Type::String: return std::get<4>(a.v_) == std::get<4>(b.v_);
        case Value::Type::List: return std::get<5>(a.v_) == std::get<5>(b.v_);
        case Value::Type::Map: return std::get<6>(a.v_) == std::get<6>(b.v_);
        case Value::Type::Object: return std::get<7>(a.v_) == std::get<7>(b.v_);
        case Value::Type::Function: return std::get<8>(a.v_) == std::get<8>(b.v_);
        default: return false;
    }
}

std::size_t Value::hash() const noexcept {
    switch (v_.index()) {
        case 0: return 0;
        case 1: return std::get<1>(v_) ? 1 : 2;
        // Hashed as a double so that 1 and 1.0, which are equal, get the same hash.
        case 2: return mix(std::hash<double>()(static_cast<double>(std::get<2>(v_))));
        case 3: {
            double d = std::get<3>(v_);
            if (d == 0) d = 0;  // -0.0 and 0.0 are the same key
            if (std::isnan(d)) d = std::numeric_limits<double>::quiet_NaN();  // and so are all NaNs
            return mix(std::hash<double>()(d));
        }
        case 4: return std::hash<std::string>()(std::get<4>(v_));
        // Lists and the types below hash by address, in line with their ==, so changing the
        // contents of a list used as a key does not lose its entry.
        case 5: return mix(reinterpret_cast<std::uintptr_t>(std::get<5>(v_).get()));
        case 6: return mix(reinterpret_cast<std::uintptr_t>(std::get<6>(v_).get()));
        case 7: return mix(reinterpret_cast<std::uintptr_t>(std::get<7>(v_).identity()));
        default: return mix(reinterpret_cast<std::uintptr_t>(std::get<8>(v_).get()));
    }
}

// ---------------------------------------------------------------- ValueMap

namespace {
// Maps this small are searched entry by entry: an index would cost more.
constexpr std::size_t kIndexFrom = 12;

// Whether two map keys are the same key. As the values' == except that NaN is
// the same key as NaN (any NaN): with == alone a NaN key is never found again,
// so every set() of it adds an entry and every look-up walks them all.
bool sameKey(const Value& a, const Value& b) noexcept {
    if (a == b) return true;
    return a.type() == Value::Type::Float && b.type() == Value::Type::Float && std::isnan(a.toFloat()) &&
           std::isnan(b.toFloat());
}

// The index's hash of a key, keyed per process (see PositionIndex); equal
// keys hash alike: an Int and the Float of the same number, -0.0 and 0.0,
// every NaN.
std::uint32_t slotHash(const Value& key) noexcept {
    using platform::PositionIndex;
    switch (key.type()) {
        case Value::Type::String: return PositionIndex::hashBytes(key.asString());
        case Value::Type::Int:
        case Value::Type::Float: {
            // The word hashed below is the double's bit pattern, where -0.0 differs from 0.0 and
            // NaN has many forms; each group is brought to one form first.
            double d = key.toFloat();
            if (d == 0) d = 0;
            if (std::isnan(d)) d = std::numeric_limits<double>::quiet_NaN();
            return PositionIndex::hashWord(std::bit_cast<std::uint64_t>(d));
        }
        default: return PositionIndex::hashWord(key.hash());  // null, true, false, identities
    }
}
}  // namespace

// When a key is repeated, the later value wins but the entry keeps its first place.
ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    for (const auto& [k, v] : entries) set(k, v);
}

ValueMap::ValueMap(ValueMap&& other) noexcept
    : entries_(std::move(other.entries_)), holes_(std::move(other.holes_)), index_(std::move(other.index_)) {
    // Holes and index refer to positions in the entries, so all three parts are reset together;
    // the moved-from map is empty and can be used again.
    other.clear();
}

ValueMap& ValueMap::operator=(ValueMap&& other) noexcept {
    // Without this test, assigning a map to itself would empty it through other.clear().
    if (this != &other) {
        entries_ = std::move(other.entries_);
        holes_ = std::move(other.holes_);
        index_ = std::move(other.index_);
        other.clear();
    }
    return *this;
}

// Brings the vector and the index back into agreement after entries were moved or added in bulk.
// The holes go first: closing them shifts positions, and an index built earlier would point at the
// wrong entries.
void ValueMap::reindex() {
    holes_.closeUp(entries_);
    if (entries_.size() < kIndexFrom) {
        index_.clear();
        return;
    }
    auto hashAt = [this](std::size_t i) { return slotHash(entries_[i].first); };
    auto sameAt = [this](std::size_t i, std::size_t j) { return sameKey(entries_[i].first, entries_[j].first); };
    auto duplicates = index_.build(entries_.size(), entries_.capacity(), hashAt, sameAt);
    if (duplicates.empty()) return;
    platform::PositionIndex::mergeDuplicates(entries_, duplicates);
    // Merging moves entries again, so a second pass builds the index anew, or drops it if fewer
    // than kIndexFrom entries are left.
    reindex();
}

void ValueMap::reserve(std::size_t n) {
    // n is the total number of entries wanted, not the number to add. Holes take up slots as well,
    // so they are counted on top.
    entries_.reserve(n + holes_.count());
    // An index made from now on has room for them all.
    if (index_.active() && !index_.hasRoomFor(n)) reindex();
}

std::ptrdiff_t ValueMap::indexOf(const Value& key) const {
    if (index_.active()) {
        std::size_t i = index_.find(slotHash(key), [&](std::size_t p) { return sameKey(entries_[p].first, key); });
        return i == platform::PositionIndex::npos ? -1 : static_cast<std::ptrdiff_t>(i);
    }
    // Holes are made only while the index is active, so this scan meets no blank slot, whose Null
    // key would match a search for null.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (sameKey(entries_[i].first, key)) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The pointer leads into the vector: adding a new key, removing one or reindexing can make it
// invalid.
const Value* ValueMap::find(const Value& key) const {
    auto i = indexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

Value* ValueMap::find(const Value& key) {
    auto i = indexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

// A missing key and a stored null look alike here; find tells them apart.
Value ValueMap::get(const Value& key) const {
    const Value* v = find(key);
    return v ? *v : Value();
}

void ValueMap::set(const Value& key, Value value) {
    // An existing key keeps its place in the order and its index entry; only the value changes.
    if (Value* v = find(key)) {
        *v = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
    holes_.appended();
    // When the index cannot take the new position, control falls through to reindex. With no index
    // yet, the twelfth entry is the one that has it built.
    if (index_.active() && index_.add(entries_.size() - 1, slotHash(key))) return;
    if (entries_.size() >= kIndexFrom) reindex();  // made, or grown with the entries
}

void ValueMap::setEach(Entries entries) {
    if (holes_.count() != 0) {
        // The positions move: the index is made anew below, or not needed.
        holes_.closeUp(entries_);
        index_.clear();
    }
    // A small total goes through set, which looks up each key, so repeated keys need no merging.
    if (entries_.size() + entries.size() < kIndexFrom) {
        for (auto& [k, v] : entries) set(k, std::move(v));
        return;
    }
    if (entries_.size() <= entries.size() && entries.capacity() >= entries_.size() + entries.size()) {
        // The batch has room for the few entries already here: they go in
        // front of it, and no second block of the batch's size is touched.
        entries.insert(entries.begin(), std::make_move_iterator(entries_.begin()),
                       std::make_move_iterator(entries_.end()));
        // The old entries stay ahead of the batch, as they do in the branch below. With 3 entries
        // here and a batch of 20 with capacity 23, this branch takes over the batch's block; with
        // 50 here and 20 coming, the batch is appended instead.
        entries_ = std::move(entries);
    } else {
        entries_.reserve(entries_.size() + entries.size());
        for (auto& e : entries) entries_.push_back(std::move(e));
    }
    // Needed on both paths: the entries were put in without a look-up, so keys may occur twice and
    // the old index no longer fits. reindex finds and merges the duplicates.
    reindex();
}

bool ValueMap::remove(const Value& key) {
    const auto found = indexOf(key);
    if (found < 0) return false;
    const auto p = static_cast<std::size_t>(found);
    // Freed when this map is in order again: the value may own this map.
    Entry gone = std::move(entries_[p]);
    if (!index_.active()) {
        entries_.erase(entries_.begin() + found);  // a small map: a few entries move
        return true;
    }
    // The key is read from gone, since the slot's own key has been moved out.
    index_.erase(p, slotHash(gone.first));
    // The slot is blanked and not erased, so the later entries keep the positions the index holds
    // for them.
    entries_[p] = Entry();
    holes_.mark(p, entries_.size());
    // Holes at the end can simply be cut off, as no live entry follows them. Those in between stay
    // until closing them is worth a rebuild.
    holes_.dropTrailing(entries_);
    if (holes_.worthClosing(entries_.size())) reindex();
    return true;
}

void ValueMap::clear() {
    entries_.clear();
    holes_.clear();
    index_.clear();
}

// i counts live entries, not slots. With a, a hole and c in the vector, entryAt(1) starts at slot
// 0 and steps to slot 2, giving c. With holes the cost grows with i, so iterate to visit them all.
// i is not checked and must be less than the number of live entries.
const ValueMap::Entry& ValueMap::entryAt(std::size_t i) const {
    if (holes_.count() == 0) return entries_[i];
    std::size_t p = holes_.first();
    for (; i != 0; --i) p = liveFrom(p + 1);
    return entries_[p];
}

ValueList ValueMap::keys() const {
    ValueList out;
    // The vector's size counts holes too, so this may reserve a little more than needed. The loop
    // uses the map's own iterators, not entries_, whose blank slots are not entries.
    out.reserve(entries_.size());
    for (const auto& e : *this) out.push_back(e.first);
    return out;
}

// Same order as keys(): as long as the map is not changed in between, the two lists match place by
// place.
ValueList ValueMap::values() const {
    ValueList out;
    out.reserve(entries_.size());
    for (const auto& e : *this) out.push_back(e.second);
    return out;
}

}  // namespace velmora
