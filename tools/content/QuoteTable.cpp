/*
 * Turns the quotes JSON into named list columns, checking everything on the way. The count lines
 * and links are collected first, because the quotes refer to them by position and those positions
 * are checked against the collected sizes. Each quote then appends one entry to every per-level
 * list, which keeps these lists aligned by level. After the loop, each count line and link must
 * have been claimed by exactly one quote. Errors are raised on the JSON node concerned, and the
 * code relies on fail not returning.
 */
#include "content/QuoteTable.h"

#include "content/ContentLoader.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace tools {

namespace {

DataValue listOf() {
    DataValue v;
    v.kind = DataValue::Kind::List;
    return v;
}

DataValue textValue(const std::string& s) {
    DataValue v;
    v.kind = DataValue::Kind::String;
    v.s = s;
    return v;
}

// Indices and flags are stored as floats too; the small whole numbers used here are represented
// exactly.
DataValue numberValue(double n) {
    DataValue v;
    v.kind = DataValue::Kind::Float;
    v.f = float(n);
    return v;
}

// A stored text: printable ASCII only, every "~x" escape well formed and in the charset.
std::string storedText(const JsonNode& n, const std::vector<char32_t>& charset, std::size_t maxLength, bool mayBeEmpty) {
    std::string s = n.asString();
    if (s.empty() && !mayBeEmpty) n.fail("the text is empty");
    // The limit applies to the stored form, so an escaped character uses up six characters of it,
    // not one.
    if (s.size() > maxLength)
        n.fail("the text has " + std::to_string(s.size()) + " stored characters, more than " +
               std::to_string(maxLength));
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c > 0x7E)
            n.fail("character " + std::to_string(i) + " is not printable ASCII: write it as \"~x\" + four hex digits");
        // A "~" that is not followed by "x" is ordinary text and passes.
        if (c == '~' && i + 1 < s.size() && s[i + 1] == 'x') {
            // The escape takes six characters from i. In "a~x00E9" it starts at 1 and 1 + 6 equals
            // the size 7, so it fits; with one digit less the test fails before the loop can index
            // past the end.
            bool ok = i + 6 <= s.size();
            for (std::size_t k = 2; ok && k < 6; ++k) ok = std::isxdigit(static_cast<unsigned char>(s[i + k])) != 0;
            if (!ok) n.fail("malformed escape at character " + std::to_string(i) + " (\"~x\" + four hex digits)");
        }
    }
    // The check runs on the decoded characters, so an escape is judged by the character it stands
    // for. The binary search requires charset to be sorted in ascending order.
    for (char32_t c : ContentLoader::decodeText(s))
        if (!std::binary_search(charset.begin(), charset.end(), c))
            n.fail("character U+" + [&] {
                // Writes four hex digits from the highest down, so E9 is reported as U+00E9.
                static const char* hex = "0123456789ABCDEF";
                std::string h;
                for (int shift = 12; shift >= 0; shift -= 4) h += hex[(c >> shift) & 15];
                return h;
            }() + " is not in the fonts' charset");
    return s;
}

struct Date {
    int year, month, day;
};

// Accepts nothing but ten characters in the ISO layout, and only dates that exist in the Gregorian
// calendar.
Date readDate(const JsonNode& n) {
    std::string s = n.asString();
    auto digits = [&](std::size_t from, std::size_t count) {
        int v = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(s[i]))) n.fail("a date is written YYYY-MM-DD");
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    // Must precede the calls of digits, which index the string without a bounds check.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') n.fail("a date is written YYYY-MM-DD");
    Date d{digits(0, 4), digits(5, 2), digits(8, 2)};
    // February is listed with 29 days, and the separate leap test below refuses the 29th in other
    // years: 2019-02-29 passes the table but not that test. By the century rule 1900 is no leap
    // year and 2000 is.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > days[d.month - 1] || (d.month == 2 && d.day == 29 && !leap))
        n.fail("no such date: " + s);
    return d;
}

std::string englishDate(const Date& d) {
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    std::string suffix = "th";
    // 11, 12 and 13 keep "th" although they end in 1, 2 and 3: the 12th, but the 22nd.
    if (d.day % 100 < 11 || d.day % 100 > 13) {
        if (d.day % 10 == 1) suffix = "st";
        else if (d.day % 10 == 2) suffix = "nd";
        else if (d.day % 10 == 3) suffix = "rd";
    }
    return std::to_string(d.day) + suffix + " of " + months[d.month - 1] + " " + std::to_string(d.year);
}

std::string frenchDate(const Date& d) {
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(d.day) + "/" + two(d.month) + "/" + std::to_string(d.year);
}

} // namespace

// Returns a complete table or leaves through a failed check; no partly filled table reaches the
// caller.
QuoteTable QuoteTable::read(const JsonNode& root, const std::vector<char32_t>& charset) {
    QuoteTable table;
    table.behavior = root.getString("behavior");

    std::vector<std::string> countEN, countFR, links;
    for (const JsonNode& c : root.at("counts").items()) {
        // Both languages are pushed together, so one index selects the same line in countEN and
        // countFR.
        countEN.push_back(storedText(c.at("en"), charset, MAX_COUNT, false));
        countFR.push_back(storedText(c.at("fr"), charset, MAX_COUNT, false));
        c.finish();
    }
    for (const JsonNode& l : root.at("links").items()) {
        std::string url = l.asString();
        // rfind with position 0 can match at the start only, which makes it a prefix test. The
        // prefix is 8 characters long, so the size test refuses a link that consists of nothing
        // else.
        if (url.rfind("https://", 0) != 0 || url.size() <= 8) l.fail("a link is an https:// web address");
        for (char ch : url)
            if (static_cast<unsigned char>(ch) <= 0x20 || static_cast<unsigned char>(ch) > 0x7E)
                l.fail("a link holds printable ASCII without blanks");
        links.push_back(url);
    }

    DataValue titleEN = listOf(), dateEN = listOf(), textEN = listOf(), titleFR = listOf(),
              dateFR = listOf(), textFR = listOf(), autorEN = listOf(), autorFR = listOf(),
              countIndex = listOf(), deathIndex = listOf(), linkIndex = listOf();
    std::set<int> countsUsed, linksUsed;
    JsonNode quotes = root.at("quotes");
    // Together with the level test in the loop this guarantees levels 1 to LEVELS, each once and
    // in order, so entry i belongs to level i + 1.
    if (quotes.size() != std::size_t(LEVELS))
        quotes.fail("the table has " + std::to_string(quotes.size()) + " quotes; it needs one per level, " +
                    std::to_string(LEVELS));
    int previous = -1;
    for (std::size_t i = 0; i < quotes.size(); ++i) {
        JsonNode q = quotes[i];
        if (q.getInt("level") != int(i) + 1)
            q.at("level").fail("the quotes are listed by level: this one must be level " + std::to_string(i + 1));
        Date d = readDate(q.at("date"));
        // A sort key, not a count of days. Month and day add between 33 and 415, a spread below
        // 400, so a later date gets a larger key even across years: 2019-12-31 gives 808015 and
        // 2020-01-01 gives 808033. Equal dates are allowed.
        int day = d.year * 400 + d.month * 32 + d.day;
        if (day < previous) q.at("date").fail("the quotes are in the order of their dates");
        previous = day;
        dateEN.items.push_back(textValue(englishDate(d)));
        dateFR.items.push_back(textValue(frenchDate(d)));
        // Appends exactly one entry to each language's list; skipping one would shift all later
        // levels.
        auto pair = [&](const char* key, std::size_t maxEN, std::size_t maxFR, bool mayBeEmpty, DataValue& en,
                        DataValue& fr) {
            JsonNode t = q.at(key);
            en.items.push_back(textValue(storedText(t.at("en"), charset, maxEN, mayBeEmpty)));
            fr.items.push_back(textValue(storedText(t.at("fr"), charset, maxFR, mayBeEmpty)));
            t.finish();
        };
        pair("title", MAX_TITLE_EN, MAX_TITLE_FR, false, titleEN, titleFR);
        pair("text", MAX_TEXT_EN, MAX_TEXT_FR, false, textEN, textFR);
        pair("source", MAX_SOURCE, MAX_SOURCE, true, autorEN, autorFR);
        // Reads an optional zero-based reference, with -1 for none. The set remembers which lines
        // are taken, so a second quote using the same line is refused, while any number of quotes
        // may have none.
        auto index = [&](const char* key, std::size_t size, std::set<int>& used) {
            int v = q.getInt(key, -1);
            if (v < -1 || v >= int(size))
                q.at(key).fail(std::string("no ") + key + " line " + std::to_string(v) + " (the table has " +
                               std::to_string(size) + ")");
            if (v >= 0 && !used.insert(v).second) q.at(key).fail(std::string(key) + " " + std::to_string(v) + " is used twice");
            return v;
        };
        countIndex.items.push_back(numberValue(index("count", countEN.size(), countsUsed)));
        linkIndex.items.push_back(numberValue(index("link", links.size(), linksUsed)));
        deathIndex.items.push_back(numberValue(q.getBool("death", false) ? 1 : 0));
        q.finish();
    }
    // The used indices are in range and distinct, so equal sizes mean that no line is left over.
    if (countsUsed.size() != countEN.size()) root.at("counts").fail("every count line belongs to one level");
    if (linksUsed.size() != links.size()) root.at("links").fail("every link belongs to one level");
    root.finish();

    DataValue countsEN = listOf(), countsFR = listOf(), linkText = listOf();
    for (std::size_t i = 0; i < countEN.size(); ++i) {
        countsEN.items.push_back(textValue(countEN[i]));
        countsFR.items.push_back(textValue(countFR[i]));
    }
    for (const std::string& l : links) linkText.items.push_back(textValue(l));

    // Count_EN, Count_FR and LinkText have one entry per line or link and are addressed through
    // Count_Index and LinkIndex. The other columns have one entry per level.
    table.columns = {{"Title_EN", titleEN},     {"Date_EN", dateEN},         {"Text_EN", textEN},
                     {"Title_FR", titleFR},     {"Date_FR", dateFR},         {"Text_FR", textFR},
                     {"Count_EN", countsEN},    {"Count_FR", countsFR},      {"Count_Index", countIndex},
                     {"Death_Index", deathIndex}, {"LinkIndex", linkIndex},  {"LinkText", linkText},
                     {"Autor_EN", autorEN},     {"Autor_FR", autorFR}};
    return table;
}

} // namespace tools
