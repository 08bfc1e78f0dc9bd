'use strict';
// A 2-against-2 gunnery range of 40 seconds on the escort map: the client's
// ship (0, TEAM_1) lies at (-20, 0) facing east, a team mate (1) just off
// its bow line, an enemy (2) 40 ahead and a second enemy (3) far away to the
// north-east. Nobody moves. The server adds what the view must show: a
// capture point, the payload, an enemy torpedo, a friendly plane and an
// enemy salvo. Every fire command the client sends is logged with the
// frame it arrived in ("fire" lines of --battle-log).

module.exports = {
  options: { players: 4, 'map-id': 2, 'total-frames': 400 },
  players: [
    { id: 0, ms: { x: -20, y: 0, ang: -Math.PI / 2 }, ship: { reload: 6 } },
    { id: 1, ms: { x: 0, y: 2, ang: -Math.PI / 2 } },
    { id: 2, ms: { x: 20, y: -3, ang: Math.PI / 2 } },
    { id: 3, ms: { x: 60, y: 45, ang: Math.PI / 2 } },
  ],
  onMessage(name, m, api) {
    if (name === 'PB_WS_FireCmd') {
      api.log({ what: 'fire', frame: api.frame, gun_id: m.gun_id, type: m.type, ang: m.ang, bullets: m.bullets || [] });
    }
  },
  onFrame(frame, api) {
    switch (frame) {
      case 0:
        for (const id of [1, 2, 3]) api.bot(id, { mode: 1, forward: 0, turn: 0 });
        break;
      case 5:
        api.send('PB_WS_SC_Foothold', {
          id: 1, name: 'A', type: 'EFFECT_SCORE', pos_x: 0, pos_y: 30, radian: 15, lock_frames: 0,
          state: 'FOOTHOLD_STATE_NONE', full: 100, current: 0, vel: 0, team1_player_cnt: 0, team2_player_cnt: 0,
          score_state: 'FOOTHOLD_SCORE_STATE_NONE', score_full_frames: 600, score_overtime_frames: 100,
          team1_score_frames: 0, team2_score_frames: 0, rope_full_frames: 100, rope_curr_frames: 100, rope_locked: false,
        });
        api.send('PB_WS_SC_Payload', {
          id: 1, lock_frames: 0, state: 'PAYLOAD_STATE_TEAM1', left_frames: 3000, cur_progress: 0, payload_vel: 0,
          team1_player_cnt: 1, rope_full_frames: 100, rope_curr_frames: 100, rope_locked: false, middle_point: 500,
        });
        break;
      case 10:
        api.send('PB_WS_SC_Torpedos', {
          torpedos: [{ id: 101, fire_player_id: 3, x: 40, y: 30, ang: Math.PI / 2, line_vel_x: -2, line_vel_y: 0 }],
        });
        api.send('PB_WS_SC_Planes', {
          planes: [{
            id: 201, fire_player_id: 1, state: 'PLANE_NORMAL', start_x: 0, start_y: 20, end_x: 40, end_y: 20,
            back_x: 0, back_y: 20, offset_x: 0, offset_y: 0, cur_fly_frames: 0, total_fly_frames: 300, gun_id: 5,
          }],
        });
        break;
      case 15:
        api.fire({ pid: 2, gun_id: 1, type: 'GUN_HE_CANNON', ang: Math.PI / 2,
          bullets: [{ distance: 30, ang: Math.PI / 2 }, { distance: 30, ang: Math.PI / 2 }] });
        break;
      default: break;
    }
  },
};
