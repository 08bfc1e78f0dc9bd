/*
 * Gates diagnostic messages, echoes them to the console and hands them on as events to
 * PrologManager. The level methods funnel into Log, which tests the gate first, while Exception
 * builds its event itself. AttachEngineLog leads the engine's messages into the same path, so both
 * kinds share the switch set by StartOutLog and StopOutLog.
 */
#include "core/Outlog.h"

#include <cstdio>

#include "core/GameConfig.h"
#include "core/Prolog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

// The level plays no part in the answer: at a given moment either all levels pass or none do.
bool Outlog::IsEnableFor(Levels) {
    return isStart && GameConfig::GAME_CONFIG_MODE != GameConfigMode::RELEASE;
}

void Outlog::StartOutLog() { isStart = true; }
void Outlog::StopOutLog() { isStart = false; }

void Outlog::WriteConsole(ConsoleKind kind, const std::string& text) {
    if (!engine::Application::consoleLogEnabled) return;
    // A sink that is set replaces stderr; the text is not written to both.
    if (consoleSink) {
        consoleSink(kind, text);
        return;
    }
    const char* prefix = kind == ConsoleKind::Warning ? "warning: " : kind == ConsoleKind::Error ? "error: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

void Outlog::Log(Levels level, const std::string& msg, bool useColor,
                 const engine::GameObject* sender) {
    if (!IsEnableFor(level)) return;
    // Colour is tested before the level, so a coloured warning is echoed as a plain log line.
    if (useColor)
        WriteConsole(ConsoleKind::Log, "<color=magenta>" + msg + "</color>");
    else if (level == Levels::Warn)
        WriteConsole(ConsoleKind::Warning, msg);
    else
        WriteConsole(ConsoleKind::Log, msg);
    // The event carries the bare message; the colour tags go just to the console.
    PrologManager::Instance().Log(PrologUtil::CreateEvent(level, msg, sender, "Outlog"));
}

void Outlog::Debug(const std::string& m, bool c, const engine::GameObject* s) { Log(Levels::Debug, m, c, s); }
void Outlog::Finer(const std::string& m, const engine::GameObject* s) { Log(Levels::Finer, m, false, s); }
void Outlog::Fine(const std::string& m, const engine::GameObject* s) { Log(Levels::Fine, m, false, s); }
void Outlog::Info(const std::string& m, const engine::GameObject* s) { Log(Levels::Info, m, false, s); }
void Outlog::Warn(const std::string& m, const engine::GameObject* s) { Log(Levels::Warn, m, false, s); }
void Outlog::Error(const std::string& m, const engine::GameObject* s) { Log(Levels::Error, m, false, s); }

void Outlog::Exception(const std::string& m, const std::exception& ex, const engine::GameObject* s) {
    // Tests the gate itself because it goes round Log, and with it round the direct console echo.
    if (!IsEnableFor(Levels::Error)) return;
    PrologManager::Instance().Log(PrologUtil::CreateEvent(Levels::Error, m, ex, s, "Outlog"));
}

// The exception's text serves as both the message and the exception field of the event.
void Outlog::Exception(const std::exception& ex, const engine::GameObject* s) { Exception(ex.what(), ex, s); }

void Outlog::AttachEngineLog() {
    // The lambda captures nothing, so it stays valid for as long as the engine holds it.
    engine::SetLogSink([](engine::LogLevel level, const std::string& msg) {
        // While the facade is silent (RELEASE, or not started) the engine keeps
        // its own stderr line, so the executable still shows its course.
        if (!IsEnableFor(Levels::Info)) {
            std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(level), msg.c_str());
            return;
        }
        switch (level) {
            case engine::LogLevel::Debug: Outlog::Debug(msg, false, nullptr); break;
            case engine::LogLevel::Info: Outlog::Info(msg, nullptr); break;
            case engine::LogLevel::Warning: Outlog::Warn(msg, nullptr); break;
            default: Outlog::Error(msg, nullptr); break;
        }
    });
}
