/*
 * Keeps typed settings, each a 32-bit integer or a text, in one in-memory map backed by a
 * line-based text file in the data folder. Public calls hold the store's mutex throughout; all but
 * load() enter through ready(), which rereads the file when the data folder's generation has moved
 * on. Lookups are answered from the map, while a change rewrites the whole file before returning.
 * escape() and unescape() undo each other, so a key or text holding line breaks, '=' or control
 * bytes still fits on one line.
 */
#include "platform/storage/Prefs.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace rc::storage {
namespace {

using Value = std::variant<std::int32_t, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;

// The mutex guards both other fields; functions ending in Locked expect the caller to hold it.
struct Store {
    std::mutex mutex;
    Entries entries;
    std::uint64_t loadedGeneration = 0;  // data folder generation the entries were read from; 0: none
};

Store& store() {
    static Store s;
    return s;
}

void escape(std::string& out, std::string_view text, bool key) {
    static constexpr char hex[] = "0123456789abcdef";
    for (const char ch : text) {
        // Through a signed char, bytes from 0x80 up would be negative, pass the c < 0x20 test
        // below and index hex out of range. As unsigned they are copied unchanged, so UTF-8 text
        // stays readable.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            // continue moves on to the next character of the loop, past the tests below the
            // switch.
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        // Only keys need these two escaped: an unescaped '=' ends the key, and a '#' at the start
        // of a line makes it a comment. In a value both are plain characters.
        if (key && (c == '=' || c == '#')) {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7f) {
            // Always two digits, as unescape() expects: byte 0x1b becomes \x1b.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes `text` up to the first unescaped `stop` (or the end when stop is 0). Sets `rest` to what
// follows the stop character. nullopt on a bad escape or a missing stop.
std::optional<std::string> unescape(std::string_view text, char stop, std::string_view& rest, std::string& problem) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped stop never gets here, because the backslash branch consumes the character
        // after it. With stop '=', the line a\=b=i:5 gives the key "a=b" and leaves "i:5" in rest.
        if (stop != 0 && c == stop) {
            rest = text.substr(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) {
            problem = "backslash at the end of the line";
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case '=': out += '='; break;
            case '#': out += '#'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Checking the length first keeps a cut-off escape such as \x1 from reading past
                // the end; it fails as a bad escape instead. For \x1b the digits are 1 and 11,
                // giving 1 * 16 + 11 = 27.
                const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
                const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    problem = "bad \\x escape";
                    return std::nullopt;
                }
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default: problem = std::string("unknown escape \\") + text[i]; return std::nullopt;
        }
    }
    if (stop != 0) {
        problem = "no '=' after the key";
        return std::nullopt;
    }
    rest = {};
    return out;
}

// Parses the whole file; on the first bad line returns false with its number and the problem.
bool parse(std::string_view text, Entries& entries, int& badLine, std::string& problem) {
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the number in the warning matches what a text
        // editor shows.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Accepts files saved with CRLF line ends. No data is lost, since escape() writes a
        // carriage return inside a value as \r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        badLine = number;
        std::string_view rest;
        const std::optional<std::string> key = unescape(line, '=', rest, problem);
        if (!key) return false;
        if (rest.size() < 2 || rest[1] != ':' || (rest[0] != 'i' && rest[0] != 's')) {
            problem = "value is neither i:<integer> nor s:<text>";
            return false;
        }
        const char type = rest[0];
        rest.remove_prefix(2);
        if (type == 'i') {
            std::int32_t value = 0;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            // The number must fill the rest of the line: "12x", an empty value and 2147483648, one
            // above the range, are all rejected.
            if (ec != std::errc() || ptr != rest.data() + rest.size()) {
                problem = "bad 32-bit integer";
                return false;
            }
            // When a key occurs twice, the later line wins, whatever the types.
            entries[*key] = value;
        } else {
            std::string_view none;
            std::optional<std::string> value = unescape(rest, 0, none, problem);
            if (!value) return false;
            entries[*key] = std::move(*value);
        }
    }
    return true;
}

bool loadLocked(Store& s) {
    s.entries.clear();
    // Recorded before the file is read, so a failed load also counts as done and later calls don't
    // reread the file and repeat the warning.
    s.loadedGeneration = dataFolderGeneration();
    const std::filesystem::path path = dataPath(Prefs::kFileName);
    std::error_code ignored;
    // A missing file is normal and means no entries. symlink_status looks at the link itself, so a
    // dangling link isn't mistaken for a missing file but goes on to readFile, which reports it.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) return true;
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = readFile(path, &error);
    if (!bytes) {
        Log::warning("prefs: " + error + "; using the defaults");
        return false;
    }
    // Parsed into a separate map, so a bad line halfway leaves the store empty rather than half
    // filled.
    Entries entries;
    int badLine = 0;
    std::string problem;
    if (!parse({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, entries, badLine, problem)) {
        Log::warning("prefs: " + path.string() + " line " + std::to_string(badLine) + ": " + problem +
                     "; using the defaults");
        return false;
    }
    s.entries = std::move(entries);
    return true;
}

// Locks the store, loading it first when it was read from another data folder (or never).
std::unique_lock<std::mutex> ready(Store& s) {
    std::unique_lock lock(s.mutex);
    // The result is ignored: after a failed load the map is empty and callers get their defaults.
    if (s.loadedGeneration != dataFolderGeneration()) loadLocked(s);
    return lock;
}

bool saveLocked(const Store& s) {
    // The leading '#' makes parse() skip this line. Only entries are written back, so comments
    // added by hand vanish at the next save.
    std::string text = "# RailCore preferences: key=i:<integer> or key=s:<text>\n";
    for (const auto& [key, value] : s.entries) {
        escape(text, key, true);
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            text += "=i:" + std::to_string(*number);
        } else {
            text += "=s:";
            escape(text, std::get<std::string>(value), false);
        }
        text += '\n';
    }
    std::string error;
    const std::filesystem::path path = dataPath(Prefs::kFileName);
    if (!writeFileAtomic(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &error)) {
        Log::error("prefs: cannot save: " + error);
        return false;
    }
    return true;
}

}  // namespace

std::int32_t Prefs::getInt(std::string_view key, std::int32_t defaultValue) {
    Store& s = store();
    const auto lock = ready(s);
    const auto it = s.entries.find(key);
    if (it == s.entries.end()) return defaultValue;
    // A key holding the other type counts as absent here: the default is returned, with no
    // conversion.
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    Store& s = store();
    const auto lock = ready(s);
    const auto it = s.entries.find(key);
    if (it == s.entries.end()) return std::string(defaultValue);
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool Prefs::setInt(std::string_view key, std::int32_t value) {
    Store& s = store();
    const auto lock = ready(s);
    const auto it = s.entries.find(key);
    // Variants compare by type as well as content, so the text "5" differs from the number 5 and
    // is replaced. An equal value skips the disk write.
    if (it != s.entries.end() && it->second == Value(value)) return true;
    s.entries.insert_or_assign(std::string(key), value);
    return saveLocked(s);
}

bool Prefs::setString(std::string_view key, std::string_view value) {
    Store& s = store();
    const auto lock = ready(s);
    const auto it = s.entries.find(key);
    if (it != s.entries.end()) {
        const auto* text = std::get_if<std::string>(&it->second);
        if (text != nullptr && *text == value) return true;
    }
    s.entries.insert_or_assign(std::string(key), std::string(value));
    return saveLocked(s);
}

bool Prefs::hasKey(std::string_view key) {
    Store& s = store();
    const auto lock = ready(s);
    return s.entries.find(key) != s.entries.end();
}

bool Prefs::deleteKey(std::string_view key) {
    Store& s = store();
    const auto lock = ready(s);
    const auto it = s.entries.find(key);
    // Deleting an absent key succeeds without touching the file.
    if (it == s.entries.end()) return true;
    s.entries.erase(it);
    return saveLocked(s);
}

bool Prefs::save() {
    Store& s = store();
    const auto lock = ready(s);
    return saveLocked(s);
}

bool Prefs::load() {
    Store& s = store();
    // Locks directly instead of through ready(), which might already load the file and so read it
    // twice. Entries in memory are dropped even if reading fails.
    std::lock_guard lock(s.mutex);
    return loadLocked(s);
}

}  // namespace rc::storage
