// The rank list holding 100,000 entries beside one holding 1,000: each frame
// a further page of 20 players arrives (its entry texts parsed and appended,
// the rows laid out and filled again) and the list scrolls one step (the rows
// that came into view filled). The cost must not grow with the entries held
// (aim: within 1.2x). Beside it, the raw work on the same bytes and the same
// row objects: nlohmann's parse of the 20 texts into plain entries and the
// same labels and sprites of the 15 rows set through held pointers. Every
// heap block is counted: allocations per frame, and the heap the entries hold.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchRatio.h"
#include "bench/CountingHeap.h"
#include "core/ResourceLoader.h"
#include "engine/Registry.h"
#include "engine/Testing.h"
#include "session/HttpConnection.h"
#include "session/PlayerSession.h"
#include "lobby/shop/RankModule.h"
#include "ui/ShellRegister.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace {

constexpr int kPage = 20;
constexpr float kRow = 110;
constexpr int kAround = 500;  // the entry the list is scrolled to, in both lists

std::string EntryText(int i) {
    return nlohmann::json{{"id", "rank-" + std::to_string(i)}, {"name", "Captain " + std::to_string(i)},
                          {"region", i % 2 ? "DE" : "US"}, {"clan", i % 3 ? "c-1" : ""},
                          {"clanName", i % 3 ? "Tide" : ""}, {"arena", i % 10}, {"score", 100000 - i},
                          {"lastRank", i % 4 ? i + 1 : -1}}
        .dump();
}

std::shared_ptr<TopPlayers> MakePage(int from, int n) {
    auto r = std::make_shared<TopPlayers>();
    r->success = true;
    r->area = RankModule::RANK_LOCAL;
    r->pageSize = kPage;
    r->listVersion = "v1";
    r->rank = 3;
    r->lastRank = 5;
    for (int i = from; i < from + n; ++i) r->players.push_back(EntryText(i));
    return r;
}

// The module on its template, as the hall opens it, with its first page of n entries in.
struct RankBench {
    engine::testkit::ScopedEngine eng;
    engine::Ref<RankModule> ranks;
    engine::Ref<widgets::ScrollView> view;
    std::shared_ptr<TopPlayers> page = MakePage(1'000'000, kPage);
    int held = 0;
    float step = 37;
    float moved = 0;
    int64_t entryHeap = 0;

    explicit RankBench(int n) : held(n) {
        engine::ComponentRegistry& reg = engine::ComponentRegistry::Instance();
        if (!reg.Has("RankModule")) {
            RegisterShellComponents(reg);
            RegisterRankModule(reg);
        }
        auto me = std::make_shared<Player>();
        me->id = "bench";
        me->name = "Bench";
        PlayerSession::SetProfile(me);
        // A server that never answers: the module's own first request stays on its way.
        HttpConnection::transport = [](const std::string&, const nlohmann::json&, HttpConnection::Reply) {};
        engine::GameObject* go = ResourceLoader::CreateAndInitObject(RankModule::TEMPLATE, nullptr);
        ranks = go ? go->GetComponent<RankModule>() : nullptr;
        if (!ranks) return;
        ranks->Show(nullptr, RankModule::MENU_PLAYERS);
        auto first = MakePage(0, n);
        // Every block the entries hold: the page's own text stays live across the window
        // (it was made before it) and goes after.
        const int64_t before = heap::live.load();
        ranks->OnFirstPage(first);
        entryHeap = heap::live.load() - before;
        first.reset();
        view = ranks->wrapRank->GetComponentInParent<widgets::ScrollView>();
        if (view) view->MoveRelative({0, kAround * kRow, 0});
        ranks->wrapRank->LateUpdate();
    }
    ~RankBench() {
        if (ranks) engine::DestroyImmediate(&ranks->gameObject());
        HttpConnection::transport = nullptr;
        PlayerSession::SetProfile(nullptr);
    }
    void Frame() {
        page->pageIdx = ranks->pageIndex;
        ranks->OnNextPage(page);
        moved += step;
        if (moved > 10 * kRow || moved < -10 * kRow) step = -step;
        view->MoveRelative({0, step, 0});
        ranks->wrapRank->LateUpdate();
    }
    // Back to the entries held before the frame.
    void Trim() {
        ranks->rankPlayers.resize(static_cast<size_t>(held));
        ranks->pageIndex = 1;
        ranks->wrapRank->SetLength(held);
    }
};

void RunRankFrames(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RankBench b(n);
    if (!b.ranks || !b.view || b.ranks->Entries() != n) {
        state.SkipWithError("the rank module did not build");
        return;
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t a = heap::allocations.load(std::memory_order_relaxed);
        b.Frame();
        allocations += heap::allocations.load(std::memory_order_relaxed) - a;
        state.PauseTiming();
        b.Trim();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["entries_heap_MB"] = heap::MB(b.entryHeap);
    state.counters["rows"] = b.ranks->wrapRank->transform().childCount();
}

void BM_RankFrame(benchmark::State& state) { RunRankFrames(state); }

// The entry fields a row shows, read by hand.
struct RawEntry {
    std::string id, name, region, clan, clanName;
    int arena = 0, score = 0, lastRank = 0;
};

// The row's widgets, found once.
struct RawRow {
    widgets::Sprite *bg = nullptr, *region = nullptr, *arena = nullptr, *ud = nullptr;
    widgets::Label *rank = nullptr, *name = nullptr, *clan = nullptr, *score = nullptr, *udLabel = nullptr;
};

// The same bytes parsed and the same 15 rows written, without the module.
void BM_RawPageAndRows(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RankBench b(1000);  // only its row objects are used
    if (!b.ranks || !b.view) {
        state.SkipWithError("the rank module did not build");
        return;
    }
    auto read = [](const std::string& text, RawEntry& e) {
        const auto j = nlohmann::ordered_json::parse(text);
        e.id = j["id"].get<std::string>();
        e.name = j["name"].get<std::string>();
        e.region = j["region"].get<std::string>();
        e.clan = j["clan"].get<std::string>();
        e.clanName = j["clanName"].get<std::string>();
        e.arena = j["arena"].get<int>();
        e.score = j["score"].get<int>();
        e.lastRank = j["lastRank"].get<int>();
    };
    std::deque<RawEntry> entries(static_cast<size_t>(n));
    for (int i = kAround; i < kAround + 20; ++i) read(EntryText(i), entries[static_cast<size_t>(i)]);
    std::vector<RawRow> rows;
    engine::Transform& list = b.ranks->wrapRank->transform();
    auto sprite = [](engine::Transform* t, const char* p) {
        engine::Transform* c = t->Find(p);
        return c ? c->gameObject().GetComponent<widgets::Sprite>() : nullptr;
    };
    auto label = [](engine::Transform* t, const char* p) {
        engine::Transform* c = t->Find(p);
        return c ? c->gameObject().GetComponent<widgets::Label>() : nullptr;
    };
    for (int r = 0; r < list.childCount(); ++r) {
        engine::Transform* cell = list.GetChild(r)->Find("SpriteBg");
        rows.push_back({cell->gameObject().GetComponent<widgets::Sprite>(), sprite(cell, "SpriteRegion"),
                        sprite(cell, "ArenaIcon"), sprite(cell, "SpriteUD"), label(cell, "LabelRank"),
                        label(cell, "ItemNC/LabelName"), label(cell, "ItemNC/LabelClan"),
                        label(cell, "SpriteTrophies/LabelNum"), label(cell, "SpriteUD/LabelUD")});
    }
    int64_t allocations = 0;
    int first = kAround;
    for (auto _ : state) {
        const int64_t a = heap::allocations.load(std::memory_order_relaxed);
        for (const std::string& text : b.page->players) read(text, entries.emplace_back());
        first = first == kAround ? kAround + 1 : kAround;
        for (size_t r = 0; r < rows.size(); ++r) {
            const int i = first + static_cast<int>(r);
            const RawEntry& e = entries[static_cast<size_t>(i)];
            RawRow& row = rows[r];
            row.bg->spriteName = e.id == "bench" ? "Memboxself" : "Membox";
            row.region->spriteName = e.region;
            row.arena->spriteName = "top_arena_" + std::to_string(e.arena);
            row.ud->spriteName = e.lastRank == -1 || e.lastRank == i ? "LeagueDraw" : e.lastRank > i ? "LeagueUp" : "LeagueDown";
            row.rank->SetTextRaw(std::to_string(i + 1));
            row.name->SetTextRaw(e.name);
            row.clan->SetTextRaw(e.clanName);
            row.score->SetTextRaw(std::to_string(e.score));
            row.udLabel->SetTextRaw(e.lastRank == -1 ? "" : std::to_string(e.lastRank - i));
        }
        allocations += heap::allocations.load(std::memory_order_relaxed) - a;
        state.PauseTiming();
        entries.resize(static_cast<size_t>(n));
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_RankFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawPageAndRows)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::Run(argc, argv, 9, [](const bench_ratio::Reporter& r) {
        r.PrintRatio("rank list frame (a page of 20 appended, 15 rows filled, one scroll step), 100,000 entries "
                     "over 1,000",
                     "BM_RankFrame/100000", "BM_RankFrame/1000", 1.2);
        r.PrintRatio("the same frame at 100,000 entries over the raw parse and row writes", "BM_RankFrame/100000",
                     "BM_RawPageAndRows/100000", 0);
        std::printf("allocations per frame: %.0f (list) beside %.0f (raw); heap of the entries: %.1f MB for 1,000, "
                    "%.1f MB for 100,000\n",
                    r.MedianCounter("BM_RankFrame/100000", "allocs_per_frame"),
                    r.MedianCounter("BM_RawPageAndRows/100000", "allocs_per_frame"),
                    r.MedianCounter("BM_RankFrame/1000", "entries_heap_MB"),
                    r.MedianCounter("BM_RankFrame/100000", "entries_heap_MB"));
    });
}
