#pragma once
// Debug log. Game code writes plain lines; tests capture them and assert on exact texts.
//
// Every line goes to the log file when one is open (all levels), to standard error at or above the
// echo level (unless quiet, and not while a capture is alive), and to every live capture.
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

    // Starts writing every line to `path` (a file in an existing folder), first moving the files of
    // earlier runs along: "x.log" becomes "x.1.log", "x.1.log" becomes "x.2.log", and so on, so that
    // `keep` files (this run's included, at least 1) remain. The new file (mode 0600) starts with
    // `header`. A file already open is closed first. On failure nothing is written to a file, and
    // the reason goes to *error.
    static bool openFile(const std::string& path, std::string_view header, int keep, std::string* error);
    static void closeFile();
    // The open log file's path, or empty.
    static std::string filePath();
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
