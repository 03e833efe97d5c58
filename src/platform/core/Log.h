#pragma once
// Debug log. Game code writes plain lines; tests capture them and assert on exact texts.
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Lines at or above this level go to standard error (unless quiet). Captures see every line.
    static void setEchoLevel(LogLevel level);
    static void setQuiet(bool quiet);
};

// While alive, collects every log line. Captures nest; each sees the lines written during its life.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;   // some line contains the text
    int count(std::string_view text) const;       // lines equal to the text
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace rc
