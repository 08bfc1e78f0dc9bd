#pragma once
// The packed move command: who, which section, steering mode, throttle,
// rudder or heading, and view angle of one player's frame in one 32-bit word.
// Both directions use it: the own command leaves as PB_WS_MoveCmdEx, the
// server relays every player's word in PB_WS_MoveCmdExs.
//
//   bits  0-3  pid           bits 4-7 section        bit 8 mode (1 turn, 0 heading)
//   bits  9-11 forward / rho (0..5)
//   turn mode:    bits 12-15 turn + 5 (0..10), bits 16-26 view_cmd + 1000 (0..2000), 27-31 zero
//   heading mode: bits 12-20 theta (0..359),   bits 21-31 view_cmd + 1000 (0..2000)
#include <cstdint>

namespace all_msg {
class PB_WS_UserCmd;
}

namespace PackedMoveCmd {

constexpr int32_t MAX_RHO_CMD = 5;      // full throttle, and the rudder offset
constexpr int32_t MAX_THETA_CMD = 360;  // a full circle of heading
constexpr int32_t USERCMD_MODE_0 = 0;   // heading mode: rho and theta
constexpr int32_t USERCMD_MODE_1 = 1;   // turn mode: forward and turn

// One command's move fields. Only the fields of its mode travel.
struct Fields {
    uint32_t pid = 0;
    uint32_t section = 0;
    int32_t mode = USERCMD_MODE_0;
    int32_t forward = 0;
    int32_t turn = 0;
    int32_t rho = 0;
    int32_t theta = 0;
    int32_t view_cmd = 0;
    bool operator==(const Fields&) const = default;
};

// maxViewCmd is the view offset of the ship's view angle (the configured
// screen offset, 1000). The command builder keeps every field in range; a
// value too wide for its bits is held at the widest value, so that one field
// can never spill into its neighbours.
uint32_t Pack(const Fields& f, int32_t maxViewCmd = 1000);
// Fields of the other mode stay 0. Inline: it runs for every word of every relayed frame.
inline Fields Unpack(uint32_t w, int32_t maxViewCmd = 1000) {
    Fields f;
    f.pid = w & 15u;
    f.section = (w >> 4) & 15u;
    f.mode = static_cast<int32_t>((w >> 8) & 1u);
    if (f.mode == USERCMD_MODE_1) {
        f.forward = static_cast<int32_t>((w >> 9) & 7u);
        f.turn = static_cast<int32_t>((w >> 12) & 15u) - MAX_RHO_CMD;
        f.view_cmd = static_cast<int32_t>((w >> 16) & 2047u) - maxViewCmd;  // bits 27-31 ignored
    } else {
        f.rho = static_cast<int32_t>((w >> 9) & 7u);
        f.theta = static_cast<int32_t>((w >> 12) & 511u);
        f.view_cmd = static_cast<int32_t>(w >> 21) - maxViewCmd;
    }
    return f;
}

// The same on the battle messages; Unpack sets only the fields of the word's
// mode (pid, section, mode, then forward/turn or rho/theta, and view_cmd).
uint32_t PackUserCmd(const all_msg::PB_WS_UserCmd& cmd);
void UnpackUserCmd(uint32_t w, all_msg::PB_WS_UserCmd& cmd);

// The view offset in use (GameConfig screenOffset).
int32_t MaxViewCmd();

}  // namespace PackedMoveCmd
