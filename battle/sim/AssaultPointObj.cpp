/*
 * Holds the latest server record of an assault point and predicts it between records.
 * SetAssaultPointData overwrites the predicted values, and Update then moves progress by its
 * velocity and runs the countdown that fits the current state. The percentages are derived on
 * request from these fields.
 */
#include "battle/sim/AssaultPointObj.h"

#include "battle/sim/RemoteWorldUtil.h"

AssaultPointObj::AssaultPointObj(const all_msg::PB_WS_SC_AssaultPoint& info) {
    pointHasChange = false;
    SetAssaultPointData(info);
}

void AssaultPointObj::SetAssaultPointData(const all_msg::PB_WS_SC_AssaultPoint& info) {
    id = static_cast<int>(info.id());
    lockFrames = info.lock_frames();
    leftFrames = info.left_frames();
    phaseFrames = info.phase_frames();
    ropeFullFrames = info.rope_full_frames();
    ropeCurFrames = info.rope_curr_frames();
    ropeLocked = info.rope_locked();
    curProgress = info.cur_progress();
    minProgress = info.min_progress();
    maxProgress = info.max_progress();
    state = info.state();
    assaultVel = info.assault_vel();
    assaultPlayerCount = info.team1_player_cnt();
    curPoint = info.cur_point();
    // Compared before the new position is stored. The flag is only raised here, so a second record
    // with the same position can't cancel a move not yet shown.
    if (info.pos_x() != pointPosX || info.pos_y() != pointPosY) pointHasChange = true;
    pointPosX = info.pos_x();
    pointPosY = info.pos_y();
    radian = info.radian();
}

void AssaultPointObj::Update(int /*remoteFrame*/) {
    if (state != all_msg::ASSAULT_STATE_LOCK) {
        // With phases of 100, progress 230 and velocity 20 give 250 and a floor of 200; a later
        // velocity of -60 then stops at 200, not 190. A phase length of 0 skips the division and
        // leaves the floor at 0.
        if (assaultVel != 0) {
            curProgress = worldutil::ClampI(static_cast<int64_t>(curProgress) + assaultVel,
                                            minProgress, maxProgress);
            // Progress never falls back below the last whole phase.
            minProgress = phaseFrames == 0
                              ? 0
                              : worldutil::ClampI((static_cast<int64_t>(curProgress) / phaseFrames) *
                                                      phaseFrames,
                                                  INT64_MIN, INT64_MAX);
        }
        worldutil::DecToZero(leftFrames);
    } else {
        worldutil::DecNoFloor(lockFrames);
    }
    if (!ropeLocked) worldutil::DecToZero(ropeCurFrames);
}

float AssaultPointObj::GetCurPointPercent() const {
    // A share of 0.5 shows as 0.25 on point 0 and as 0.75 on point 1; another index shows 0.
    const float half = worldutil::Share(curProgress, maxProgress) * 0.5f;
    if (curPoint == 0) return half;
    if (curPoint == 1) return half + 0.5f;
    return 0.0f;
}

float AssaultPointObj::GetCurRopePercent() const {
    return worldutil::Share(ropeCurFrames, ropeFullFrames);
}
