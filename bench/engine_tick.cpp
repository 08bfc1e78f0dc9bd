// One engine frame over 10,000 objects with one updating component each,
// beside a plain loop making the same virtual calls on the same components.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/All.h"
#include "engine/Testing.h"

namespace {

constexpr int kObjects = 10000;

class Mover : public engine::Component {
public:
    float x = 0;
    void Update() override { x += 0.5f; }
};

struct World {
    engine::testkit::ScopedEngine eng;
    std::vector<engine::Component*> comps;
    World() {
        engine::Time::SetFixedDeltaTime(1000.0f);  // the frame alone, no fixed steps
        for (int i = 0; i < kObjects; ++i) {
            auto* g = engine::GameObject::Create("o");
            comps.push_back(g->AddComponent<Mover>());
        }
        eng.engine().Tick(0);  // Start for all
    }
};

World& TheWorld() {
    static World w;
    return w;
}

double g_tickNs = 0, g_plainNs = 0;

void BM_EngineTick(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) w.eng.engine().Tick(1.0 / 30);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        for (engine::Component* c : w.comps) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
            if (r.benchmark_name().find("BM_EngineTick") != std::string::npos) g_tickNs = ns;
            if (r.benchmark_name().find("BM_PlainVirtualLoop") != std::string::npos) g_plainNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_tickNs > 0 && g_plainNs > 0) {
        std::printf("engine tick: %.1f us, plain virtual loop: %.1f us, ratio %.2fx (%d objects)\n", g_tickNs / 1e3,
                    g_plainNs / 1e3, g_tickNs / g_plainNs, kObjects);
    }
    benchmark::Shutdown();
    return 0;
}
