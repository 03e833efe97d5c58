#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace rc {
namespace {
LogLevel echoLevel = LogLevel::Info;
bool quiet = false;
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    for (LogCapture* capture : captures()) capture->lines_.push_back({level, std::string(text)});
    if (!quiet && level >= echoLevel && captures().empty())
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::setEchoLevel(LogLevel level) { echoLevel = level; }
void Log::setQuiet(bool q) { quiet = q; }

LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(captures(), this); }

bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}
int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace rc
