#pragma once
// Diagnostic event reporter. This platform has no crash or event reporting
// service: the operations the game calls (Init, LoginTrack, Start, PayTrack,
// InitAdjust) are empty, and AddEvent only keeps the newest events. Beside them sit the analytics service's
// missions (payment, spending, battle, tutorial, ship use), which nothing in
// the game starts; they report only when the analytics service is on.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class BugReport {
public:
    static BugReport& Instance();

    static void Init() {}
    static void InitAdjust() {}
    static void LoginTrack() {}
    static void Start(const std::string& account, int level, const std::string& accountType) {
        (void)account;
        (void)level;
        (void)accountType;
    }
    static void PayTrack(double amount, const std::string& currency) {
        (void)amount;
        (void)currency;
    }
    // No service to send it to: the newest events stay in memory (100), for a look while debugging.
    static void AddEvent(const std::string& name, const std::string& content);
    static inline std::vector<std::pair<std::string, std::string>> events;

    // What the missions read of the logged-in player; the game fills it.
    struct PlayerFacts {
        std::string id;
        int arena = 0;
        int level = 0;
    };
    static inline std::function<PlayerFacts()> player;

    // The lobby's purchase reply as the spending mission reads it.
    struct GemReply {
        bool hasPackContent = false;
        std::string productId;
        std::string price;  // decimal text; unreadable counts as 0
        int gem = 0;        // the pack's gems
    };

    static void Pay();
    static void EndPay(bool success, const std::string& cause);
    static void StartBattleMission(int arena, const std::string& shipName);
    static void BattleFailed();
    static void BattleCompleted();
    static void AddGem(const GemReply& reply);
    static void RewardGem(double amount, int reason);
    static void Purchase(int item, int count, double price);
    static void End();

    const std::string dName = "付费等级";
    const std::string payName = "消费等级";
    const std::string batName = "战斗等级";
    const std::string guideName = "新手引导";
    const std::string l_lev = "使用战舰";
    const std::array<std::string, 9> gemFromName = {"更名消耗钻石", "从宝箱中抽取", "钻石兑换金币",
                                                    "购买模块",     "加速开宝箱",   "购买宝箱",
                                                    "升级战舰",     "成就奖励",     "购买修理"};
    int curArena = 0;
    std::string shipName;

    // Back to a new process (tests).
    static void ResetForTests();

private:
    BugReport() = default;
    // The battle mission is the ranked one once the player is past the first arena or level 2.
    bool RankedBattle() const;
    static const std::string* GemFromName(int index);
};
