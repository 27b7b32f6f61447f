#include "scripts/help/InfectionTypeTable.h"

#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {

velmora::ListPtr texts(std::initializer_list<const char*> items) {
    auto list = std::make_shared<velmora::ValueList>();
    for (const char* item : items) list->push_back(Value(item));
    return list;
}

// The entry at the number truncated toward zero, when 0 <= number < size.
std::string entry(const velmora::ListPtr& list, double number, const std::string& otherwise) {
    if (!list || !(number >= 0) || number >= static_cast<double>(list->size())) return otherwise;
    return text((*list)[static_cast<std::size_t>(number)]);
}

}  // namespace

InfectionTypeTable::InfectionTypeTable(velmora::ActorBase* actor)
    : ActorScript(actor),
      _VirusNamesEN(texts({"Worrying", "Resistant", "Widespread", "Serious", "Insidious"})),
      _VirusNamesFR(texts({"Inqui~x00e9tant", "R~x00e9sistant", "Omnipr~x00e9sent", "S~x00e9rieux", "Insidieux"})) {}

int InfectionTypeTable::helpPageOfInfectionType(double t) {
    if (t == 0) return 566;
    if (t == 1) return 550;
    if (t == 2) return 552;
    if (t == 3) return 556;
    if (t == 4) return 554;
    return 653;
}

Value InfectionTypeTable::_customBlock_GetHelpDiplayFromInfectionType(double t) const {
    return velmora::Script::getActorType(helpPageOfInfectionType(t));
}

std::string InfectionTypeTable::_customBlock_GetVirusNameFromInfectionType(double t) const {
    Value lang = velmora::Script::getGameAttribute("Langage");
    const double language = num(lang);
    if (language == 0) return entry(_VirusNamesEN, t, "Unknown");
    if (language == 1) return entry(_VirusNamesFR, t, "Inconnu");
    return "-";
}

const velmora::ClassRecord& InfectionTypeTable::record() {
    using T = InfectionTypeTable;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("InfectionTypeTable")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_VirusNamesEN", &T::_VirusNamesEN, "VirusNames_EN")
            .field("_VirusNamesFR", &T::_VirusNamesFR, "VirusNames_FR")
            .rawMethod(
                "_customBlock_GetHelpDiplayFromInfectionType",
                [](T& s, velmora::Args a) {
                    return s._customBlock_GetHelpDiplayFromInfectionType(a.empty() ? 0.0 : num(a[0]));
                },
                1)
            .rawMethod(
                "_customBlock_GetVirusNameFromInfectionType",
                [](T& s, velmora::Args a) {
                    return Value(s._customBlock_GetVirusNameFromInfectionType(a.empty() ? 0.0 : num(a[0])));
                },
                1)
            .registerClass();
    return r;
}

}  // namespace game
