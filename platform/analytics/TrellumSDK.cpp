/*
 * Builds milestone names and passes them all through TrackEvent, which upper-cases the name, hands
 * it to the native tracker, logs it, shows it to the optional trace and keeps it in a bounded
 * list.
 */
#include "platform/analytics/TrellumSDK.h"

#include "core/Outlog.h"
#include "platform/NativeMgr.h"

namespace {
// Keeps a name of several words in one piece: "Iron Duke" becomes "Iron_Duke", and TrackEvent
// later makes it "IRON_DUKE".
std::string Blanks(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}
}  // namespace

std::string TrellumSDK::Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Qualities 3 and -3 both give "RARE", while 9 and -9 lie past the nine words and give
// CHEST_OTHER.
const char* TrellumSDK::ChestWord(int quality) {
    // The lowest int has no absolute value of its own: compare without negating.
    if (quality <= -static_cast<int>(CHEST_NAMES.size()) || quality >= static_cast<int>(CHEST_NAMES.size()))
        return CHEST_OTHER;
    return CHEST_NAMES[static_cast<size_t>(quality < 0 ? -quality : quality)];
}

void TrellumSDK::TrackEvent(const std::string& eventName) {
    const std::string name = Upper(eventName);
    NativeMgr::Instance().TrellumTrack(name);
    Outlog::Debug("[TrellomSDK][" + name + "]");
    if (trace) trace(name);
    // The oldest name goes before the new one is added, so the list never grows beyond 1000.
    if (events.size() >= 1000) events.erase(events.begin());
    events.push_back(name);
}

void TrellumSDK::TrackDailyQuest(int points) {
    TrackEvent("DAILY_QUEST_POINTS_" + std::to_string(points) + "_REACHED");
}
void TrellumSDK::TrackAchievement(const std::string& name) { TrackEvent("ACHIEVEMENT_" + name + "_REWARD_CLAIMED"); }
void TrellumSDK::TrackLoginReward(long long day) {
    TrackEvent("CUMULATIVE_LOGIN_REWARD_DAY_" + std::to_string(day) + "_CLAIMED");
}
void TrellumSDK::TrackShipUpgrade(const std::string& type, const std::string& ship, const std::string& part) {
    TrackEvent(Blanks(type) + "_" + Blanks(ship) + "_" + Blanks(part) + "_UPGRADE");
}
void TrellumSDK::TrackShipBuild(const std::string& type, const std::string& ship) {
    TrackEvent(Blanks(type) + "_" + Blanks(ship) + "_BUILD");
}
void TrellumSDK::TrackDiamondSpent(int diamonds) { TrackEvent("DIAMONDS_" + std::to_string(diamonds) + "_SPENT"); }
void TrellumSDK::TrackCheckOpen(int quality) { TrackEvent(std::string("CHEST_") + ChestWord(quality) + "_OPEN"); }
void TrellumSDK::TrackCharcterLevel(int level) { TrackEvent("CHARACTER_LEVEL_" + std::to_string(level)); }
