#pragma once
#include "content/ContentModel.h"

#include <string>
#include <utility>
#include <vector>

namespace tools {

// The documentary quote table (content/texts/quotes.json): one entry per
// level from 1 to 37 with its date, title, quote and source in English and
// French, an optional count line and an optional link. The builder writes it
// into every attachment of the behaviour it names, as that behaviour's list
// attributes (one list per column, entry i for level i + 1).
//
//   {"behavior": "Achievment_Text",
//    "counts": [{"en": "...", "fr": "..."}, ...],
//    "links": ["https://...", ...],
//    "quotes": [{"level": 1, "date": "2019-12-31", "title": {"en": "...", "fr": "..."},
//                "text": {...}, "source": {...}, "count": 0, "link": 0, "death": true}, ...]}
//
// Dates are ISO dates; the builder writes them as "31st of December 2019"
// and "31/12/2019". Texts keep characters outside ASCII as "~x" + four hex
// digits, each of them in the fonts' charset. Lengths count stored characters.
struct QuoteTable {
    static constexpr int LEVELS = 37;
    static constexpr std::size_t MAX_TITLE_EN = 32, MAX_TITLE_FR = 40, MAX_TEXT_EN = 161, MAX_TEXT_FR = 171,
                                 MAX_SOURCE = 60, MAX_COUNT = 48;

    std::string behavior;
    // Attribute name -> list value.
    std::vector<std::pair<std::string, DataValue>> columns;

    static QuoteTable read(const JsonNode& root, const std::vector<char32_t>& charset);
};

} // namespace tools
