#pragma once
// The one entry point for diagnostic messages. Silent in the RELEASE mode and
// before StartOutLog; otherwise echoes to the engine console and hands an
// event to the logging layer (PrologManager), which writes the rolling file.
#include <exception>
#include <functional>
#include <string>

namespace engine { class GameObject; }

enum class Levels {
    All = 0, Finest = 1, Verbose = 2, Finer = 3, Trace = 4, Fine = 5, Debug = 6, Info = 7,
    Notice = 8, Warn = 9, Error = 10, Severe = 11, Critical = 12, Alert = 13, Fatal = 14,
    Emergency = 15, Off = 16
};

class Outlog {
public:
    Outlog() = delete;

    static bool IsEnableFor(Levels level);
    static void StartOutLog();
    static void StopOutLog();

    static void Log(Levels level, const std::string& msg, bool useColor,
                    const engine::GameObject* sender);
    static void Debug(const std::string& msg, bool useColor = false,
                      const engine::GameObject* sender = nullptr);
    static void Finer(const std::string& msg, const engine::GameObject* sender = nullptr);
    static void Fine(const std::string& msg, const engine::GameObject* sender = nullptr);
    static void Info(const std::string& msg, const engine::GameObject* sender = nullptr);
    static void Warn(const std::string& msg, const engine::GameObject* sender = nullptr);
    static void Error(const std::string& msg, const engine::GameObject* sender = nullptr);
    static void Exception(const std::string& msg, const std::exception& ex,
                          const engine::GameObject* sender = nullptr);
    static void Exception(const std::exception& ex, const engine::GameObject* sender = nullptr);

    static inline bool isStart = false;
    static inline bool openStackTrace = false;

    // The engine console: plain lines, warnings and errors. Honours the
    // engine's console switch; the sink defaults to stderr (tests replace it).
    enum class ConsoleKind { Log, Warning, Error };
    static inline std::function<void(ConsoleKind, const std::string&)> consoleSink;
    static void WriteConsole(ConsoleKind kind, const std::string& text);

    // Routes the engine's own messages (engine::Log) through this facade while
    // it is live: debug and info as Debug/Info, warnings as Warn, errors as
    // Error; otherwise they keep the engine's stderr line. Called once at
    // start-up; safe to call again.
    static void AttachEngineLog();
};
