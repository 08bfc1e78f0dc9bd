/*
 * Drives matchmaking as a chain of callbacks: the join reply leads to the first poll, a waiting
 * answer schedules the next one, and a usable address is stored in GameConfig before the battle
 * starts. Each reply handler checks that its game is still the current one before acting. The game
 * must be owned by a shared_ptr, because the requests and the delay hold one to keep it alive.
 */
#include "lobby/match/MatchGame.h"

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "session/HttpConnection.h"
#include "session/LobbyEnd.h"
#include "session/OutsiderIO.h"

namespace {
// Weak, so being current does not keep a game alive; once it is gone, no game counts as current.
std::weak_ptr<MatchGame> currentChain;
}

MatchGame::MatchGame(std::string playerId, Result onResult, Failed onFailed)
    : playerId_(std::move(playerId)), matchCallback(std::move(onResult)), onFailed_(std::move(onFailed)) {}

// Both parts must hold: a game started at generation 4 stops being current at generation 5, even
// if no newer game replaced it.
bool MatchGame::Current() const {
    return currentChain.lock().get() == this && transport_ == HttpConnection::Instance().generation;
}

void MatchGame::MakeCurrent() {
    currentChain = shared_from_this();
    transport_ = HttpConnection::Instance().generation;
}

void MatchGame::StartMatch() {
    auto self = shared_from_this();
    MakeCurrent();
    OutsiderIO::JoinMatchMsg(
        [self](std::shared_ptr<JoinMatchRes> r) { self->JoinMatch(*r); }, playerId_,
        [self](const LobbyEnd& end) { self->Ended("joinMatch", end); });
}

void MatchGame::StartPolling() {
    MakeCurrent();
    Poll();
}

void MatchGame::Poll() {
    auto self = shared_from_this();
    OutsiderIO::PollingMatchMsg(
        [self](std::shared_ptr<PollingMatchRes> r) { self->PollingMatch(*r); }, playerId_,
        [self](const LobbyEnd& end) { self->Ended("pollingMatch", end); });
}

void MatchGame::JoinMatch(const JoinMatchRes& r) {
    if (!Current()) return;
    if (!r.success) {
        Fail({Failure::Kind::Refused, "joinMatch", "the lobby refused the match"});
        return;
    }
    if (r.serverUrl == MatchResult_End) {
        if (matchCallback) matchCallback(MatchResult_End, 0);
        return;
    }
    // "WAIT" or anything else: the first poll goes out at once.
    Poll();
}

void MatchGame::PollingMatch(const PollingMatchRes& r) {
    if (!Current()) return;
    if (!r.success) {
        Fail({Failure::Kind::Refused, "pollingMatch", "the lobby refused the match poll"});
        return;
    }
    if (r.serverUrl == MatchResult_End) {
        if (matchCallback) matchCallback(MatchResult_End, r.remain);
        return;
    }
    if (r.serverUrl == MatchResult_Wait) {
        if (matchCallback) matchCallback(MatchResult_Wait, r.remain);
        // The next poll is scheduled only after a reply, so polls of one chain never overlap.
        auto self = shared_from_this();
        FlowSeam::DelayInvoke([self] {
            if (self->Current()) self->Poll();
        }, POLL_INTERVAL);
        return;
    }
    // Parsed before the callback runs, so a malformed address goes to Fail and is never passed on
    // as a result.
    const BattleAddressResult address = ParseBattleAddress(r.serverUrl);
    if (!address) {
        Fail({Failure::Kind::BadAddress, "pollingMatch", address.error});
        return;
    }
    if (matchCallback) matchCallback(r.serverUrl, r.remain);
    GameConfig::SERVER = address.address->host;
    GameConfig::BAT_PORT = address.address->port;
    FlowSeam::ToBattle();
}

void MatchGame::Ended(const std::string& path, const LobbyEnd& end) {
    if (!Current()) return;
    Fail({Failure::Kind::NoReply, path, std::string(path) + " ended without reply (" + LobbyEndName(end.kind) + ")"});
}

void MatchGame::Fail(Failure f) {
    if (f.kind == Failure::Kind::BadAddress)
        Outlog::Error(f.path + " => " + f.text);
    else
        Outlog::Warn("match: " + f.text);
    // A failure action takes over completely: with one set, a bad address reaches it and not the
    // result callback.
    if (onFailed_) {
        onFailed_(f);
        return;
    }
    // No one to tell: a bad address ends the chain as "END", so the waiting
    // screen shows its dialog instead of waiting for a battle.
    if (f.kind == Failure::Kind::BadAddress && matchCallback) matchCallback(MatchResult_End, 0);
}
