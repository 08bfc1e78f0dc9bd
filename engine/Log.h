#pragma once
// The engine's own log hook. The engine knows nothing of the game: it writes
// through one settable sink, which the game points at its logging; until then
// messages go to stderr.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

using LogSink = std::function<void(LogLevel, const std::string&)>;

// An empty sink restores the stderr default.
void SetLogSink(LogSink sink);
// Messages below this level are dropped before they reach the sink.
void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();
bool LogEnabled(LogLevel level);

void Log(LogLevel level, const std::string& msg);
inline void LogDebug(const std::string& msg) { Log(LogLevel::Debug, msg); }
inline void LogInfo(const std::string& msg) { Log(LogLevel::Info, msg); }
inline void LogWarning(const std::string& msg) { Log(LogLevel::Warning, msg); }
inline void LogError(const std::string& msg) { Log(LogLevel::Error, msg); }

const char* LogLevelName(LogLevel level);
// "debug", "info", "warning"/"warn", "error", "off"; false when unknown.
bool ParseLogLevel(const std::string& text, LogLevel& out);

}  // namespace engine
