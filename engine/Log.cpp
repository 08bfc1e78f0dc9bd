/*
 * Filters messages by level and hands the rest to one replaceable sink, or to stderr when none is
 * set. The sink and the level share one mutex; Log reads both under it, then runs the sink
 * unlocked on the thread that logged.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// The battle link logs from its worker threads, so the sink is guarded.
std::mutex& LogMutex() {
    // Built on first use, so a message logged while other statics are still being constructed
    // finds it ready.
    static std::mutex m;
    return m;
}
LogSink& Sink() {
    static LogSink s;
    return s;
}
LogLevel& Level() {
    static LogLevel l = LogLevel::Info;
    return l;
}
}  // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lk(LogMutex());
    Sink() = std::move(sink);
}

void SetLogLevel(LogLevel level) {
    std::lock_guard<std::mutex> lk(LogMutex());
    Level() = level;
}

LogLevel GetLogLevel() {
    std::lock_guard<std::mutex> lk(LogMutex());
    return Level();
}

bool LogEnabled(LogLevel level) { return level != LogLevel::Off && level >= GetLogLevel(); }

void Log(LogLevel level, const std::string& msg) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lk(LogMutex());
        if (level == LogLevel::Off || level < Level()) return;
        // The copy is called after the lock is released: a sink that logs or changes the level
        // would otherwise lock the same mutex twice. It may therefore run on several threads at
        // once.
        sink = Sink();
    }
    if (sink) {
        sink(level, msg);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), msg.c_str());
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Off: return "off";
    }
    return "?";
}

// On false, out keeps its old value. Matching is exact, so "Info" is unknown.
bool ParseLogLevel(const std::string& text, LogLevel& out) {
    if (text == "debug" || text == "trace") out = LogLevel::Debug;
    else if (text == "info") out = LogLevel::Info;
    else if (text == "warning" || text == "warn") out = LogLevel::Warning;
    else if (text == "error") out = LogLevel::Error;
    else if (text == "off") out = LogLevel::Off;
    else return false;
    return true;
}

}  // namespace engine
