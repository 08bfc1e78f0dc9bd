'use strict';
// The client's ship sunk by one shot of an enemy's, and brought back where it
// stands: what the server sends for each, stamped by the scenario's api.

// A deadly hit and its kill event: the victim dies, reborn in rebornSecs.
function sink(api, victim, killer, rebornSecs) {
  api.send('PB_WS_SC_Explosion', {
    fire_player_id: killer, x: 0, y: 0, type: 'GUN_HE_CANNON',
    hitted_players: [{ hitted_player_id: victim, hitted_point: 1000, max_point: 1000, type: 'GUN_HE_CANNON' }],
  });
  api.send('PB_WS_SC_BattleEvent', {
    dst_pid: victim, reborn_secs: rebornSecs, dying_secs: 2,
    infos: [{ src_pid: killer, type_mask: 3, cnt: 1, reward: 0, reward_rate: 0 }],
  });
}

// The ship active again in its next life (a new section), its one death counted.
function reborn(api, pid) {
  const p = api.players[pid];
  p.section = (p.section + 1) & 15;
  api.send('PB_WS_SC_PlayerInfo', {
    frame: api.frame, player_id: pid, status: 'ACTIVE_PLAYER_STATUS',
    dynamic_info: {
      frame: api.frame, section: p.section, exp: 0, drop_hp: 0, kill_cnt: 0, dead_cnt: 1, assist_cnt: 0,
      reborn_frames: 0, managed: false, ms: Object.assign({ pid }, p.ms),
    },
  });
}

module.exports = { sink, reborn };
