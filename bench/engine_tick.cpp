// One engine frame over 10,000 and 100,000 objects with one updating
// component each, beside a plain loop making the same virtual calls on the
// same components, the two taking turns call by call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/All.h"
#include "engine/Testing.h"

namespace {

class Mover : public engine::Component {
public:
    float x = 0;
    void Update() override { x += 0.5f; }
};

struct World {
    engine::testkit::ScopedEngine eng;
    std::vector<engine::Component*> comps;
    explicit World(int n) {
        engine::Time::SetFixedDeltaTime(1000.0f);  // the frame alone, no fixed steps
        for (int i = 0; i < n; ++i) {
            auto* g = engine::GameObject::Create("o");
            comps.push_back(g->AddComponent<Mover>());
        }
        eng.engine().Tick(0);  // Start for all
    }
};

// One world at a time (one engine), made again when the count changes;
// released before the engine's own statics go.
std::unique_ptr<World> w;

World& TheWorld(int n) {
    if (!w || static_cast<int>(w->comps.size()) != n) {
        w.reset();
        w = std::make_unique<World>(n);
    }
    return *w;
}

// The engine's frame and the plain loop, call by call in the same run.
void BM_EngineTickBesidePlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World& w = TheWorld(n);
    bench_ratio::Alternate(
        state, [&] { w.eng.engine().Tick(1.0 / 30); },
        [&] {
            for (engine::Component* c : w.comps) c->Update();
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_EngineTickBesidePlainLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 15);
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    w.reset();
    reporter.PrintPaired("engine tick, 10,000 objects", "BM_EngineTickBesidePlainLoop/10000", 1.2);
    reporter.PrintPaired("engine tick, 100,000 objects", "BM_EngineTickBesidePlainLoop/100000", 1.2);
    benchmark::Shutdown();
    return 0;
}
