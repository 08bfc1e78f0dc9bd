// One frame of a recycled scroll list scrolled through 1,000 and through
// 100,000 items: the content moves, the records in view are found, boxes
// leave the records that left the view and go to those that entered it. The
// cost per frame must not grow with the number of items; beside it, the same
// frame over plain arrays of item edges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/All.h"
#include "engine/Testing.h"
#include "ui/NYScrollDragPanel.h"
#include "widgets/All.h"

namespace {

struct Row : engine::Component {};
using Record = CommonNYScrollBase<Row, int>;

class Feed : public NYScrollDragPanel<std::shared_ptr<Record>, int> {
public:
    std::vector<Row*> pool;
    std::size_t first = 0, last = 0;  // records holding boxes

    std::shared_ptr<Record> GenerateBox(const int& h) override {
        auto r = std::make_shared<Record>(h, engine::Vector3{0, -static_cast<float>(h) / 2 - finalLength() - offset, 0}, h);
        _curLength += h + 2 * offset;
        return r;
    }
    // Boxes follow the window: released by records that left it, taken by those that entered.
    void Recycle() {
        auto [up, bottom] = Window();
        auto [f, l] = VisibleRange(_boxes, up, bottom, {first, last});
        for (std::size_t i = first; i < last; ++i)
            if (i < f || i >= l) {
                if (Row* b = _boxes[i]->baseBox.get()) pool.push_back(b);
                _boxes[i]->baseBox.reset();
            }
        for (std::size_t i = f; i < l; ++i)
            if (!_boxes[i]->baseBox) {
                Row* b = pool.back();
                pool.pop_back();
                _boxes[i]->baseBox = b;
                b->transform().SetLocalPosition(_boxes[i]->position);
            }
        first = f;
        last = l;
    }
};

struct List {
    engine::testkit::ScopedEngine eng;
    Feed* feed = nullptr;
    float y = 0, step = 37;
    explicit List(int n) {
        auto* panelGo = engine::GameObject::Create("Clip");
        auto* panel = panelGo->AddComponent<widgets::Panel>();
        panel->clipping = widgets::Clipping::SoftClip;
        panel->baseClipRegion = {0, 0, 600, 800};
        auto* content = engine::GameObject::Create("Content", &panelGo->transform());
        feed = content->AddComponent<Feed>();
        feed->clipPanel = panel;
        std::vector<int> heights(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) heights[static_cast<std::size_t>(i)] = 60 + (i % 5) * 10;
        feed->Add(heights);
        for (int i = 0; i < 40; ++i)
            feed->pool.push_back(engine::GameObject::Create("Row", &content->transform())->AddComponent<Row>());
        y = feed->TopBound();
    }
    // Scrolls down through the whole list and back, one step per frame.
    void Frame() {
        y += step;
        if (y > feed->BottomBound() || y < feed->TopBound()) step = -step;
        feed->transform().SetLocalPosition({0, y, 0});
        feed->Recycle();
    }
};

std::unique_ptr<List> list;
List& L(int n) {
    if (!list || static_cast<int>(list->feed->boxes().size()) != n) {
        list.reset();
        list = std::make_unique<List>(n);
    }
    return *list;
}

void BM_RecycledListFrame(benchmark::State& state) {
    List& l = L(static_cast<int>(state.range(0)));
    for (auto _ : state) l.Frame();
}

// The same window search and hand-over on plain arrays of edges.
void BM_PlainEdgesFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> minp, maxp;
    float len = 0;
    for (int i = 0; i < n; ++i) {
        const float h = static_cast<float>(60 + (i % 5) * 10);
        minp.push_back(len + 10);
        maxp.push_back(len + 10 + h);
        len += h + 20;
    }
    std::vector<int> owner(static_cast<std::size_t>(n), -1), pool(40);
    for (int i = 0; i < 40; ++i) pool[static_cast<std::size_t>(i)] = i;
    std::size_t first = 0, last = 0;
    float up = 0, step = 37;
    for (auto _ : state) {
        up += step;
        if (up > len - 800 || up < 0) step = -step;
        // The same walk from the last frame's range, over the plain arrays.
        std::size_t f = first, l;
        while (f > 0 && maxp[f - 1] >= up) --f;
        while (f < maxp.size() && maxp[f] < up) ++f;
        l = std::max(last, f);
        while (l > f && minp[l - 1] > up + 800) --l;
        while (l < minp.size() && minp[l] <= up + 800) ++l;
        for (std::size_t i = first; i < last; ++i)
            if ((i < f || i >= l) && owner[i] >= 0) {
                pool.push_back(owner[i]);
                owner[i] = -1;
            }
        for (std::size_t i = f; i < l; ++i)
            if (owner[i] < 0) {
                owner[i] = pool.back();
                pool.pop_back();
            }
        first = f;
        last = l;
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RecycledListFrame)->Arg(1000)->Arg(100000)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainEdgesFrame)->Arg(1000)->Arg(100000)->Repetitions(9)->ReportAggregatesOnly(true);

class Medians : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> median;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Medians rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    list.reset();
    const double small = rep.median["BM_RecycledListFrame/1000"], big = rep.median["BM_RecycledListFrame/100000"];
    if (small > 0) std::printf("recycled list frame, 100,000 items / 1,000 items: %.2fx (aim: within 1.2x)\n", big / small);
    const double plain = rep.median["BM_PlainEdgesFrame/100000"];
    if (plain > 0) std::printf("recycled list frame / plain edge arrays, 100,000 items: %.2fx\n", big / plain);
    benchmark::Shutdown();
    return 0;
}
