#pragma once
// Ping statistics and playback pacing of a battle. After each gameplay pong the
// local (own-ship) and the remote (shared world) counters each get a plan of
// step durations for the next second: 10 steps when in step, up to 50 to catch
// up, down to 1 to wait for the server.
#include "core/Singleton.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Delay filter in the manner of TCP retransmission timing. Differs on purpose:
// samples are capped at the current RTO, and a value that fell to 0 restarts.
class Smoother {
public:
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float RTT = 0.0f;
    float RTTS = 0.0f;
    float RTTD = 0.0f;
    float RTO = 0.0f;

    void Init(float a_, float b_, float c_);
    void Reset();
    void Sample(float s);
    std::string ToString() const;
};

class SyncManager : public Singleton<SyncManager> {
public:
    static constexpr int FRAMES_PER_SEC = 10;
    static constexpr int TICKS_PER_FRAME = 100;
    static constexpr float SECS_PER_FRAME = 0.1f;
    static constexpr int SAMPLE_INTERVAL_SECS = 1;
    static constexpr int MAX_PING_FRAME = 10;
    static constexpr int MAX_NET_LEVEL = 3;
    static constexpr int MIN_NET_LEVEL = 0;
    static constexpr int LEVEL_PING_UNIT = 300;
    static constexpr int LOCAL_MAX_DELTA_FRAMES = 2;
    static constexpr int REMOTE_MAX_DELTA_FRAMES = 2;

    using Clock = std::function<int64_t()>;  // milliseconds, only differences matter
    using InfoTable = std::vector<std::pair<std::string, int>>;

    SyncManager();

    void Init(const std::string& addr, int port, const std::string& serverRegion);
    void SendPing(const std::function<void()>& sender);
    void RecvPong(bool started, uint32_t serverFrame, uint32_t localFrame, uint32_t remoteFrame,
                  uint32_t remoteBufFrame);

    std::deque<float> GetLocalUpdateDt();
    std::deque<float> GetRemoteUpdateDt();
    // The same next step, as a number: the world asks for one every step.
    float NextLocalDt() { return TakeNext(_localDtQueue); }
    float NextRemoteDt() { return TakeNext(_remoteDtQueue); }

    int GetPing() const { return _avgPing; }
    int GetNetLevel() const;
    int GetLagFrames() const { return _lagFrames; }
    bool IsNeedDisconnect() const { return false; }
    InfoTable DumpInfo() const;
    int GetRTTSFrame() const;
    int GetRTOFrame() const;
    bool IsSendPing() const { return _pingSendTime != -1; }
    static int MapUpdateInfo(bool localNeeded, bool remoteNeeded);

    // Tests and replays drive pacing on their own clock.
    void SetClock(Clock clock);

    // Read-only views for the debug overlay and tests.
    const Smoother& NetSmoother() const { return _netSmoother; }
    const Smoother& LocalBufSmoother() const { return _localBufSmoother; }
    const Smoother& RemoteBufSmoother() const { return _remoteBufSmoother; }
    int MinPing() const { return _minPing; }
    int MaxPing() const { return _maxPing; }
    int CurPing() const { return _curPing; }
    int LocalNeedQuickPlayFrames() const { return _localNeedQuickPlayFrames; }
    int RemoteNeedQuickPlayFrames() const { return _remoteNeedQuickPlayFrames; }
    const std::deque<float>& LocalPlan() const { return _localDtQueue; }
    const std::deque<float>& RemotePlan() const { return _remoteDtQueue; }
    // Seeds a buffer filter, for the debug tools and tests.
    Smoother& MutableLocalBufSmoother() { return _localBufSmoother; }
    Smoother& MutableRemoteBufSmoother() { return _remoteBufSmoother; }

private:
    void AddSample(int sample);
    void PlanLocal(int64_t serverFrame, int64_t localFrame);
    void PlanRemote(int64_t serverFrame, int64_t remoteFrame, int64_t remoteBufFrame);
    // Returns the step count; fills the queue and the quick/slow totals.
    int MakePlan(int need, std::deque<float>& queue, int& slow, int& quick);
    static std::deque<float> TakeOne(std::deque<float>& plan);
    static float TakeNext(std::deque<float>& plan);

    std::string _addr;
    int _port = 0;
    std::string _serverRegion;
    int _lagFrames = 0;
    int _minPing = 0;
    int _maxPing = 0;
    int _curPing = 0;
    int _avgPing = 0;
    Smoother _netSmoother;
    Smoother _localBufSmoother;
    Smoother _remoteBufSmoother;
    int64_t _pingSendTime = 0;  // 0 until Init: no ping leaves before the first battle
    int _localNeedQuickPlayFrames = 0;
    int _remoteNeedQuickPlayFrames = 0;
    int _slowLocalUpdateTimes = 0;
    int _quickLocalUpdateTimes = 0;
    int _slowRemoteUpdateTimes = 0;
    int _quickRemoteUpdateTimes = 0;
    int _lastLocalFrames = 10;
    int _lastRemoteFrames = 10;
    std::deque<float> _localDtQueue;
    std::deque<float> _remoteDtQueue;
    Clock _clock;
};
