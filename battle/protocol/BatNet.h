#pragma once
// The battle-server client: connection state and message handler for one
// battle server at a time. The battle controller binds it to its battle and
// calls Update once per rendered frame; BatNet connects through the battle
// link dispatcher, logs in, turns every received frame into a call on the
// battle or on the pre-game data, numbers the relayed command batches, and
// sends the client's own messages. A replay binds it without a link and
// pushes recorded frames through HandleMessage.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/protocol/BatNetBattle.h"
#include "battle/protocol/NetPacket.h"
#include "core/Singleton.h"

namespace all_msg {
class PB_WS_FireCmd;
class PB_WS_AbilityCmd;
class PB_WS_MoveState;
class PB_WS_MoveStates;
class PB_WS_MoveCmdEx;
class PB_WS_MoveCmdExs;
class PB_WS_UserCmd;
class PB_WS_Action;
class PB_WS_Actions;
enum SHIP_SELECT_STATE : int;
}  // namespace all_msg

class NetworkManager;
class NetMsgDispatcher;
class NetFrameClock;

// A relayed batch in an arena of its own, with room for `players` actions:
// what the link hands the world when more batches are held than its pool keeps.
MsgPtr<all_msg::PB_WS_Actions> NewArenaBatch(int players);

class BatNet : public Singleton<BatNet> {
public:
    static constexpr int DIS = -1;
    static constexpr int WAIT = 0;
    static constexpr int CONNECTED = 1;
    static constexpr int CONNECT = 2;
    static constexpr int RUN = 3;
    static constexpr int READY = 4;
    static constexpr int GAMEOVER = 5;
    static constexpr int CLOSE = 6;
    // Words one relayed batch may carry: one per player.
    static constexpr std::size_t kMaxWordsPerBatch = 16;
    static constexpr int THREAD_SLEEP = 16;

    BatNet();
    ~BatNet();

    // A live battle: the next Update connects.
    void Init(BatNetBattle* battle, const std::string& accountId);
    // A replay: no link; recorded frames come through HandleMessage.
    void Init(BatNetBattle* battle);
    bool IsRun() const { return state == RUN; }
    void Update();
    // A received frame or link event; null means the link is gone for good.
    void HandleMessage(const NetPacketPtr& packet);
    void Close();
    void Abort();
    // Forgets the battle when it is the bound one (the battle is going away).
    void Unbind(const BatNetBattle* battle) {
        if (mb == battle) mb = nullptr;
    }

    // --- own messages -------------------------------------------------------
    void StartGame();
    void SendPing(int lagFrames);
    // cmd gets pid set to the own id; ms is given every 10th local frame.
    void SendSelfAction(uint32_t playerId, all_msg::PB_WS_UserCmd& cmd, const all_msg::PB_WS_MoveState* ms);
    void SendMsg(uint32_t playerId, const std::string& text);
    void SendVoiceState(uint32_t playerId, bool hear, bool speak);
    void LikePlayer(uint32_t playerId, uint32_t likedPlayerId);
    void SendGuideComplate();
    void ChooseShip(uint32_t playerId, uint32_t shipId, uint32_t deckIdx, all_msg::SHIP_SELECT_STATE selectState);
    void Send(const NetPacketPtr& packet);

    // Splits a one-command action into fireCmd, abiliCmd, moveState and moveCmdEx.
    void DivideAction(const all_msg::PB_WS_Action& action);

    int State() const { return state; }
    uint32_t TempFrame() const { return tempFrame; }
    BatNetBattle* Battle() const { return mb; }

    // Tests and tools stand in for the battle link: every own frame goes to
    // this owner instead of the dispatcher. Null goes back to the dispatcher.
    void SetLinkForTest(NetworkManager* link) { testLink = link; }
    // The rendered-frame clock of the next link made (null: real time).
    void SetLinkClock(std::shared_ptr<NetFrameClock> clock) { linkClock = std::move(clock); }

    // Fields, in the order the client keeps them.
    uint32_t tempFrame = 0;
    // A running-game message was taken in this battle.
    bool runStarted = false;
    // The login is answered once per connection: a later answer must not
    // clear the pre-game data the ship pick and the battle stand on.
    bool loginAnswered = false;
    int state = DIS;
    std::string pid;
    std::vector<std::shared_ptr<all_msg::PB_WS_FireCmd>> tempFireCmd;
    std::shared_ptr<all_msg::PB_WS_MoveStates> tempMoveState;
    std::vector<all_msg::PB_WS_FireCmd> fireCmd;
    std::vector<all_msg::PB_WS_AbilityCmd> abiliCmd;
    std::shared_ptr<all_msg::PB_WS_MoveState> moveState;
    std::shared_ptr<all_msg::PB_WS_MoveCmdEx> moveCmdEx;
    BatNetBattle* mb = nullptr;
    uint16_t msgid = 0;
    std::unique_ptr<all_msg::PB_WS_Action> pus;

    // Relayed batches built outside the pool so far (each costs its own allocations).
    size_t BatchesOutsidePool() const { return batchesOutsidePool; }

private:
    size_t batchesOutsidePool = 0;
    void HandleMoveCmdExs(const all_msg::PB_WS_MoveCmdExs& pws);
    // A relayed batch to fill: a pooled one that nobody holds any more
    // (cleared, its messages kept for reuse), else a new one.
    MsgPtr<all_msg::PB_WS_Actions> TakeBatch(int players);
    // A replay keeps its feed a hundred batches ahead of the world: the pool
    // holds them all, so no batch of a replay is built afresh.
    static constexpr size_t kBatchPoolMax = 128;
    std::vector<MsgPtr<all_msg::PB_WS_Actions>> batchPool;
    size_t batchPoolNext = 0;
    // The relayed words of the frame being handled.
    std::unique_ptr<all_msg::PB_WS_MoveCmdExs> relayWords;
    // The pending fire commands and move states of that frame, by player (0
    // to 15); kept between frames, empty outside HandleMoveCmdExs.
    std::array<std::vector<all_msg::PB_WS_FireCmd*>, 16> pendingFires;
    std::array<std::vector<all_msg::PB_WS_MoveState*>, 16> pendingStates;
    NetworkManager* CurrentLink() const;
    std::string PingId() const;
    template <class T>
    void SendMessage(uint16_t id, const T& msg);

    // The dispatcher this client made; a closed one is kept until the next
    // Update, because Close may be called from inside its own Update.
    std::unique_ptr<NetMsgDispatcher> dispatcher;
    std::vector<std::unique_ptr<NetMsgDispatcher>> retired;
    NetworkManager* testLink = nullptr;
    std::shared_ptr<NetFrameClock> linkClock;
};
