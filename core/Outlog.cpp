#include "core/Outlog.h"

#include <cstdio>

// Placeholder body until the logging layer lands: echoes to stderr when on.
// TODO(core): route through GameConfig's mode and PrologManager.
bool Outlog::IsEnableFor(Levels) { return isStart; }
void Outlog::StartOutLog() { isStart = true; }
void Outlog::StopOutLog() { isStart = false; }

void Outlog::Log(Levels level, const std::string& msg, bool, const engine::GameObject*) {
    if (!IsEnableFor(level)) return;
    std::fprintf(stderr, "[%d] %s\n", static_cast<int>(level), msg.c_str());
}
void Outlog::Debug(const std::string& m, bool c, const engine::GameObject* s) { Log(Levels::Debug, m, c, s); }
void Outlog::Finer(const std::string& m, const engine::GameObject* s) { Log(Levels::Finer, m, false, s); }
void Outlog::Fine(const std::string& m, const engine::GameObject* s) { Log(Levels::Fine, m, false, s); }
void Outlog::Info(const std::string& m, const engine::GameObject* s) { Log(Levels::Info, m, false, s); }
void Outlog::Warn(const std::string& m, const engine::GameObject* s) { Log(Levels::Warn, m, false, s); }
void Outlog::Error(const std::string& m, const engine::GameObject* s) { Log(Levels::Error, m, false, s); }
void Outlog::Exception(const std::string& m, const std::exception&, const engine::GameObject* s) {
    Log(Levels::Error, m, false, s);
}
void Outlog::Exception(const std::exception& ex, const engine::GameObject* s) { Exception(ex.what(), ex, s); }
