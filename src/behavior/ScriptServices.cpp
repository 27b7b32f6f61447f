// The script API's conversions, comparisons, Base64, pseudo-Unicode text,
// random numbers, font lookup, and the web and platform services (most of
// which the desktop does not have).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "behavior/Script.h"
#include "behavior/ScriptNumbers.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/Font.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Loader.h"
#include "platform/net/URLError.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLOpener.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLVariables.h"
#include "platform/utils/Assets.h"
#include "utils/Base64.h"
#include "utils/TextError.h"
#include "utils/TimedTask.h"

namespace velmora {

// A character's place in this text is its 6-bit value, from A as 0 to / as 63. toBase64 and
// fromBase64 both pass it on, so a changed order would make text encoded earlier decode to other
// bytes.
const std::string Script::BASE_64_ENCODINGS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// toBase64 hands over the whole string while fromBase64 takes only its first character, so the two
// agree only as long as this is exactly one character.
const std::string Script::BASE_64_PADDING = "=";

namespace {

// Writes one code point as one to four UTF-8 bytes: the lead byte carries the top bits, each
// following byte six more. 0x20AC becomes E2 82 AC. Surrogates and values above 0x10FFFF are not
// checked here; the caller has to rule them out first.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Compares plain characters instead of asking the C library, so the locale has no say and a byte
// above 127, which may be a negative char, is simply not a space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number a text starts with (after white space), as a script's float
// parse reads it: sign, digits with an optional fraction, an optional
// exponent, or "Infinity"; NaN when the text does not start with one.
double parseLeadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    // The sign is taken off here because std::from_chars accepts no leading plus; a minus is put
    // back at the return. A second sign, as in "--5", is no digit and ends in NaN.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // substr at the very end yields an empty view rather than an exception, so an empty or blank
    // text passes on to the NaN below.
    if (s.substr(i).starts_with("Infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    std::size_t start = i;
    // Counts the digits on both sides of the point, so "5." and ".5" are numbers while a lone "."
    // is not.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    // The exponent counts only when a digit follows it: for "2e" or "2e+x" the index stays in
    // front of the e and the result is 2.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && isDigit(s[e])) {
            i = e;
            while (i < s.size() && isDigit(s[i])) ++i;
        }
    }
    // Holds just the characters accepted above, without sign or trailing text: from "  -12.5px" it
    // is "12.5", and the method returns -12.5.
    std::string_view number = s.substr(start, i - start);
    double value = 0;
    // Takes a range, so the view needs no terminating zero, and reads a point as the decimal sign
    // whatever the locale. On an out-of-range result it leaves value untouched, which is why the
    // next step has to set it.
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large gives Infinity, too small 0, as the parse of the scripts does.
        std::size_t e = number.find_first_of("eE");
        // The sign behind the e tells the two cases apart: 1e-400 gives 0 and 1e400 gives
        // infinity.
        bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

// Shared by the service calls at the end, which trace their own name here; those with a result
// then return a fixed neutral value, so a script carries on.
void notOnDesktop(const char* call) { platform::trace(std::string(call) + ": not available on this platform"); }

// A web request that could not be made, or failed on the way: the detail
// for the developer, then the line scripts know.
void cannotOpen(const char* call, const std::string& url, const std::string& why) {
    // Used both for a request refused before it started and for one that failed later, so the two
    // lines look the same to a script's author in either case.
    platform::trace(std::string(call) + ": \"" + url + "\": " + why);
    platform::trace("Cannot open URL.");
}

// Starts the request; its "complete" listener (or the default handler) runs
// on the main thread with the answer's text. Null when it could not start.
std::shared_ptr<platform::net::URLLoader> startRequest(const char* call, platform::net::URLRequest request,
                                                       const Script::URLListener& listener) {
    std::shared_ptr<platform::net::URLLoader> loader;
    try {
        // The request is not moved into the call: its url is still needed for the trace below and
        // for the error listener.
        loader = platform::net::URLLoader::load(request);
    } catch (const platform::net::URLError& e) {
        cannotOpen(call, request.url, e.what());
        return nullptr;
    }
    // Calling an empty std::function would throw, so a request without a listener gets the default
    // handler, which traces the answer.
    Script::URLListener complete = listener ? listener : Script::URLListener(&Script::defaultURLHandler);
    // The listener is captured by copy because the answer arrives after this function, and the
    // reference it was given, are gone. A TextError from the script's listener is caught inside,
    // so it ends as a trace instead of running on into the loader; other exceptions pass through.
    loader->onComplete.add([complete](platform::net::URLLoader& done) {
        try {
            complete(Value(done.data()));
        } catch (const TextError& e) {
            platform::trace(e.text());
        }
    });
    // Only the pointer of call is captured, so callers must pass text that outlives the request,
    // such as the string literals used below. The url is copied.
    loader->onError.add([call, url = request.url](platform::net::URLLoader&, const std::string& why) {
        cannotOpen(call, url, why);
    });
    return loader;
}

}  // namespace

// ---------------------------------------------------------------- conversions and comparisons

bool Script::sameAs(const Value& one, const Value& two) { return one == two; }

// Compares with Value's own equality and converts nothing itself, as sameAs does.
bool Script::sameAsAny(const Value& value, const Value& a, const Value& b) { return value == a || value == b; }

// Besides the Bool true, a value counts as true when its text is exactly "true"; the comparison
// minds case and spaces.
bool Script::asBoolean(const Value& value) { return value == Value(true) || value.toString() == "true"; }

// A negative direction asks whether one comes before two, any other whether it comes after; equal
// texts give false both ways. The order is that of the characters, not of numbers or a language:
// "10" comes before "9" and "Z" before "a".
bool Script::strCompare(const Value& one, const Value& two, int direction) {
    const std::string a = one.toString(), b = two.toString();
    return direction < 0 ? a < b : a > b;
}

bool Script::strCompareBefore(const Value& one, const Value& two) { return strCompare(one, two, -1); }

bool Script::strCompareAfter(const Value& one, const Value& two) { return strCompare(one, two, 1); }

// Gives a number for a value of any type without throwing. Null is 0, but a text that does not
// start with a number, the empty one included, is NaN, so callers that need a finite number must
// check. "12abc" gives 12.
double Script::asNumber(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return 0;
        case Value::Type::Int:
        case Value::Type::Float:
            return value.toFloat();
        case Value::Type::Bool:
            return value.toBool() ? 1 : 0;
        case Value::Type::String:
            return parseLeadingNumber(value.asString());
        default:
            // The remaining types are read through their text form, so they give NaN unless that
            // text starts with a number.
            return parseLeadingNumber(value.toString());
    }
}

// This is a test for presence, not for truth: false and 0 count as values, while null and the
// empty text do not.
bool Script::hasValue(const Value& value) {
    if (value.isBool() || value.isNumber()) return true;
    if (value.isString()) return !value.asString().empty();
    return !value.isNull();
}

bool Script::isPrimitive(const Value& value) { return value.isBool() || value.isNumber(); }

// Gives the character as UTF-8, so the text may be up to four bytes long: 65 gives "A", 233 the
// two bytes C3 A9.
std::string Script::charFromCharCode(int code) {
    // Leaves out the control codes 0 to 31 and 127 to 159, the surrogates, negative numbers and
    // all above 0x10FFFF, which keeps appendUtf8 within the range it can encode.
    bool printable = (code >= 32 && code < 127) || (code >= 160 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF));
    if (!printable) return "";
    std::string out;
    appendUtf8(out, static_cast<std::uint32_t>(code));
    return out;
}

std::string Script::toBase64(const std::vector<std::uint8_t>& bytes) {
    return Base64::encode(bytes, BASE_64_ENCODINGS, BASE_64_PADDING);
}

std::vector<std::uint8_t> Script::fromBase64(const std::string& text) {
    return Base64::decode(text, BASE_64_ENCODINGS, BASE_64_PADDING[0]);
}

// ---------------------------------------------------------------- random numbers

double Script::randomFloat() { return Engine::random(); }

// Takes its bounds in either order; the lower one can be drawn, the upper one cannot. For 10 and 4
// with a draw of 0.25, min is 4, the span 6 and the result 5.5.
double Script::randomFloatBetween(double low, double high) {
    // No number lies between bounds that are not finite numbers: the script
    // hears of it rather than carrying a NaN or an infinity on unnoticed.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        platform::trace("randomFloatBetween refused: the bounds " + Value::formatFloat(low) + " and " +
                        Value::formatFloat(high) + " are not both finite numbers; the result is NaN");
        return std::numeric_limits<double>::quiet_NaN();
    }
    double min = std::min(low, high), max = std::max(low, high);
    double r = randomFloat();
    // For -1e308 and 1e308 the difference exceeds the largest double and becomes infinite; the
    // value is then mixed from the two bounds by weight, where neither term overflows.
    double span = max - min;
    // Bounds far apart would overflow the span.
    double value = std::isfinite(span) ? min + span * r : min * (1 - r) + max * r;
    // Rounding may reach the upper bound, which is never drawn.
    if (value >= max && min < max) value = std::nextafter(max, min);
    // With equal bounds the correction above is skipped and the bound itself is returned.
    return value;
}

// Unlike randomFloatBetween, both ends can be drawn, again in either order. For 1 and 6 the count
// is 6; a draw of 0.5 gives 1 + 3 = 4.
int Script::randomInt(int low, int high) {
    // Widened to 64 bits before subtracting, since the distance between the smallest and largest
    // int does not fit an int.
    std::int64_t min = std::min(low, high), max = std::max(low, high);
    // Up to 2^32 values: exact in a double, no Int overflow.
    double count = static_cast<double>(max - min + 1);
    std::int64_t value = min + static_cast<std::int64_t>(std::floor(count * randomFloat()));
    // A draw of exactly 1 would land on max + 1; the cap keeps the result within the bounds.
    return static_cast<int>(std::min(value, max));
}

// Keeps ASCII as it is and writes each other character as "~x" and its code in upper-case hex: C3
// A9 decodes to 0xE9 and becomes "~x00E9". It is all or nothing: at the first malformed sequence
// the whole input comes back unchanged, never a half-converted text.
std::string Script::convertToPseudoUnicode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t cp;
        // The lead byte gives the length of the sequence, and the mask keeps its payload: 5 bits
        // for two bytes, 4 for three, 3 for four.
        if (c >= 192 && c <= 223) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 224 && c <= 239) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 240 && c <= 247) {
            length = 4;
            cp = c & 0x07;
        } else {
            return text;  // a continuation byte or 248 and above cannot start a character
        }
        // Must come before the loop below, which reads up to length - 1 bytes past i without
        // checking again.
        if (text.size() - i < length) return text;  // cut at the end of the text
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return text;
            cp = (cp << 6) | (d & 0x3F);
        }
        // An overlong sequence spends more bytes than its code needs: C0 AF would decode to 0x2F,
        // a plain slash. Such forms, surrogates and codes above 0x10FFFF are not valid UTF-8 and
        // leave the text unconverted.
        bool overlong = (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return text;
        std::string digits;
        // Digits come out lowest first and are put in front. The code is at least 0x80 here, so
        // there is always a digit to write.
        for (std::uint32_t n = cp; n; n >>= 4) digits.insert(digits.begin(), hex[n & 15]);
        out += "~x";
        // Pads to four digits but never cuts: 0x1F600 is written as "~x1F600". The comparison also
        // keeps the unsigned subtraction from wrapping round.
        out.append(digits.size() < 4 ? 4 - digits.size() : 0, '0');
        out += digits;
        i += length;
    }
    return out;
}

// ---------------------------------------------------------------- web and platform

std::shared_ptr<platform::display::BitmapData> Script::getExternalImage(const std::string& fileName) {
    // The name comes from a script, so the file may be anything: one that is
    // not a readable picture is traced and gives no image, as a missing one
    // does, rather than ending the game.
    const std::string id = "assets/data/" + fileName;
    try {
        // Only std::runtime_error and types derived from it are turned into "no image"; any other
        // exception reaches the caller.
        return platform::utils::Assets::getBitmapData(id, false);
    } catch (const std::runtime_error& e) {
        platform::trace(std::string("getExternalImage: ") + e.what());
        return nullptr;
    }
}

// Returns without a result; the listener gets the picture once it has loaded. On a failure the
// listener is not called at all, so a script waiting for it learns nothing beyond the trace.
void Script::loadImageFromURL(const std::string& url,
                              const std::function<void(std::shared_ptr<platform::display::BitmapData>)>& listener) {
    std::shared_ptr<platform::display::Loader> loader;
    try {
        loader = platform::display::Loader::load(platform::net::URLRequest{url});
    } catch (const platform::net::URLError& e) {
        cannotOpen("loadImageFromURL", url, e.what());
        return;
    }
    loader->onComplete.add([listener](platform::display::Loader& done) {
        if (!listener) return;  // nothing asked for the image
        try {
            listener(done.bitmapData());
        } catch (const TextError& e) {
            platform::trace(e.text());
        }
    });
    // The url is copied into the listener, since the parameter is gone by the time an error
    // arrives.
    loader->onError.add(
        [url](platform::display::Loader&, const std::string& why) { cannotOpen("loadImageFromURL", url, why); });
}

void Script::defaultURLHandler(const Value& data) { platform::trace("Visited URL: " + data.toString()); }

void Script::openURLInBrowser(const std::string& url) { platform::net::URLOpener::navigateToURL(url); }

// Sets no time limit and ignores the returned loader, unlike postToURL; a refused start has
// already been traced.
void Script::visitURL(const std::string& url, const URLListener& listener) {
    startRequest("visitURL", platform::net::URLRequest{url}, listener);
}

void Script::postToURL(const std::string& url, const std::string& data, const URLListener& listener) {
    // A request still running after half a second is closed by a timed task
    // of the engine: without one running, no request is made.
    if (!engine) {
        cannotOpen("postToURL", url, "no scene is running");
        return;
    }
    platform::net::URLRequest request{url, "POST"};
    if (!data.empty()) {
        try {
            // Decoding and writing the data again means that text which cannot be read as URL
            // variables is refused here, before a request starts.
            request.data = platform::net::URLVariables::decode(data).toString();
        } catch (const platform::net::URLError& e) {
            cannotOpen("postToURL", url, e.what());
            return;
        }
    }
    auto loader = startRequest("postToURL", std::move(request), listener);
    if (!loader) return;
    // The task's copy of the pointer keeps the loader alive until the time is up. The task does
    // not ask whether the answer has come, so close is called in either case.
    runLater(POST_TIMEOUT_MS, [loader](TimedTask&) { loader->close(); });
}

// Message and address are joined first and encoded as one, so an & or # in either stays part of
// the status instead of ending it.
void Script::simpleTweet(const std::string& message, const std::string& url) {
    platform::net::URLOpener::navigateToURL("https://twitter.com/home?status=" +
                                            platform::net::URLOpener::encodeURIComponent(message + " " + url));
}

// Does nothing and, unlike the service calls below, leaves no trace.
void Script::showAlert(const std::string&, const std::string&) {}

// A desktop does not vibrate; a time that is no number is told all the same.
void Script::vibrate(double seconds) { scriptnumbers::finite(seconds, "vibrate", "the time"); }

std::string Script::gameURL() { return ""; }

// ---------------------------------------------------------------- outside services

void Script::newgroundsShowAd() { notOnDesktop("newgroundsShowAd"); }
void Script::newgroundsSetMedalPosition(double, double) { notOnDesktop("newgroundsSetMedalPosition"); }
void Script::newgroundsUnlockMedal(const std::string&) { notOnDesktop("newgroundsUnlockMedal"); }
void Script::newgroundsSubmitScore(const std::string&, double) { notOnDesktop("newgroundsSubmitScore"); }
void Script::newgroundsShowScore(const std::string&) { notOnDesktop("newgroundsShowScore"); }
void Script::newgroundsHelper(const Value&) { notOnDesktop("newgroundsHelper"); }
void Script::kongregateInitAPI() { notOnDesktop("kongregateInitAPI"); }
void Script::kongregateSubmitStat(const std::string&, double) { notOnDesktop("kongregateSubmitStat"); }
// True sends a script that asks down its guest path, in line with the name "Guest" and the user ID
// 0 below.
bool Script::kongregateIsGuest() {
    notOnDesktop("kongregateIsGuest");
    return true;
}
std::string Script::kongregateGetUsername() {
    notOnDesktop("kongregateGetUsername");
    return "Guest";
}
int Script::kongregateGetUserID() {
    notOnDesktop("kongregateGetUserID");
    return 0;
}
void Script::initGooglePlayGames() { notOnDesktop("initGooglePlayGames"); }
void Script::stopGooglePlayGames() { notOnDesktop("stopGooglePlayGames"); }
bool Script::getGPGConnectionInfo(int) {
    notOnDesktop("getGPGConnectionInfo");
    return false;
}
void Script::showGPGAchievements() { notOnDesktop("showGPGAchievements"); }
void Script::showGPGLeaderboards() { notOnDesktop("showGPGLeaderboards"); }
void Script::showGPGQuests() { notOnDesktop("showGPGQuests"); }
void Script::showGPGLeaderboard(const std::string&) { notOnDesktop("showGPGLeaderboard"); }
void Script::unlockGPGAchievement(const std::string&) { notOnDesktop("unlockGPGAchievement"); }
void Script::incrementGPGAchievement(const std::string&, int) { notOnDesktop("incrementGPGAchievement"); }
void Script::submitGPGScore(const std::string&, int) { notOnDesktop("submitGPGScore"); }
void Script::updateGPGEvent(const std::string&, int) { notOnDesktop("updateGPGEvent"); }
// Returns a new empty list on each call rather than null, so a script can loop over it or change
// it without touching another caller's.
ListPtr Script::getCompletedGPGQuests() {
    notOnDesktop("getCompletedGPGQuests");
    return std::make_shared<ValueList>();
}
void Script::gameCenterInitialize() { notOnDesktop("gameCenterInitialize"); }
bool Script::gameCenterIsAuthenticated() {
    notOnDesktop("gameCenterIsAuthenticated");
    return false;
}
// The name and the ID are the text "None", not an empty one, so hasValue is true for them; a
// script has to ask gameCenterIsAuthenticated instead.
std::string Script::gameCenterGetPlayerName() {
    notOnDesktop("gameCenterGetPlayerName");
    return "None";
}
std::string Script::gameCenterGetPlayerID() {
    notOnDesktop("gameCenterGetPlayerID");
    return "None";
}
void Script::gameCenterShowAchievements() { notOnDesktop("gameCenterShowAchievements"); }
void Script::gameCenterResetAchievements() { notOnDesktop("gameCenterResetAchievements"); }
void Script::gameCenterShowLeaderboard(const std::string&) { notOnDesktop("gameCenterShowLeaderboard"); }
void Script::gameCenterSubmitScore(double, const std::string&) { notOnDesktop("gameCenterSubmitScore"); }
void Script::gameCenterSubmitAchievement(const std::string&, double) { notOnDesktop("gameCenterSubmitAchievement"); }
void Script::gameCenterShowBanner(const std::string&, const std::string&) { notOnDesktop("gameCenterShowBanner"); }
void Script::showKeyboard() { notOnDesktop("showKeyboard"); }
void Script::hideKeyboard() { notOnDesktop("hideKeyboard"); }
void Script::setKeyboardText(const std::string&) { notOnDesktop("setKeyboardText"); }
void Script::setIconBadgeNumber(int) { notOnDesktop("setIconBadgeNumber"); }

}  // namespace velmora
