// One frame of a recycled scroll list scrolled through 1,000 and through
// 100,000 items: the content moves, the records in view are found, boxes
// leave the records that left the view and go to those that entered it. The
// cost per frame must not grow with the number of items; beside it, the same
// frame over plain arrays of item edges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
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

// One list in the bench's engine: its clip panel, content and 40 rows.
struct List {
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

// The same window search and hand-over on plain arrays of edges.
struct PlainEdges {
    std::vector<float> minp, maxp;
    std::vector<int> owner, pool;
    std::size_t first = 0, last = 0;
    float len = 0, up = 0, step = 37;
    explicit PlainEdges(int n) {
        for (int i = 0; i < n; ++i) {
            const float h = static_cast<float>(60 + (i % 5) * 10);
            minp.push_back(len + 10);
            maxp.push_back(len + 10 + h);
            len += h + 20;
        }
        owner.assign(static_cast<std::size_t>(n), -1);
        for (int i = 0; i < 40; ++i) pool.push_back(i);
    }
    void Frame() {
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
};

// Both lists and the plain arrays, made once in one engine.
struct Lists {
    engine::testkit::ScopedEngine eng;
    List small{1000};
    List big{100000};
    PlainEdges plain{100000};
};

std::unique_ptr<Lists> lists;
Lists& TheLists() {
    if (!lists) lists = std::make_unique<Lists>();
    return *lists;
}

// A frame takes tens of nanoseconds: each side is timed over a batch of frames.
constexpr int kBatch = 256;
constexpr int kWarmup = 8;  // batches of each side before the figures

template <class A, class B>
void Frames(benchmark::State& state, A& ours, B& raw) {
    bench_ratio::Alternate(
        state, [&] { for (int i = 0; i < kBatch; ++i) ours.Frame(); },
        [&] { for (int i = 0; i < kBatch; ++i) raw.Frame(); }, kWarmup);
}

// The frame at 100,000 items beside the frame at 1,000, call by call.
void BM_BigListBesideSmall(benchmark::State& state) {
    Lists& l = TheLists();
    Frames(state, l.big, l.small);
}

// The frame at 100,000 items beside the plain arrays of as many edges.
void BM_BigListBesidePlainEdges(benchmark::State& state) {
    Lists& l = TheLists();
    Frames(state, l.big, l.plain);
}

BENCHMARK(BM_BigListBesideSmall);
BENCHMARK(BM_BigListBesidePlainEdges);

}  // namespace

int main(int argc, char** argv) {
    const int status = bench_ratio::Run(argc, argv, 9, [](const bench_ratio::Reporter& reporter) {
        constexpr double perFrame = 1.0 / kBatch;
        reporter.PrintPaired("recycled list frame, 100,000 items over 1,000", "BM_BigListBesideSmall", 1.2, perFrame,
                             "ns/frame");
        reporter.PrintPaired("recycled list frame over plain edge arrays, 100,000 items", "BM_BigListBesidePlainEdges",
                             0, perFrame, "ns/frame");
    });
    lists.reset();
    return status;
}
