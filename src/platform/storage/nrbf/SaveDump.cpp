/*
 * Turns save records into text by walking them from the root down, extending a path at each level.
 * dumpSceneSave and dumpPlayerSave each fill a Dumper, whose methods append to one string, so the
 * order of the calls is the order of the output. Floats go through formatDumpFloat, which has
 * roundedDigits pick the digits and general lay them out. Strings go through quoteDumpString,
 * which decodes UTF-8 and passes code points to the escaping helpers.
 */
#include "platform/storage/nrbf/SaveDump.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rc::storage {
namespace {

struct Digits {
    // Not a C string: readers must take the length from `precision`, which is 7 or 9 here.
    char text[10];  // `precision` significant digits, no decimal point
    int exponent;   // value = d.ddd x 10^exponent
};

// The float's exact decimal expansion (a double holds it exactly and %.120e prints all of its at
// most 112 significant digits), rounded half away from zero to `precision` digits.
Digits roundedDigits(double magnitude, int precision) {
    // A digit, the point, 120 fraction digits, the exponent and the terminator come to fewer than
    // 130 characters.
    char exact[160];
    std::snprintf(exact, sizeof exact, "%.120e", magnitude);
    const char* e = std::strchr(exact, 'e');
    Digits d{};
    d.exponent = std::atoi(e + 1);
    // exact = "d.ddddd...e+XX": the first digit, then the fraction.
    d.text[0] = exact[0];
    std::memcpy(d.text + 1, exact + 2, static_cast<std::size_t>(precision - 1));
    // This is the first dropped digit. The expansion is exact and the magnitude has no sign, so
    // this digit alone tells whether the rest is at least half a unit.
    if (exact[2 + precision - 1] >= '5') {
        // The carry runs left through the nines. 0.01f is 9.999999776...E-03: its seven digits are
        // all 9 and the next is 7, so they all turn to 0 and i ends at -1.
        int i = precision - 1;
        while (i >= 0 && d.text[i] == '9') d.text[i--] = '0';
        if (i >= 0) {
            ++d.text[i];
        } else {
            // The other digits are already 0, so a leading 1 and a higher exponent finish the
            // carry: 0.01f becomes 1.000000 x 10^-2.
            d.text[0] = '1';
            ++d.exponent;
        }
    }
    return d;
}

// .NET's "G<precision>" layout: fixed notation for exponents in (-5, precision), else d.dddE+XX;
// trailing zeros of the digits are dropped.
std::string general(const Digits& d, int precision, bool negative) {
    // At least one digit stays, so digits[0] below exists.
    int length = precision;
    while (length > 1 && d.text[length - 1] == '0') --length;
    const std::string_view digits(d.text, static_cast<std::size_t>(length));
    std::string out = negative ? "-" : "";
    const int e = d.exponent;
    // The upper limit moves with the precision: 1E+07 has exponent 7 and takes the E form at 7
    // digits, while 12345678, which needs the 9-digit pass, stays in fixed notation.
    if (e > -5 && e < precision) {
        if (e < 0) {
            out += "0.";
            // Exponent -2 needs one zero after the point, so the digit 1 gives "0.01".
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += digits;
        } else if (length <= e + 1) {
            // A whole number: trimming took zeros that carry place value, so they are put back.
            // For 20 the digits are "2" and the exponent is 1, which adds one zero.
            out += digits;
            out.append(static_cast<std::size_t>(e + 1 - length), '0');
        } else {
            // The point falls after e + 1 digits: 3535534 with exponent 1 gives "35.35534".
            out += digits.substr(0, static_cast<std::size_t>(e + 1));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(e + 1));
        }
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char exponent[16];
        // The sign is printed apart from the absolute value, so that %02d pads the digits alone:
        // -5 gives "E-05".
        std::snprintf(exponent, sizeof exponent, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        out += exponent;
    }
    return out;
}

// Gathers the dump in `out`. The methods for single records take the record's path and append
// member names to it; records() calls them back for each non-null element, which is how nested
// arrays get paths like sTrains[0].savedT[1].
class Dumper {
public:
    std::string out;

    void line(const std::string& path, std::string_view value) {
        out += path;
        out += " = ";
        out += value;
        out += '\n';
    }

    void integer(const std::string& path, std::int32_t v) { line(path, std::to_string(v)); }
    void real(const std::string& path, float v) { line(path, formatDumpFloat(v)); }
    // A null name prints as a bare null, while a name whose text is "null" prints in quotes, so
    // the two stay distinct.
    void text(const std::string& path, const SharedString& s) { line(path, s ? quoteDumpString(*s) : "null"); }

    // Puts the whole array on one line. An empty array gives "float[0] {}", which differs from the
    // null of a disengaged one.
    template <class T, class Format>
    void inlineArray(const std::string& path, const std::optional<std::vector<T>>& a, const char* type, Format format) {
        if (!a) return line(path, "null");
        std::string value = std::string(type) + "[" + std::to_string(a->size()) + "] {";
        for (std::size_t i = 0; i < a->size(); ++i) {
            if (i != 0) value += ", ";
            value += format((*a)[i]);
        }
        line(path, value + "}");
    }

    // Writes a line with the class and count, then for each element a line with its class followed
    // by its fields. A null element gets its single line and keeps its index, so later paths don't
    // shift.
    template <class T, class Element>
    void records(const std::string& path, const RecordArray<T>& a, const char* cls, Element element) {
        if (!a) return line(path, "null");
        line(path, std::string(cls) + "[" + std::to_string(a->size()) + "]");
        for (std::size_t i = 0; i < a->size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            if (!(*a)[i]) {
                line(at, "null");
                continue;
            }
            line(at, cls);
            element(at, *(*a)[i]);
        }
    }

    // Works for any record with seven scalar pose members. SavedTP holds arrays under the same
    // names, so piece() lists them itself.
    void pose(const std::string& p, const auto& r) {
        real(p + ".posX", r.posX);
        real(p + ".posY", r.posY);
        real(p + ".posZ", r.posZ);
        real(p + ".rotX", r.rotX);
        real(p + ".rotY", r.rotY);
        real(p + ".rotZ", r.rotZ);
        real(p + ".rotW", r.rotW);
    }

    void unit(const std::string& p, const SavedTU& u) {
        text(p + ".name", u.name);
        integer(p + ".alg", u.alg);
        integer(p + ".dest", u.dest);
        real(p + ".load", u.load);
        pose(p, u);
    }

    void train(const std::string& p, const SavedTtrain& t) {
        records(p + ".savedT", t.savedT, "save+SavedTU", [this](const std::string& q, const SavedTU& u) { unit(q, u); });
    }

    void piece(const std::string& p, const SavedTP& t) {
        const auto floats = [](float v) { return formatDumpFloat(v); };
        // Pointers avoid copying the arrays; the order of the entries is the order of the lines.
        const std::pair<const char*, const FloatArray*> arrays[] = {
            {".posX", &t.posX}, {".posY", &t.posY}, {".posZ", &t.posZ}, {".rotX", &t.rotX},
            {".rotY", &t.rotY}, {".rotZ", &t.rotZ}, {".rotW", &t.rotW}};
        for (const auto& [name, array] : arrays) inlineArray(p + name, *array, "float", floats);
        real(p + ".radius", t.radius);
        real(p + ".distanceBetweenPoints", t.distanceBetweenPoints);
        real(p + ".pathAngle", t.pathAngle);
        real(p + ".pathDistance", t.pathDistance);
        integer(p + ".direction", t.direction);
        real(p + ".grade", t.grade);
    }

    void junction(const std::string& p, const SavedTJ& j) {
        text(p + ".name", j.name);
        pose(p, j);
        inlineArray(p + ".sbPositions", j.sbPositions, "int", [](std::int32_t v) { return std::to_string(v); });
    }

    void mapObject(const std::string& p, const SavedMapObject& m) {
        integer(p + ".id", m.id);
        pose(p, m);
    }
};

// `unit` must fit in 16 bits: the buffer holds the backslash, the u, four hex digits and the
// terminator.
void appendUtf16Escape(std::string& out, std::uint32_t unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", unit);
    out += buf;
}

void appendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp == '"' || cp == '\\') {
        out += '\\';
        out += static_cast<char>(cp);
    } else if (cp >= 0x20 && cp < 0x7f) {
        out += static_cast<char>(cp);
    } else if (cp >= 0x10000) {
        cp -= 0x10000;
        appendUtf16Escape(out, 0xd800 + (cp >> 10));
        appendUtf16Escape(out, 0xdc00 + (cp & 0x3ff));
    } else {
        appendUtf16Escape(out, cp);
    }
}

}  // namespace

std::string formatDumpFloat(float value) {
    // Negative zero compares equal to 0, so its bits have to be tested before the next line.
    if (std::bit_cast<std::uint32_t>(value) == 0x80000000u) return "-0";
    if (value == 0) return "0";
    if (std::isnan(value)) return "NaN";
    const bool negative = value < 0;
    if (std::isinf(value)) return negative ? "-Infinity" : "Infinity";
    const double magnitude = negative ? -static_cast<double>(value) : static_cast<double>(value);
    const Digits seven = roundedDigits(magnitude, 7);
    // Formatted without a sign, because the text is read back and compared with the magnitude.
    const std::string short7 = general(seven, 7, false);
    if (static_cast<float>(std::strtod(short7.c_str(), nullptr)) == static_cast<float>(magnitude))
        return negative ? "-" + short7 : short7;
    // Nine significant digits are enough to tell any two floats apart, so this form needs no
    // read-back test.
    return general(roundedDigits(magnitude, 9), 9, negative);
}

std::string quoteDumpString(std::string_view utf8) {
    std::string out = "\"";
    // Bytes from 0x80 up would be negative in a signed char and fail the range tests below.
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            appendCodePoint(out, lead);
            ++i;
            continue;
        }
        // Sequence length and the allowed range of the second byte (no overlongs, no surrogates, <= U+10FFFF).
        int length = 0;
        // Only the second byte has a narrowed range; later ones use 0x80..0xbf. Leads that match
        // no branch (0x80..0xc1 and 0xf5..0xff) leave length at 0 and count as invalid.
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        }
        std::uint32_t cp = length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
        std::size_t j = i + 1;
        bool valid = length != 0;
        for (int k = 1; valid && k < length; ++k, ++j) {
            const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xbf;
            // j stops on the byte that doesn't fit, which is then read again as a new lead: E2 82
            // 41 gives one U+FFFD followed by "A".
            if (j >= n || s[j] < lo || s[j] > hi) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3f);
        }
        // An invalid sequence reads as one U+FFFD for its longest valid start (at least one byte).
        appendCodePoint(out, valid ? cp : 0xfffd);
        i = valid ? j : std::max(j, i + 1);
    }
    return out + "\"";
}

std::string dumpSceneSave(const SavedData& d) {
    Dumper dump;
    dump.line("root", "save+SavedData");
    dump.records("sTrains", d.sTrains, "save+SavedTtrain",
                 [&](const std::string& p, const SavedTtrain& t) { dump.train(p, t); });
    dump.records("sTP", d.sTP, "save+SavedTP", [&](const std::string& p, const SavedTP& t) { dump.piece(p, t); });
    dump.records("sTJ", d.sTJ, "save+SavedTJ", [&](const std::string& p, const SavedTJ& j) { dump.junction(p, j); });
    dump.records("sMO", d.sMO, "save+SavedMapObject",
                 [&](const std::string& p, const SavedMapObject& m) { dump.mapObject(p, m); });
    dump.integer("unitBudget", d.unitBudget);
    dump.integer("tel", d.tel);
    dump.integer("mol", d.mol);
    dump.real("optHour", d.optHour);
    dump.line("optAdvTime", d.optAdvTime ? "true" : "false");
    dump.integer("optWeather", d.optWeather);
    dump.integer("lvlType", d.lvlType);
    dump.real("plrPosX", d.plrPosX);
    dump.real("plrPosY", d.plrPosY);
    dump.real("plrPosZ", d.plrPosZ);
    // `out` is a member, not a local variable, so without std::move the return would copy the
    // text.
    return std::move(dump.out);
}

std::string dumpPlayerSave(const PlayerSave& player) {
    Dumper dump;
    dump.line("root", "DATA+PlayerSave");
    dump.integer("cp", player.cp);
    dump.integer("xp", player.xp);
    return std::move(dump.out);
}

}  // namespace rc::storage
