/*
 * Answers questions about a level's quote by turning the one-based level into a zero-based index
 * into parallel lists. The game attribute "Langage" is read at each call that depends on it, so a
 * change of language shows at the next lookup. Counts and links take a second hop: _CountIndex and
 * _LinkIndex hold, per level, a position in a separate list of texts, with -1 for none. A level
 * out of range gives an empty text or false, not an error. _TempText and _tempNumber are scratch
 * fields that several lookups overwrite, and record() publishes fields and methods by name.
 */
#include "scripts/quotes/QuoteTexts.h"

#include <cmath>

#include "scripts/common/ActorField.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

using velmora::ListPtr;

namespace {

// Called once per field, so each field gets its own list and writing an entry in one leaves the
// others alone.
ListPtr filled(const Value& value) { return Value::list(ValueList(QuoteTexts::LEVELS, value)).asList(); }

// A null list counts as empty, so a bounds check made with this length also guards the dereference
// that follows it.
std::size_t length(const ListPtr& list) { return list ? list->size() : 0; }

// The list entry at a whole index, or null out of range.
Value entry(const ListPtr& list, double index) {
    // The negated test also turns away NaN, for which every comparison is false. It has to come
    // before the cast, because converting NaN or a negative number to size_t is undefined. A
    // fraction is cut off: 2.7 reads entry 2.
    if (!(index >= 0) || index >= static_cast<double>(length(list))) return Value();
    return (*list)[static_cast<std::size_t>(index)];
}

}  // namespace

// Per-level lists start at full length, so every level in range has an entry to read: empty texts,
// and -1 for "no count" and "no link". The lists those indices point into start empty.
QuoteTexts::QuoteTexts(velmora::ActorBase* actor)
    : velmora::ActorScript(actor),
      _TitleEN(filled(Value(""))),
      _DateEN(filled(Value(""))),
      _TextEN(filled(Value(""))),
      _TitleFR(filled(Value(""))),
      _DateFR(filled(Value(""))),
      _TextFR(filled(Value(""))),
      _CountEN(Value::list().asList()),
      _CountFR(Value::list().asList()),
      _CountIndex(filled(Value(-1.0))),
      _Death_Index(filled(Value(0.0))),
      _LinkIndex(filled(Value(-1.0))),
      _LinkText(Value::list().asList()),
      _AutorEN(filled(Value(""))),
      _AutorFR(filled(Value(""))) {}

// The result points at one of the arguments, so callers must pass lists that outlive the call, as
// the member lists do. A missing or non-numeric "Langage" counts as English.
const ListPtr* QuoteTexts::byLanguage(const ListPtr& english, const ListPtr& french) const {
    Value lang = velmora::Script::getGameAttribute("Langage");
    if (!lang.isNumber() || lang.toFloat() == 0) return &english;
    if (lang.toFloat() == 1) return &french;
    return nullptr;
}

std::string QuoteTexts::lookup(double level, const ListPtr& english, const ListPtr& french) const {
    const ListPtr* list = byLanguage(english, french);
    // Level 1 reads entry 0. Level 0 becomes index -1, which GetTextFromList answers with an empty
    // text, so no check is needed here.
    return list ? GetTextFromList(level - 1, *list) : std::string();
}

std::string QuoteTexts::GetTitle(double level) { return lookup(level, _TitleEN, _TitleFR); }
std::string QuoteTexts::GetDate(double level) { return lookup(level, _DateEN, _DateFR); }
// Reads the French date whatever "Langage" says.
std::string QuoteTexts::GetDateFR(double level) { return GetTextFromList(level - 1, _DateFR); }
std::string QuoteTexts::GetText(double level) { return lookup(level, _TextEN, _TextFR); }
std::string QuoteTexts::GetAutor(double level) { return lookup(level, _AutorEN, _AutorFR); }

// Chooses the language itself instead of using lookup, because the dates and the counts must
// switch together.
std::string QuoteTexts::GetDateAndCount(double level) {
    Value lang = velmora::Script::getGameAttribute("Langage");
    if (!lang.isNumber() || lang.toFloat() == 0) return GetDateAndCountFromLists(level - 1, _DateEN, _CountEN);
    if (lang.toFloat() == 1) return GetDateAndCountFromLists(level - 1, _DateFR, _CountFR);
    return std::string();
}

std::string QuoteTexts::GetTextFromList(double index, const ListPtr& list) {
    // Same guard as in entry(): NaN, negative and too large indices, and a null list, all end
    // here.
    if (!(index >= 0) || index >= static_cast<double>(length(list))) return std::string();
    const Value& v = (*list)[static_cast<std::size_t>(index)];
    // Strings are returned as stored; an entry of another type, such as a number, goes through its
    // text form.
    return v.isString() ? v.asString() : v.toString();
}

std::string QuoteTexts::GetDateAndCountFromLists(double index, const ListPtr& dates,
                                                                    const ListPtr& counts) {
    // The text is built in the member, so each call replaces what the previous one left there; the
    // caller receives its own copy.
    _TempText = GetTextFromList(index, dates);
    // A level without a date gets no count either. The index is checked again because _CountIndex
    // may differ in length from the list of dates passed in.
    if (!_TempText.empty() && index >= 0 && index < static_cast<double>(length(_CountIndex))) {
        _tempNumber = num(entry(_CountIndex, index));
        // With the date "May", a _CountIndex entry of 2 and "five" as entry 2 of the counts, the
        // result is "May - five". With -1 the date stands alone.
        if (_tempNumber != -1) _TempText += " - " + GetTextFromList(std::trunc(_tempNumber), counts);
    }
    return _TempText;
}

bool QuoteTexts::GetDisplayCount(double level) {
    const double i = level - 1;
    if (!(i >= 0) || i >= static_cast<double>(length(_CountIndex))) return false;
    _tempNumber = num(entry(_CountIndex, i));
    // Only exactly -1 means "no count" here, while GetRedStar asks for 0 or more. The two agree on
    // -1 and on every index from 0 up, but an entry of -2 would answer true here and false there.
    return _tempNumber != -1;
}

// Reads the same entry as GetDisplayCount but leaves _tempNumber as it was.
bool QuoteTexts::GetRedStar(double level) {
    const double i = level - 1;
    if (!(i >= 0) || i >= static_cast<double>(length(_CountIndex))) return false;
    return num(entry(_CountIndex, i)) >= 0;
}

// Goes from level to _LinkIndex to _LinkText: level 3 reads _LinkIndex entry 2, and if that holds
// 5 the answer is _LinkText entry 5. Levels may share a link by holding the same index, and the
// language plays no part.
std::string QuoteTexts::GetLink(double level) {
    const double i = level - 1;
    if (!(i >= 0) || i >= static_cast<double>(length(_LinkIndex))) return std::string();
    _tempNumber = num(entry(_LinkIndex, i));
    if (_tempNumber == -1) return std::string();
    return GetTextFromList(_tempNumber, _LinkText);
}

const velmora::ClassRecord& QuoteTexts::record() {
    using T = QuoteTexts;
    // Adapts a method that takes one level to the form rawMethod expects. Being generic, it serves
    // the methods returning text and those returning bool alike, since both results fit in a
    // Value.
    auto level = [](auto fn) {
        return [fn](T& self, velmora::Args args) { return Value((self.*fn)(numArg(args))); };
    };
    // A local static, so the class is registered once, on the first call, and later calls return
    // the same record.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("QuoteTexts")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_TitleEN", &T::_TitleEN, "Title_EN")
            .field("_DateEN", &T::_DateEN, "Date_EN")
            .field("_TextEN", &T::_TextEN, "Text_EN")
            .field("_TitleFR", &T::_TitleFR, "Title_FR")
            .field("_DateFR", &T::_DateFR, "Date_FR")
            .field("_TextFR", &T::_TextFR, "Text_FR")
            .field("_CountEN", &T::_CountEN, "Count_EN")
            .field("_CountFR", &T::_CountFR, "Count_FR")
            .field("_CountIndex", &T::_CountIndex, "Count_Index")
            .field("_TempText", &T::_TempText, "TempText")
            .field("_tempNumber", &T::_tempNumber, "tempNumber")
            .field("_Death_Index", &T::_Death_Index, "Death_Index")
            .field("_LinkIndex", &T::_LinkIndex, "LinkIndex")
            .field("_LinkText", &T::_LinkText, "LinkText")
            .field("_AutorEN", &T::_AutorEN, "Autor_EN")
            .field("_AutorFR", &T::_AutorFR, "Autor_FR")
            .rawMethod("_customBlock_GetTitle", level(&T::GetTitle), 1)
            .rawMethod("_customBlock_GetDate", level(&T::GetDate), 1)
            .rawMethod("_customBlock_GetDateFR", level(&T::GetDateFR), 1)
            .rawMethod("_customBlock_GetText", level(&T::GetText), 1)
            .rawMethod("_customBlock_GetAutor", level(&T::GetAutor), 1)
            .rawMethod("_customBlock_GetDateAndCount", level(&T::GetDateAndCount), 1)
            .rawMethod("_customBlock_GetLink", level(&T::GetLink), 1)
            .rawMethod("_customBlock_GetDisplayCount", level(&T::GetDisplayCount), 1)
            .rawMethod("_customBlock_GetRedStar", level(&T::GetRedStar), 1)
            .rawMethod("_customBlock_GetTextFromList",
                       [](T&, velmora::Args args) {
                           // A missing or non-list argument becomes a null list, for which
                           // GetTextFromList answers an empty text.
                           Value list = args.size() > 1 ? args[1] : Value();
                           return Value(GetTextFromList(numArg(args), list.isList() ? list.asList() : nullptr));
                       },
                       2)
            .rawMethod("_customBlock_GetDateAndCountFromLists",
                       [](T& self, velmora::Args args) {
                           // Gives a null list for an argument that is absent or of another type,
                           // so a script call with too few arguments still gets an answer.
                           auto listAt = [&](std::size_t i) {
                               return i < args.size() && args[i].isList() ? args[i].asList() : ListPtr();
                           };
                           return Value(self.GetDateAndCountFromLists(numArg(args), listAt(1), listAt(2)));
                       },
                       3)
            .registerClass();
    return r;
}

}  // namespace game
