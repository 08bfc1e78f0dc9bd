// A 16-ship battle frame with the whole battle view beside the world step
// alone, in the same run: one lockstep step (own ship and remote step, ten a
// second) followed by the view's three rendered frames of that tenth of a
// second (poses blended, turrets turned, lock and aim, shells in flight, the
// camera and the labels), with every ship firing a salvo every second. The
// two take turns, a whole battle each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/BenchRatio.h"
#include "bench/ViewBattle.h"

namespace {

using namespace view_battle;

constexpr int kFrames = 600;

// A whole battle of each, taking turns (bench_ratio::TakeTurns), each timed
// on its own clock without its making and ending: per frame, the step with
// its three view frames and the step alone.
void BM_ViewFrameBesideWorldStep(benchmark::State& state) {
    if (!Setup()) {
        state.SkipWithError("ship table missing");
        return;
    }
    using Clock = std::chrono::steady_clock;
    size_t shells = 0;
    const auto ns = bench_ratio::TakeTurns<2>(state, [&](std::size_t side) {
        const bool withView = side == 0;
        auto b = MakeBattle(withView, kFrames);
        const auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            WorldStep(*b);
            if (withView) ViewFrames(*b);
        }
        const auto t1 = Clock::now();
        if (withView) shells = std::max(shells, b->view->bullet.size());
        b.reset();
        return std::chrono::duration<double, std::nano>(t1 - t0).count();
    });
    state.counters["ours_ns"] = ns[0] / kFrames;
    state.counters["raw_ns"] = ns[1] / kFrames;
    state.counters["shells"] = static_cast<double>(shells);
    state.SetLabel("world step + 3 view frames beside the world step, 16 ships");
}

// An iteration is a pair of whole battles; their making is not timed.
BENCHMARK(BM_ViewFrameBesideWorldStep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::Run(argc, argv, 15, [](const bench_ratio::Reporter& reporter) {
        // The view adds at most the world's own cost: the whole frame within 2x of the step.
        reporter.PrintPaired("battle frame with the view, over the world step", "BM_ViewFrameBesideWorldStep", 2.0);
    });
}
