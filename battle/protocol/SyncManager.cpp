/*
 * Turns ping round trips into pacing for two frame counters. SendPing stamps the clock and
 * RecvPong closes that measurement, feeds the network filter and, once the battle has started,
 * rebuilds the local and the remote plan. Each plan is a queue of step lengths that the getters
 * consume from the front until the next pong replaces it. The network filter sets how far the
 * local counter should lead, while the two buffer filters supply a tolerance before a counter is
 * slowed or sped up. Init has to run before the first ping, because until then the manager counts
 * as already waiting for a pong.
 */
#include "battle/protocol/SyncManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameTime.h"

void Smoother::Init(float a_, float b_, float c_) {
    a = a_;
    b = b_;
    c = c_;
    Reset();
}

void Smoother::Reset() {
    RTT = 0.0f;
    RTTS = 0.0f;
    RTTD = 0.0f;
    RTO = 0.0f;
}

// The order matters: the cap uses the RTO of earlier samples, and the deviation is measured
// against the RTTS just updated. With a = b = 0.125 and c = 2, a first sample of 100 gives RTTS
// 100, RTTD 50 and RTO 200. A following 500 is cut to 200, giving RTTS 112.5, RTTD about 54.7 and
// RTO about 221.9, so one spike moves the average little but widens the next cap.
void Smoother::Sample(float s) {
    if (RTO > 0.0f) s = std::min(s, RTO);
    RTT = s;
    RTTS = RTTS <= 0.0f ? s : a * s + (1.0f - a) * RTTS;
    RTTD = RTTD <= 0.0f ? s / 2.0f : (1.0f - b) * RTTD + b * std::fabs(RTTS - s);
    RTO = RTTS + c * RTTD;
}

std::string Smoother::ToString() const {
    return fmt::format("RTT:{}, RTTS:{}, RTTD:{}, RTO:{}", RTT, RTTS, RTTD, RTO);
}

namespace {
// The ping stamp of this device (monotonic milliseconds).
int64_t PingMillis() { return GameTime::GetServerPingTime(); }
}  // namespace

SyncManager::SyncManager() : _clock(PingMillis) {}

// An empty clock restores the device clock. Both readings of one ping must come from the same
// clock, so swap it only while no ping is pending. Init leaves the chosen clock in place.
void SyncManager::SetClock(Clock clock) { _clock = clock ? std::move(clock) : Clock(PingMillis); }

void SyncManager::Init(const std::string& addr, int port, const std::string& serverRegion) {
    _addr = addr;
    _port = port;
    _serverRegion = serverRegion;
    _lagFrames = 0;
    // Inverted extremes make the first sample set both the minimum and the maximum.
    _minPing = std::numeric_limits<int>::max();
    _maxPing = std::numeric_limits<int>::min();
    _curPing = 0;
    _avgPing = 0;
    _netSmoother.Init(0.125f, 0.125f, 2.0f);
    _localBufSmoother.Init(0.125f, 0.125f, 2.0f);
    _remoteBufSmoother.Init(0.125f, 0.125f, 2.0f);
    _slowLocalUpdateTimes = _quickLocalUpdateTimes = 0;
    _slowRemoteUpdateTimes = _quickRemoteUpdateTimes = 0;
    // -1 marks that no ping is pending, which lets SendPing through.
    _pingSendTime = -1;
    _localNeedQuickPlayFrames = _remoteNeedQuickPlayFrames = 0;
    _lastLocalFrames = _lastRemoteFrames = 10;
    _localDtQueue.clear();
    _remoteDtQueue.clear();
}

void SyncManager::SendPing(const std::function<void()>& sender) {
    // No time-out: a lost pong stops further pings until the next Init.
    if (IsSendPing()) return;
    _pingSendTime = _clock();
    if (sender) sender();
}

void SyncManager::AddSample(int sample) {
    _curPing = sample;
    _minPing = std::min(_minPing, sample);
    _maxPing = std::max(_maxPing, sample);
    // Integer average that drops the fraction: 100 followed by a sample of 180 gives 22.5 + 87.5 =
    // 110. Unlike the filter below, it takes the sample uncapped.
    _avgPing = _avgPing <= 0 ? sample : static_cast<int>(0.125 * sample + 0.875 * _avgPing);
    _netSmoother.Sample(static_cast<float>(sample));
}

void SyncManager::RecvPong(bool started, uint32_t serverFrame, uint32_t localFrame,
                           uint32_t remoteFrame, uint32_t remoteBufFrame) {
    // Only the first pong after a ping counts; a repeated one would otherwise be measured from the
    // -1 marker.
    if (!IsSendPing()) return;
    // Widened to 64 bits before subtracting, since unsigned frames would wrap when the remote
    // counter is ahead.
    _lagFrames = static_cast<int>(static_cast<int64_t>(localFrame) - remoteFrame);
    const int64_t elapsed = _clock() - _pingSendTime;
    const int64_t capped = std::min<int64_t>(elapsed, std::numeric_limits<int>::max());
    // The sample goes in before the planning below, because PlanLocal reads the fresh RTTS as its
    // lead.
    AddSample(capped > 0 ? static_cast<int>(capped) : 0);
    _pingSendTime = -1;
    if (!started) return;
    PlanLocal(serverFrame, localFrame);
    PlanRemote(serverFrame, remoteFrame, remoteBufFrame);
}

int SyncManager::GetRTTSFrame() const {
    // Rounded up to whole frames: an RTTS of 250 ms gives 3 frames. The lead stops at
    // MAX_PING_FRAME however slow the link is.
    const int frames = static_cast<int>(std::ceil(_netSmoother.RTTS / TICKS_PER_FRAME));
    return std::min(MAX_PING_FRAME, frames);
}

int SyncManager::GetRTOFrame() const {
    return std::min(20, static_cast<int>(std::ceil(_netSmoother.RTO / 100.0f)));
}

void SyncManager::PlanLocal(int64_t serverFrame, int64_t localFrame) {
    // The own ship is meant to run R frames ahead of the server.
    const int64_t e = serverFrame + GetRTTSFrame() - localFrame;
    int need = 0;
    // Behind the target, the whole gap is made up at once. With server 100, a lead of 3 and local
    // 98, e is 5 and the plan gets 15 steps. The zero sample records that there was no surplus.
    if (e >= 1) {
        need = static_cast<int>(std::min<int64_t>(e, std::numeric_limits<int>::max() / 2));
        _localBufSmoother.Sample(0.0f);
    } else {
        const float d = static_cast<float>(-e);
        // Too far ahead, only the part beyond the usual jitter is given back, with at most 2
        // frames tolerated. A surplus of 5 with RTTD 1.5 gives 3.5, cut to 3, so need is -3 and
        // the plan has 7 steps. The margin is read before this surplus enters the filter, so a
        // jump can't excuse itself.
        const float m = std::min(static_cast<float>(LOCAL_MAX_DELTA_FRAMES), _localBufSmoother.RTTD);
        const int64_t t = static_cast<int64_t>(d - m);
        need = t >= 1 ? static_cast<int>(-std::min<int64_t>(t, std::numeric_limits<int>::max() / 2)) : 0;
        _localBufSmoother.Sample(d);
    }
    _localNeedQuickPlayFrames = need;
    _lastLocalFrames = MakePlan(need, _localDtQueue, _slowLocalUpdateTimes, _quickLocalUpdateTimes);
}

void SyncManager::PlanRemote(int64_t serverFrame, int64_t remoteFrame, int64_t remoteBufFrame) {
    // How many frames the shared world trails the server.
    const int64_t g = serverFrame - remoteFrame - 1;
    int64_t need = 0;
    if (g < 0) {
        need = g;
        _remoteBufSmoother.Sample(0.0f);
    } else {
        // With server 100 and remote 95 the gap is 4; an RTTD of 1.5 leaves 2 frames to catch up.
        // If the received batches reach only frame 96, the plan takes 1.
        const float m = std::min(static_cast<float>(REMOTE_MAX_DELTA_FRAMES), _remoteBufSmoother.RTTD);
        const int64_t t = static_cast<int64_t>(static_cast<float>(g) - m);
        // Never plan past the newest batch already received.
        need = t >= 1 ? std::min(t, remoteBufFrame - remoteFrame) : 0;
        _remoteBufSmoother.Sample(static_cast<float>(g));
    }
    // Keeps the narrowing to int below within range for extreme frame numbers.
    need = std::clamp<int64_t>(need, -1000000, 1000000);
    _remoteNeedQuickPlayFrames = static_cast<int>(need);
    _lastRemoteFrames = MakePlan(_remoteNeedQuickPlayFrames, _remoteDtQueue, _slowRemoteUpdateTimes,
                                 _quickRemoteUpdateTimes);
}

int SyncManager::MakePlan(int need, std::deque<float>& queue, int& slow, int& quick) {
    const int n = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(need) + FRAMES_PER_SEC, 1, 50));
    // Milliseconds are divided first: 15 steps of 0.066 s, not 0.0667.
    const float dt = static_cast<float>(1000 / n) / 1000.0f;
    // Replaces whatever remains of the previous plan, so unused steps don't pile up. A need of -20
    // is clamped to one step of 1 s, a need of 60 to 50 steps of 0.02 s.
    queue.assign(static_cast<size_t>(n), dt);
    if (n > FRAMES_PER_SEC) quick += n - FRAMES_PER_SEC;
    else if (n < FRAMES_PER_SEC) slow += FRAMES_PER_SEC - n;
    return n;
}

float SyncManager::TakeNext(std::deque<float>& plan) {
    // An exhausted plan falls back to the normal 0.1 s step, so the battle keeps running when a
    // pong is late.
    float dt = SECS_PER_FRAME;
    if (!plan.empty()) {
        dt = plan.front();
        plan.pop_front();
    }
    return dt;
}

std::deque<float> SyncManager::TakeOne(std::deque<float>& plan) { return std::deque<float>{TakeNext(plan)}; }

// Takes from the same queue as NextLocalDt, so each step must be fetched through only one of the
// two.
std::deque<float> SyncManager::GetLocalUpdateDt() { return TakeOne(_localDtQueue); }
std::deque<float> SyncManager::GetRemoteUpdateDt() { return TakeOne(_remoteDtQueue); }

int SyncManager::GetNetLevel() const {
    // Integer division makes bands of 300 ms: an average of 299 gives level 3, 650 gives 1, and
    // 900 or more gives 0.
    return std::max(MAX_NET_LEVEL - _avgPing / LEVEL_PING_UNIT, MIN_NET_LEVEL);
}

SyncManager::InfoTable SyncManager::DumpInfo() const {
    return {
        {"lagFrames", _lagFrames},
        {"curPing", _curPing},
        {"minPing", _minPing},
        {"avgPing", _avgPing},
        {"maxPing", _maxPing},
        {"localSlow", _slowLocalUpdateTimes},
        {"localQuick", _quickLocalUpdateTimes},
        {"localBuffer", static_cast<int>(_localBufSmoother.RTT)},
        {"remoteSlow", _slowRemoteUpdateTimes},
        {"remoteQuick", _quickRemoteUpdateTimes},
        {"remoteBuffer", static_cast<int>(_remoteBufSmoother.RTT)},
    };
}

int SyncManager::MapUpdateInfo(bool localNeeded, bool remoteNeeded) {
    if (localNeeded && remoteNeeded) return 0;
    if (localNeeded) return 1;
    if (remoteNeeded) return 2;
    return 3;
}
