#include "app/BattleMode.h"

#include <cstdio>
#include <iostream>
#include <utility>

#include "app/FramePace.h"
#include "app/GameHook.h"
#include "core/BattleAddress.h"
#include "game/BattleDemo.h"
#include "game/FlowSeamFill.h"
#include "battle/controller/GameReplay.h"
#include "engine/Engine.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Registry.h"
#include "platform/host/HostDevice.h"
#include "ui/UIScript.h"

int ScriptExit(UIScript& script, int code, std::ostream& out) {
    script.Stop();
    if (script.Failed()) {
        if (script.Done())
            out << "ui-script: all " << script.actions().size() << " steps done, but the screen check found "
                << script.CheckFindings() << " fault" << (script.CheckFindings() == 1 ? "" : "s") << "\n";
        return kScriptFailed;
    }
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
        // Read once, into the one string that is moved down to the replay.
        if (const std::string error = ReplayData::ReadFile(o.replayFile, d.replayContent); !error.empty()) {
            std::fprintf(stderr, "keelhorn: %s\n", error.c_str());
            return 1;
        }
        if (d.replayContent.empty()) {
            std::fprintf(stderr, "keelhorn: the replay file %s is empty\n", o.replayFile.c_str());
            return 1;
        }
        // Content without one usable frame would only wait for frames that never come.
        if (const std::string why = ReplayData::NoFrameReason(d.replayContent); !why.empty()) {
            std::fprintf(stderr, "keelhorn: the replay file %s holds no battle frame (%s)\n", o.replayFile.c_str(),
                         why.c_str());
            return 1;
        }
    } else {
        const BattleAddressResult address = ParseBattleAddress(o.server);
        if (!address) {
            std::fprintf(stderr, "keelhorn: --battle wants host:port or [v6 address]:port: %s\n",
                         address.error.c_str());
            return 2;
        }
        d.host = address.address->host;
        d.port = address.address->port;
    }
    // A fresh engine on the battle's 0.1 s step, with every component type the
    // game's scenes name, so the authored loading and battle scenes play as in the app.
    engine::EngineSettings s;
    if (!o.contentDir.empty()) s.contentDir = o.contentDir;
    if (!o.dataDir.empty()) s.dataDir = o.dataDir;
    s.fixedDeltaTime = 0.1f;
    s.targetFrameRate = o.fps > 0 ? o.fps : 30;
    s.screenWidth = HostDevice::Current().screenWidth;
    s.screenHeight = HostDevice::Current().screenHeight;
    s.dpi = HostDevice::Current().screenDpi;
    engine::Engine::Reset(s);
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    if (o.rudder >= 0) StoreBeforeTheScenes([&o] { KeelhornFileMgr::Instance().SaveRudder(o.rudder); });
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
    d.stopAfterSeconds = o.seconds;
    d.stopAfterFrames = o.frames;
    // No lobby stands behind a battle played from the command line: nothing to ask for its result.
    d.lobby = false;
    if (o.script) {
        UIScript* script = o.script;
        d.beforeFrame = [script](double dt) { script->Step(dt, std::cout); };
        d.holdOpen = [script] { return !script->Done() && !script->Failed(); };
    }
    // The script's quit and a signal end the run as they end the boot road's.
    d.stopAsked = [script = o.script, stop = o.stop] {
        return (stop && stop->load()) || (script && script->QuitAsked());
    };
    const int code = RunBattleDemo(std::move(d), std::cout);
    return o.script ? ScriptExit(*o.script, code, std::cout) : code;
}
