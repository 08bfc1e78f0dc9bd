/*
 * Turns payments, spending and battles into "analytics" records for the host's service, grouped as
 * missions that begin and then complete or fail. The public methods build a mission's name from a
 * fixed prefix plus an arena, level or ship, and pass it through Begin, Completed or Failed to
 * Analytics, the one place that records. Player facts are read afresh on each call, while a
 * battle's arena and ship stay in the singleton, so StartBattleMission has to run before
 * BattleFailed or BattleCompleted.
 */
#include "platform/BugReport.h"

#include <charconv>
#include <random>
#include <utility>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "platform/AnalyticsReport.h"
#include "platform/host/HostServices.h"

namespace {
// Without a provider the facts are an empty id, arena 0 and level 0, so callers need no check of
// their own.
BugReport::PlayerFacts Facts() { return BugReport::player ? BugReport::player() : BugReport::PlayerFacts{}; }

// A fault of the analytics service never reaches the game.
void Analytics(std::string op, std::vector<std::string> args) {
    if (GameConfig::REPORT_ID.empty()) return;
    try {
        HostServices::Current().Record({"analytics", std::move(op), std::move(args), {}});
    } catch (const std::exception& e) {
        Outlog::Error(std::string("analytics mission failed: ") + e.what());
    }
}
void Begin(const std::string& mission) { Analytics("missionBegin", {mission}); }
void Completed(const std::string& mission) { Analytics("missionCompleted", {mission}); }
void Failed(const std::string& mission, const std::string& cause) { Analytics("missionFailed", {mission, cause}); }

// The whole text must be a number: "12.5" gives 12.5, while "12.5x", " 6" and empty text give 0,
// because parsing has to succeed and stop exactly at the end.
double PriceOf(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, v);
    return r.ec == std::errc() && r.ptr == end ? v : 0;
}
}  // namespace

void BugReport::AddEvent(const std::string& name, const std::string& content) {
    // Dropping the oldest before appending keeps the list at 100 at most.
    if (events.size() >= 100) events.erase(events.begin());
    events.emplace_back(name, content);
}

BugReport& BugReport::Instance() {
    static BugReport report;
    return report;
}

void BugReport::ResetForTests() {
    Instance().curArena = 0;
    Instance().shipName.clear();
}

// Takes 0 to 8; any other index is logged and gives null, which callers must check. The pointer
// leads into the singleton's constant table, so it stays good after the call.
const std::string* BugReport::GemFromName(int index) {
    const auto& names = Instance().gemFromName;
    if (index < 0 || index >= static_cast<int>(names.size())) {
        Outlog::Warn("analytics: no reward or item name at " + std::to_string(index));
        return nullptr;
    }
    return &names[static_cast<size_t>(index)];
}

bool BugReport::RankedBattle() const {
    const PlayerFacts f = Facts();
    return f.arena != 0 || f.level > 2;
}

void BugReport::Pay() { Begin(Instance().dName + std::to_string(Facts().arena)); }

void BugReport::EndPay(bool success, const std::string& cause) {
    const std::string mission = Instance().dName + std::to_string(Facts().arena);
    if (success) Completed(mission);
    else Failed(mission, cause);
}

void BugReport::StartBattleMission(int arena, const std::string& ship) {
    BugReport& r = Instance();
    // Stored before the names below are built, since those names and BattleFailed's read them
    // back. The branch itself goes by the player's facts, not by this arena: with arena 0, level 2
    // takes the tutorial and level 3 the ranked missions.
    r.curArena = arena;
    r.shipName = ship;
    if (r.RankedBattle()) {
        Begin(r.batName + std::to_string(r.curArena));
        Begin(r.l_lev + "_" + r.shipName);
    } else {
        Begin(r.guideName + std::to_string(Facts().level));
    }
}

void BugReport::BattleFailed() {
    const BugReport& r = Instance();
    if (r.RankedBattle()) {
        Failed(r.batName + std::to_string(r.curArena), "");
        Failed(r.l_lev + "_" + r.shipName, "");
    } else {
        Failed(r.guideName + std::to_string(Facts().level), "");
    }
}

void BugReport::BattleCompleted() {
    const BugReport& r = Instance();
    if (r.RankedBattle()) Completed(r.batName + std::to_string(r.curArena));
    else Completed(r.guideName + std::to_string(Facts().level));
}

void BugReport::AddGem(const GemReply& reply) {
    if (!reply.hasPackContent) return;
    const PlayerFacts f = Facts();
    const std::string mission = Instance().payName + std::to_string(f.arena);
    Begin(mission);
    static std::mt19937 random{std::random_device{}()};
    const int tail = std::uniform_int_distribution<int>(1, 99)(random);
    // The random tail of 1 to 99 helps to keep apart two orders of one player that fall on the
    // same time value.
    const std::string orderId = f.id + std::to_string(GameTime::getTime()) + "-" + std::to_string(tail);
    Analytics("chargeRequest", {orderId, reply.productId, AnalyticsReport::NumberText(PriceOf(reply.price)), "CNY",
                                std::to_string(reply.gem), GameConfig::GetChannelName()});
    Analytics("chargeSuccess", {orderId});
    Completed(mission);
}

void BugReport::RewardGem(double amount, int reason) {
    if (const std::string* name = GemFromName(reason)) Analytics("reward", {AnalyticsReport::NumberText(amount), *name});
}

void BugReport::Purchase(int item, int count, double price) {
    const std::string* name = GemFromName(item);
    // Checked before Begin, so an unknown item leaves no mission open.
    if (!name) return;
    const std::string mission = Instance().payName + std::to_string(Facts().arena);
    Begin(mission);
    Analytics("purchase", {*name, std::to_string(count), AnalyticsReport::NumberText(price)});
    Completed(mission);
}

void BugReport::End() { Analytics("stop", {}); }
