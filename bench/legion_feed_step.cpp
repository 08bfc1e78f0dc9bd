// One fixed step (0.1 s) of the legion feed view with 200 cards shown: the
// engine's frame with the view's refresh and every card's own step (its
// shared record read, nothing destroyed). The step parses nothing and no bare
// library does its work, so it is a figure of its own, without a ratio; the
// feed's load of a reply is set beside the bare parse in bench_legion_feed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchRatio.h"
#include "engine/All.h"
#include "engine/Testing.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ShellRegister.h"
#include "widgets/All.h"

namespace {

constexpr int CARDS = 200;

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int i = 1; i <= CARDS; ++i) {
        nlohmann::json m;
        if (i % 9 == 0)
            m = {{"msgType", 1}, {"idx", i}, {"id", "p" + std::to_string(i)}, {"name", "Joiner"}, {"ts", 1700000000}};
        else
            m = {{"msgType", 0}, {"idx", i}, {"id", "p" + std::to_string(i % 13)}, {"name", "Member " + std::to_string(i % 13)},
                 {"ts", 1700000000 + i}, {"msg", "a line of legion chat number " + std::to_string(i)}, {"job", i % 3}};
        texts.push_back(m.dump());
    }
    return texts;
}

const std::string& Reply() {
    static const std::string r =
        nlohmann::json{{"success", true}, {"ts", 1700000300}, {"idx", CARDS}, {"messages", Texts()}}.dump();
    return r;
}

// The feed view on its template under a UI root, filled with the 200 cards.
struct ShownFeed {
    engine::testkit::ScopedEngine eng;
    widgets::UIDriver ui{0.1};  // one frame is one fixed step of the feed
    std::shared_ptr<Player> me = std::make_shared<Player>();
    N_ChatPanelView* view = nullptr;

    ShownFeed() {
        widgets::RegisterWidgetComponents();
        widgets::EventSystem::Reset();
        auto* rootGo = engine::GameObject::Create("UI");
        auto* root = rootGo->AddComponent<widgets::Root>();
        root->manualHeight = 720;
        root->UpdateScale();
        auto* panelGo = engine::GameObject::Create("Panel", &rootGo->transform());
        panelGo->AddComponent<widgets::Panel>();
        RegisterShellComponents();
        RegisterLegionComponents(engine::ComponentRegistry::Instance());
        me->id = "bench";
        me->clan = "c1";
        PlayerSession::player = me;
        ChatMsgData::DestroyInstance();
        ChatMsgData& d = ChatMsgData::Instance();
        d.player = me;
        d.donatInit = d.teamBattleInit = true;
        auto t = engine::Resources::LoadTemplate("OutsiderPrefab/ChatPanelView");
        if (!t) return;
        view = t->Instantiate(&panelGo->transform())->GetComponent<N_ChatPanelView>();
        ui.Frames(1);
        view->InitView(nullptr);
        auto j = nlohmann::ordered_json::parse(Reply());
        d.ParseBatch(j["messages"].get<std::vector<std::string>>(), j["idx"].get<int>());
        while (!view->hasInit) view->Refresh();
        ui.Frames(2);
    }
    ~ShownFeed() {
        ChatMsgData::DestroyInstance();
        PlayerSession::player = nullptr;
        widgets::EventSystem::Reset();
    }
    int Cards() const { return view ? view->table->transform().childCount() - 1 : 0; }
};

void BM_FeedStep200(benchmark::State& state) {
    ShownFeed feed;
    if (feed.Cards() != CARDS) {
        state.SkipWithError("the feed did not show its 200 cards");
        return;
    }
    for (auto _ : state) {
        feed.view->Refresh();
        feed.ui.Frames(1);
        benchmark::DoNotOptimize(feed.view->hasInit);
    }
}
BENCHMARK(BM_FeedStep200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::Run(argc, argv, 5, [](const bench_ratio::Reporter& r) {
        if (r.Has("BM_FeedStep200"))
            std::printf("legion feed step with 200 cards shown: %.2f us (median of %zu repetitions; no ratio: "
                        "the step parses nothing)\n",
                        r.MedianNs("BM_FeedStep200") * 1e-3, r.Repetitions("BM_FeedStep200"));
    });
}
