// The HUD's work in a 16-ship battle (the battle-view bench's battle): the
// same lockstep step and three rendered view frames with the HUD from the
// content in place (labels and life bars of every ship, the tactical map, the
// lock frame and warnings, the kill feed with a line every two seconds, the
// skill buttons and gauges, the hub's widgets each step) beside the same
// frames without it, and the world step alone, the three taking turns. Printed:
// the HUD's work over the view's (the medians' differences, and the median of
// the repetitions' own, the steadier one on a shared machine; aim within
// 0.5x), the whole frame
// (world, view and HUD) over the world step, and the heap over a 10-minute
// battle in which a ship's view leaves and comes back every 30 seconds (its
// label, map mark and the feed's old lines must not pile up).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/hud/BattleHud.h"
#include "bench/BenchRatio.h"
#include "bench/ViewBattle.h"
#include "core/GameCoreSeam.h"
#include "core/ResourceLoader.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace {

using namespace view_battle;

constexpr int kFrames = 600;

// The HUD placed as the battle scene places it: the UI root from the content
// and the ships' label holder.
struct Hud {
    ~Hud() {
        if (auto* r = root.get()) engine::DestroyImmediate(r);
        if (auto* s = holder.get()) engine::DestroyImmediate(s);
    }
    engine::Ref<engine::GameObject> root, holder;
    engine::Ref<BatUISource> hub;
    engine::Ref<BattleMap> map;
    engine::Ref<ShipUIMag> labels;
};

std::unique_ptr<Hud> PlaceHud() {
    static const bool registered = [] {
        RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
        return true;
    }();
    (void)registered;
    auto h = std::make_unique<Hud>();
    h->holder = engine::GameObject::Create("ShipObjects");
    h->labels = h->holder->AddComponent<ShipUIMag>();
    h->root = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "BatUI", nullptr);
    if (!h->root) return nullptr;
    engine::Transform* hubT = h->root->transform().Find("BatUI");
    h->hub = hubT ? hubT->gameObject().GetComponent<BatUISource>() : nullptr;
    if (!h->hub) return nullptr;
    h->map = h->hub->battleMap;
    return h;
}

// What the battle controller hands the HUD once the view is up.
void BindHud(Battle& b, Hud& h) {
    h.labels->targetCam = b.cam->cam;
    auto own = b.world->GetPlayerShip();
    if (auto* m = h.map.get()) m->InitBattleMap(b.view->GetAllShips(), own, TEAM_1, nullptr, GM_TeamDeath, false);
    engine::Ref<BattleMap> map = h.map;
    b.view->shownOnMap = [map](uint32_t id) { return map && map->IsVisible(id); };
    b.view->warningTorpedo = h.hub->torpedoUI.get();
    if (auto ownView = b.view->GetPlayerShip()) h.hub->SetPlayerUI(dynamic_cast<PlayerUI*>(ownView->GetShipUI()));
    if (auto* pc = h.hub->pc.get()) {
        ViewWorld* vw = b.view.get();
        pc->Init([vw](const std::string& s) { vw->DealSkillEvent(s); },
                 [vw](const std::string& s) { vw->DealStopSkillEvent(s); }, b.view->GetPlayerShip());
        pc->SetPause(false);
    }
}

// The HUD's part of a lockstep step: the hub's widgets, the map, the speed
// gauge, and a kill line every two seconds.
void HudStep(Battle& b, Hud& h) {
    auto own = b.world->GetPlayerShip();
    h.hub->UpdateUI(3000 - b.frame, 0, 0, true, 0, 1, b.frame / 20, 0, 0, 0, 0);
    if (auto* m = h.map.get()) {
        m->AddShips(b.view->GetAllShips());
        m->UpdateBattleMap();
    }
    if (auto* pc = h.hub->pc.get()) pc->UpdateSpeedFillAmount(b.view->GetPlayerShip());
    if (b.frame % 20 == 0)
        h.hub->AddKillTip("[0FC8D1]Bot" + std::to_string(b.frame % 8) + "[-]",
                          "[FD5151]Bot" + std::to_string(8 + b.frame % 8) + "[-]");
}

struct HudBattle {
    std::unique_ptr<Hud> hud;
    std::unique_ptr<Battle> battle;
};

HudBattle MakeHudBattle(int frames) {
    HudBattle hb;
    hb.hud = PlaceHud();
    hb.battle = MakeBattle(true, frames);
    if (hb.hud) BindHud(*hb.battle, *hb.hud);
    return hb;
}

// One battle of each of the three (the world step alone, with the view, with
// the view and the HUD), whole, taking turns (bench_ratio::TakeTurns), each
// timed on its own clock without its making and ending: a repetition's three
// figures see the same load of the machine, and the HUD's work over the
// view's is taken within each repetition.
void BM_HudBesideViewAndStep(benchmark::State& state) {
    if (!Setup()) {
        state.SkipWithError("ship table missing");
        return;
    }
    if (!PlaceHud()) {
        state.SkipWithError("the HUD template is missing");
        return;
    }
    using Clock = std::chrono::steady_clock;
    enum Side : std::size_t { kStep, kView, kHud };
    size_t labels = 0;
    const auto ns = bench_ratio::TakeTurns<3>(state, [&](std::size_t side) {
        HudBattle hb;
        if (side == kHud) hb = MakeHudBattle(kFrames);
        else hb.battle = MakeBattle(side == kView, kFrames);
        Battle& b = *hb.battle;
        const auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            WorldStep(b);
            if (side == kHud) HudStep(b, *hb.hud);
            if (side != kStep) ViewFrames(b);
        }
        const auto t1 = Clock::now();
        if (side == kHud) labels = hb.hud->labels->shipUIDic.size();
        hb = HudBattle{};
        return std::chrono::duration<double, std::nano>(t1 - t0).count();
    });
    state.counters["step_ns"] = ns[kStep] / kFrames;
    state.counters["view_ns"] = ns[kView] / kFrames;
    state.counters["hud_ns"] = ns[kHud] / kFrames;
    state.counters["labels"] = static_cast<double>(labels);
    state.SetLabel("world step, + 3 view frames, + HUD step and the HUD's frames, 16 ships, in turns");
}

// An iteration is a set of three whole battles (their making is not timed); a
// repetition is two sets, in two of the six orders.
BENCHMARK(BM_HudBesideViewAndStep)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

size_t HeapInUse() { return mallinfo2().uordblks; }

// Ten minutes of the HUD's battle (6000 steps, 18000 rendered frames); every
// 30 s one ship's view (and its model) goes and comes back.
void TenMinutes() {
    if (!Setup()) return;
    auto hb = MakeHudBattle(0);
    if (!hb.hud) return;
    Battle& b = *hb.battle;
    google::protobuf::RepeatedPtrField<PB_WS_FireReload> none;
    size_t atOneMinute = 0, labelsAtOne = 0, marksAtOne = 0;
    for (int step = 1; step <= 6000; ++step) {
        WorldStep(b);
        HudStep(b, *hb.hud);
        ViewFrames(b);
        if (step % 300 == 0) {
            const uint32_t id = 8 + static_cast<uint32_t>((step / 300) % 8);
            auto v = b.view->GetShipById(static_cast<int>(id));
            engine::GameObject* model = v ? v->GetShipTrans() : nullptr;
            b.view->RemoveShipById(id);
            v.reset();
            if (model) engine::Destroy(model);
            auto phy = b.world->GetShipById(static_cast<int>(id));
            b.view->AddPlayer(phy);
            b.view->ActivePlayer(phy, 0.0f, none, b.frame);
        }
        if (step == 600) {
            atOneMinute = HeapInUse();
            labelsAtOne = hb.hud->labels->shipUIDic.size();
            marksAtOne = hb.hud->map->shipPoints.size();
        }
    }
    const size_t atTen = HeapInUse();
    std::printf(
        "HUD heap over a 10-minute battle (heap in use): %.1f KB after 1 minute, %.1f KB after 10 (%+.1f KB); "
        "labels %zu then %zu, map marks %zu then %zu (those that left are dropped, those that came back marked again), "
        "kill feed lines now %d\n",
        static_cast<double>(atOneMinute) / 1024.0, static_cast<double>(atTen) / 1024.0,
        (static_cast<double>(atTen) - static_cast<double>(atOneMinute)) / 1024.0, labelsAtOne,
        hb.hud->labels->shipUIDic.size(), marksAtOne, hb.hud->map->shipPoints.size(),
        hb.hud->hub->killTipGrid ? hb.hud->hub->killTipGrid->transform().childCount() : 0);
}

}  // namespace

int main(int argc, char** argv) {
    engine::SetLogLevel(engine::LogLevel::Error);
    // The HUD is bound by hand here: its call for the battle goes nowhere.
    FlowSeam::startBattle = [](engine::GameObject*, engine::GameObject*, engine::GameObject*) {};
    // The HUD's figure is a difference of three timings: twenty-one repetitions
    // narrow its interval enough to tell it against the aim on a shared machine.
    bench_ratio::Initialize(&argc, argv, 21);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string key = "BM_HudBesideViewAndStep";
    const std::vector<double>& steps = reporter.CounterValues(key, "step_ns");
    const std::vector<double>& views = reporter.CounterValues(key, "view_ns");
    const std::vector<double>& huds = reporter.CounterValues(key, "hud_ns");
    std::vector<double> ratios;
    for (size_t i = 0; i < steps.size() && i < views.size() && i < huds.size(); ++i)
        if (views[i] > steps[i]) ratios.push_back((huds[i] - views[i]) / (views[i] - steps[i]));
    const double world = bench_ratio::Median(steps), view = bench_ratio::Median(views), hud = bench_ratio::Median(huds);
    if (!ratios.empty()) {
        const double hudWork = hud - view, viewWork = view - world;
        std::printf(
            "HUD work per step (3 rendered frames), over the view's: %.2f us beside %.2f us, ratio of the medians' "
            "differences %.2fx, median of the repetitions' ratios %.2fx over %zu repetitions%s\n",
            hudWork * 1e-3, viewWork * 1e-3, viewWork > 0 ? hudWork / viewWork : 0.0, bench_ratio::Median(ratios),
            ratios.size(), bench_ratio::Reporter::Verdict(ratios, 0.5).c_str());
    }
    reporter.PrintPaired("whole frame (world, view and HUD), over the world step", key, 0, 1e-3, "us", "hud_ns",
                         "step_ns");
    benchmark::Shutdown();
    TenMinutes();
    return 0;
}
