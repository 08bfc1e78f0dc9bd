#include "app/BattleMode.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/FramePace.h"
#include "app/GameHook.h"
#include "game/BattleDemo.h"
#include "battle/controller/GameReplay.h"
#include "engine/Engine.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Registry.h"
#include "ui/UIScript.h"

namespace {

bool SplitHostPort(const std::string& s, std::string& host, int& port) {
    const auto colon = s.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= s.size()) return false;
    host = s.substr(0, colon);
    const std::string p = s.substr(colon + 1);
    if (p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(p);
    return port >= 1 && port <= 65535;
}

}  // namespace

int ScriptExit(UIScript& script, int code, std::ostream& out) {
    script.Stop();
    if (script.Failed()) return kScriptFailed;
    if (!script.Done()) {
        out << "ui-script: not finished: the run ended at line " << script.CurrentLine() << "\n";
        return kScriptFailed;
    }
    out << "ui-script: all " << script.actions().size() << " steps done\n";
    return code;
}

int RunBattleMode(const BattleModeOptions& o) {
    BattleDemoOptions d;
    d.contentDir = o.contentDir;
    d.timeScale = o.timeScale;
    if (!o.replayFile.empty()) {
        std::ifstream in(o.replayFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "keelhorn: cannot read the replay file %s\n", o.replayFile.c_str());
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        d.replayContent = text.str();
        if (d.replayContent.empty()) {
            std::fprintf(stderr, "keelhorn: the replay file %s is empty\n", o.replayFile.c_str());
            return 1;
        }
        // Content without one usable frame would only wait for frames that never come.
        const ReplayData check(d.replayContent);
        if (check.Remaining() == 0) {
            std::fprintf(stderr, "keelhorn: the replay file %s holds no battle frame (%s)\n", o.replayFile.c_str(),
                         check.stopReason.empty() ? "no frame at all" : check.stopReason.c_str());
            return 1;
        }
    } else if (!SplitHostPort(o.server, d.host, d.port)) {
        std::fprintf(stderr, "keelhorn: --battle wants host:port, got '%s'\n", o.server.c_str());
        return 2;
    }
    // A fresh engine on the battle's 0.1 s step, with every component type the
    // game's scenes name, so the authored loading and battle scenes play as in the app.
    engine::EngineSettings s;
    if (!o.contentDir.empty()) s.contentDir = o.contentDir;
    if (!o.dataDir.empty()) s.dataDir = o.dataDir;
    s.fixedDeltaTime = 0.1f;
    s.targetFrameRate = o.fps > 0 ? o.fps : 30;
    engine::Engine::Reset(s);
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    if (o.rudder >= 0) KeelhornFileMgr::Instance().SaveRudder(o.rudder);
    d.resetEngine = false;
    // The frame clock of the executable: paced to the frame rate on the
    // monotonic clock, or simulated for a replay under --fast.
    const bool live = o.replayFile.empty();
    const bool fast = o.fast && !live;
    auto pacer = std::make_shared<app::FramePacer>(fast, [&o] { return app::LoopFrameRate(o.fps, o.fpsGiven); });
    d.frameTime = [pacer] { return pacer->Next(); };
    // A live battle ends through its link (keep-alive, give-up) or its game over;
    // this bound only stops a run that neither ends.
    d.wallLimitSeconds = live ? 3600 : (fast ? 60 : 1800);
    if (o.script) {
        UIScript* script = o.script;
        d.beforeFrame = [script](double dt) { script->Step(dt, std::cout); };
        d.holdOpen = [script] { return !script->Done() && !script->Failed(); };
    }
    const int code = RunBattleDemo(d, std::cout);
    return o.script ? ScriptExit(*o.script, code, std::cout) : code;
}
