'use strict';
// One player's line of a scripted game over: every field of PB_WS_SC_PlayerScore set,
// zero unless the scenario gives it.
module.exports = function score(id, fields) {
  return Object.assign({
    player_id: id, kill_cnt: 0, dead_cnt: 0, assist_cnt: 0, mvp_score: 0, damage_point: 0, damage_percent: 0,
    capture_point: 0, capture_percent: 0, contain_point: 0, contain_percent: 0, exp_point: 0, exp_percent: 0,
  }, fields);
};
