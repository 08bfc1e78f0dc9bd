// Hit testing a touch over a UI root of 10,000 widgets with touch areas,
// beside a flat loop over the same rectangles (same containment and
// top-most choice): one query inside a frame, and a whole frame with a touch
// (the engine's frame, the touch routed to the object under it, which first
// checks that the hit areas still hold) beside the same frame without the
// touch plus the flat loop. And what taking the hit areas costs when they do
// not hold (forced).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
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
    engine::GameObject* moving = nullptr;  // one button the moved frame shifts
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
                if (r == 50 && c == 50) moving = go;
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

// The flat loop's answer for one screen point.
int FlatTop(const Scene& s, engine::Vector2 screen) {
    const engine::Vector3 w = widgets::EventSystem::ScreenToWorld(screen);
    const engine::Vector2 p{w.x, w.y};
    int best = -1;
    for (std::size_t k = 0; k < s.boxes.size(); ++k)
        if (s.boxes[k].Contains(p) && (best < 0 || s.depths[k] >= s.depths[static_cast<std::size_t>(best)]))
            best = static_cast<int>(k);
    return best;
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
    for (auto _ : state) benchmark::DoNotOptimize(FlatTop(s, s.points[i++ & 255]));
}

// A frame in which a finger goes down or up: the event system routes it
// through a ray cast, the frame's first.
void BM_FrameWithTouch(benchmark::State& state) {
    Scene& s = S();
    const std::size_t before = widgets::EventSystem::hitAreaRebuilds();
    std::size_t i = 0;
    bool down = false;
    for (auto _ : state) {
        if (down) engine::Input::ReleaseTouch(1);
        else engine::Input::PressTouch(1, s.points[i++ & 255]);
        down = !down;
        s.eng.engine().Tick(1.0 / 30);
    }
    if (down) {
        engine::Input::ReleaseTouch(1);
        s.eng.engine().Tick(1.0 / 30);
    }
    state.counters["rebuilds"] = static_cast<double>(widgets::EventSystem::hitAreaRebuilds() - before);
}

// A frame with a touch in which one button moved first (a tween or a drag): the
// area that moved is taken again before the touch uses the areas.
void BM_FrameWithTouchAfterMove(benchmark::State& state) {
    Scene& s = S();
    const std::size_t before = widgets::EventSystem::hitAreaRebuilds();
    std::size_t i = 0;
    bool down = false;
    engine::Transform& moved = s.moving->transform();
    const engine::Vector3 home = moved.localPosition();
    for (auto _ : state) {
        moved.SetLocalPosition(home + engine::Vector3{static_cast<float>(i & 7), 0, 0});
        if (down) engine::Input::ReleaseTouch(1);
        else engine::Input::PressTouch(1, s.points[i & 255]);
        ++i;
        down = !down;
        s.eng.engine().Tick(1.0 / 30);
    }
    if (down) {
        engine::Input::ReleaseTouch(1);
        s.eng.engine().Tick(1.0 / 30);
    }
    moved.SetLocalPosition(home);
    state.counters["rebuilds"] = static_cast<double>(widgets::EventSystem::hitAreaRebuilds() - before);
}

// The same frame without a touch, and the flat loop for the point.
void BM_FrameFlatLoop(benchmark::State& state) {
    Scene& s = S();
    std::size_t i = 0;
    for (auto _ : state) {
        s.eng.engine().Tick(1.0 / 30);
        benchmark::DoNotOptimize(FlatTop(s, s.points[i++ & 255]));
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

BENCHMARK(BM_UiHitTest);
BENCHMARK(BM_FlatRectLoop);
BENCHMARK(BM_FrameWithTouch);
BENCHMARK(BM_FrameWithTouchAfterMove);
BENCHMARK(BM_FrameFlatLoop);
BENCHMARK(BM_HitAreasPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 9);
    bench_ratio::Reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    scene.reset();
    rep.PrintRatio("hit test over 10,000 widgets inside a frame / flat loop over the same rectangles", "BM_UiHitTest",
                   "BM_FlatRectLoop", 1.5);
    // The frame's first touch compares every touch area's fields with those it was taken from: a walk
    // over the areas' objects beside the query's walk over the kept rectangles.
    rep.PrintRatio("a frame with a touch over 10,000 widgets / the same frame without it plus the flat loop",
                   "BM_FrameWithTouch", "BM_FrameFlatLoop", 1.2);
    rep.PrintRatio("the same frame after one button under a touch area moved / the frame without it plus the flat loop",
                   "BM_FrameWithTouchAfterMove", "BM_FrameFlatLoop", 3.0);
    rep.PrintRatio("taking the hit areas again (when they no longer hold) / flat loop", "BM_HitAreasPerFrame",
                   "BM_FlatRectLoop", 0);
    benchmark::Shutdown();
    return 0;
}
