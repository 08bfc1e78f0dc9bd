// Hit testing a touch over a UI root of 10,000 widgets with touch areas,
// beside a flat loop over the same rectangles (same containment and
// top-most choice). And what the event system pays once per frame to take
// the hit areas from the widgets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/All.h"
#include "engine/Testing.h"
#include "widgets/All.h"

namespace {

constexpr int kWidgets = 10000;

struct Scene {
    engine::testkit::ScopedEngine eng;
    std::vector<widgets::Box> boxes;
    std::vector<int> depths;
    std::vector<engine::Vector2> points;
    Scene() {
        auto* rootGo = engine::GameObject::Create("UI");
        auto* root = rootGo->AddComponent<widgets::Root>();
        root->scalingStyle = widgets::Scaling::Constrained;
        root->manualHeight = 720;
        auto* panelGo = engine::GameObject::Create("Panel", &rootGo->transform());
        panelGo->AddComponent<widgets::Panel>();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0, 1280), y(0, 720);
        std::uniform_int_distribution<int> size(10, 60), depth(0, 50);
        // A hundred rows of a hundred buttons, each with its own group.
        for (int r = 0; r < 100; ++r) {
            auto* row = engine::GameObject::Create("Row", &panelGo->transform());
            for (int c = 0; c < kWidgets / 100; ++c) {
                auto* go = engine::GameObject::Create("B", &row->transform());
                go->transform().SetPosition(widgets::EventSystem::ScreenToWorld({x(rng), y(rng)}));
                auto* s = go->AddComponent<widgets::Sprite>();
                s->width = size(rng);
                s->height = size(rng);
                s->depth = depth(rng);
                widgets::AddCollider(go);
            }
        }
        eng.engine().Tick(1.0 / 30);
        for (const auto& e : widgets::EventSystem::hitEntries()) {
            boxes.push_back(e.box);
            depths.push_back(e.depth);
        }
        for (int i = 0; i < 256; ++i) points.push_back({x(rng), y(rng)});
    }
};
std::unique_ptr<Scene> scene;
Scene& S() {
    if (!scene) scene = std::make_unique<Scene>();
    return *scene;
}

void BM_UiHitTest(benchmark::State& state) {
    Scene& s = S();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(widgets::EventSystem::Raycast(s.points[i++ & 255]));
    }
}

void BM_FlatRectLoop(benchmark::State& state) {
    Scene& s = S();
    std::size_t i = 0;
    for (auto _ : state) {
        const engine::Vector3 w = widgets::EventSystem::ScreenToWorld(s.points[i++ & 255]);
        const engine::Vector2 p{w.x, w.y};
        int best = -1;
        for (std::size_t k = 0; k < s.boxes.size(); ++k)
            if (s.boxes[k].Contains(p) && (best < 0 || s.depths[k] >= s.depths[static_cast<std::size_t>(best)]))
                best = static_cast<int>(k);
        benchmark::DoNotOptimize(best);
    }
}

void BM_HitAreasPerFrame(benchmark::State& state) {
    Scene& s = S();
    (void)s;
    for (auto _ : state) {
        widgets::EventSystem::Invalidate();
        benchmark::DoNotOptimize(widgets::EventSystem::hitEntries().size());
    }
}

BENCHMARK(BM_UiHitTest)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FlatRectLoop)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_HitAreasPerFrame)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Keeps the median of each benchmark's repetitions.
class Medians : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> median;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Medians rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    scene.reset();
    const double a = rep.median["BM_UiHitTest"], b = rep.median["BM_FlatRectLoop"];
    if (b > 0) std::printf("hit test over %d widgets / flat loop over the same rectangles: %.2fx (aim: within 1.5x)\n", kWidgets, a / b);
    benchmark::Shutdown();
    return 0;
}
