// A 16-ship battle frame with the whole battle view beside the world step
// alone, in the same run: one lockstep step (own ship and remote step, ten a
// second) followed by the view's three rendered frames of that tenth of a
// second (poses blended, turrets turned, lock and aim, shells in flight, the
// camera and the labels), with every ship firing a salvo every second.
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"
#include "bench/ViewBattle.h"

namespace {

using namespace view_battle;

constexpr int kFrames = 600;

void BM_WorldStep16(benchmark::State& state) { RunWorldSteps(state, kFrames); }
void BM_ViewFrame16(benchmark::State& state) { RunViewFrames(state, kFrames, "world step + 3 view frames, 16 ships"); }

BENCHMARK(BM_WorldStep16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewFrame16)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::Run(argc, argv, 9, [](const bench_ratio::Reporter& reporter) {
        // The view adds at most the world's own cost: the whole frame within 2x of the step.
        reporter.PrintRatio("battle frame with the view, over the world step", "BM_ViewFrame16", "BM_WorldStep16", 2.0);
    });
}
