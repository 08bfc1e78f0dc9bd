/*
 * Converts move commands to and from a 32-bit word. The message versions go through the plain
 * Fields struct, which keeps the bit layout in Pack and Unpack alone.
 */
#include "battle/protocol/PackedMoveCmd.h"

#include <algorithm>

#include "core/GameConfig.h"

namespace PackedMoveCmd {

namespace {
// Takes 64 bits so that unsigned ids and offset sums arrive unwrapped and clamp correctly: a pid
// of 20 becomes 15.
uint32_t Field(int64_t v, int64_t lo, int64_t hi) {
    return static_cast<uint32_t>(std::clamp(v, lo, hi));
}
}  // namespace

int32_t MaxViewCmd() { return GameConfig::screenOffset; }

uint32_t Pack(const Fields& f, int32_t maxViewCmd) {
    uint32_t w = Field(f.pid, 0, 15) | Field(f.section, 0, 15) << 4 | Field(f.mode, 0, 1) << 8;
    // Widened before adding, so an extreme angle cannot overflow. With offset 1000, -250 is stored
    // as 750.
    const uint32_t view = Field(int64_t{f.view_cmd} + maxViewCmd, 0, 2047);
    if (f.mode == USERCMD_MODE_1) {
        w |= Field(f.forward, 0, 7) << 9;
        w |= Field(int64_t{f.turn} + MAX_RHO_CMD, 0, 15) << 12;
        w |= view << 16;
    } else {
        w |= Field(f.rho, 0, 7) << 9;
        w |= Field(f.theta, 0, 511) << 12;
        w |= view << 21;
    }
    return w;
}

}  // namespace PackedMoveCmd

#include "proto/all_msg.pb.h"

namespace PackedMoveCmd {

uint32_t PackUserCmd(const all_msg::PB_WS_UserCmd& cmd) {
    Fields f;
    f.pid = cmd.pid();
    f.section = cmd.section();
    f.mode = static_cast<int32_t>(cmd.mode());
    f.forward = cmd.forward();
    f.turn = cmd.turn();
    f.rho = cmd.rho();
    f.theta = cmd.theta();
    f.view_cmd = cmd.view_cmd();
    return Pack(f, MaxViewCmd());
}

void UnpackUserCmd(uint32_t w, all_msg::PB_WS_UserCmd& cmd) {
    // Must use the same offset as the packing side, or every view angle shifts by the difference.
    const Fields f = Unpack(w, MaxViewCmd());
    cmd.set_pid(f.pid);
    cmd.set_section(f.section);
    cmd.set_mode(f.mode == USERCMD_MODE_1 ? all_msg::USERCMD_MODE_1 : all_msg::USERCMD_MODE_0);
    if (f.mode == USERCMD_MODE_1) {
        cmd.set_forward(f.forward);
        cmd.set_turn(f.turn);
    } else {
        cmd.set_rho(f.rho);
        cmd.set_theta(f.theta);
    }
    cmd.set_view_cmd(f.view_cmd);
}

}  // namespace PackedMoveCmd
