/*
 * Mirrors a capture point and predicts it one remote frame at a time between server records. The
 * constructor takes the complete record, while SetFoothold refreshes only the values that change
 * during play. Update runs the countdowns first, then moves the capture progress, then adds to the
 * score of the scoring team. The state says who is treated as owner for the score cap, and the
 * score state decides who earns and which way progress may lie.
 */
#include "battle/sim/FootholdObj.h"

#include "battle/sim/RemoteWorldUtil.h"
#include "core/GameConfig.h"

FootholdObj::FootholdObj(const all_msg::PB_WS_SC_Foothold& info) {
    // The progress limit is shared by every point; the newest point sets it.
    GameConfig::MAX_FOOTHOLD = info.full();
    maxScore = info.score_full_frames();
    maxOvertimeScore = info.score_overtime_frames();
    team1Score = info.team1_score_frames();
    team2Score = info.team2_score_frames();
    radian = info.radian();
    id = static_cast<int>(info.id());
    percent = info.current();
    vel = info.vel();
    state = info.state();
    scoreState = info.score_state();
    x = info.pos_x();
    y = info.pos_y();
    type = info.type();
    team1PlayerCount = info.team1_player_cnt();
    team2PlayerCount = info.team2_player_cnt();
    lockFrame = info.lock_frames();
    ropeFull = info.rope_full_frames();
    ropeLocked = info.rope_locked();
    ropeCurrentFrame = info.rope_curr_frames();
}

// Limits, position, type and full rope time stay as constructed, so a change in those needs a new
// object.
void FootholdObj::SetFoothold(const all_msg::PB_WS_SC_Foothold& info) {
    percent = info.current();
    vel = info.vel();
    team1Score = info.team1_score_frames();
    team2Score = info.team2_score_frames();
    team1PlayerCount = info.team1_player_cnt();
    team2PlayerCount = info.team2_player_cnt();
    lockFrame = info.lock_frames();
    ropeLocked = info.rope_locked();
    ropeCurrentFrame = info.rope_curr_frames();
    state = info.state();
    scoreState = info.score_state();
}

void FootholdObj::Update(int /*remoteFrame*/) {
    using worldutil::ClampI;
    if (state == all_msg::FOOTHOLD_STATE_LOCK) worldutil::DecToZero(lockFrame);
    const bool overtime = scoreState == all_msg::FOOTHOLD_SCORE_STATE_TEAM1_OVERTIME ||
                          scoreState == all_msg::FOOTHOLD_SCORE_STATE_TEAM2_OVERTIME;
    if (overtime && !ropeLocked) worldutil::DecNoFloor(ropeCurrentFrame);

    const int64_t full = GameConfig::MAX_FOOTHOLD;
    // Added in 64 bits so that the sum can't overflow before it is clamped.
    const int64_t next = static_cast<int64_t>(percent) + vel;
    switch (scoreState) {
        // Progress is signed, with team 2's share below zero. With -5 and a velocity of 10 the sum
        // is 5, which is clamped to 0 while team 1 holds the point.
        case all_msg::FOOTHOLD_SCORE_STATE_TEAM1:
        case all_msg::FOOTHOLD_SCORE_STATE_TEAM1_OVERTIME:
            // Team 1 holds the point: only team 2's progress can show.
            percent = ClampI(next, -full, 0);
            break;
        case all_msg::FOOTHOLD_SCORE_STATE_TEAM2:
        case all_msg::FOOTHOLD_SCORE_STATE_TEAM2_OVERTIME:
            percent = ClampI(next, 0, full);
            break;
        // Without a scoring team, progress may lie on either side: with a limit of 1000, 990 plus
        // 20 stops at 1000.
        default:
            percent = ClampI(next, -full, full);
            break;
    }

    // One frame of score per update, and none in the overtime states. The lower or higher cap
    // applies by owner: with maxScore 1800 and maxOvertimeScore 1700, a team 1 score of 1700 rises
    // to 1701, but stays at 1700 while the state is team 2's. A score already above the cap is
    // kept, not cut.
    if (scoreState == all_msg::FOOTHOLD_SCORE_STATE_TEAM1) {
        const int cap = state == all_msg::FOOTHOLD_STATE_TEAM2 ? maxOvertimeScore : maxScore;
        if (team1Score < cap) ++team1Score;
    } else if (scoreState == all_msg::FOOTHOLD_SCORE_STATE_TEAM2) {
        const int cap = state == all_msg::FOOTHOLD_STATE_TEAM1 ? maxOvertimeScore : maxScore;
        if (team2Score < cap) ++team2Score;
    }
}

float FootholdObj::GetRopePercent() const { return worldutil::Share(ropeCurrentFrame, ropeFull); }
// Measured against maxScore even while the overtime cap is the one that limits counting.
float FootholdObj::GetTeam1ScorePer() const { return worldutil::Share(team1Score, maxScore); }
float FootholdObj::GetTeam2ScorePer() const { return worldutil::Share(team2Score, maxScore); }

bool FootholdObj::HasAddPercent() const {
    return state == all_msg::FOOTHOLD_STATE_TEAM1 || state == all_msg::FOOTHOLD_STATE_TEAM2;
}

bool FootholdObj::HasAddScore() const {
    // Matches the two states in which Update can raise a score; overtime is excluded.
    return scoreState == all_msg::FOOTHOLD_SCORE_STATE_TEAM1 || scoreState == all_msg::FOOTHOLD_SCORE_STATE_TEAM2;
}
