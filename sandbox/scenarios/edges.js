'use strict';
// Server messages at the edges the wire allows, into a running 2-against-2
// battle of 12 seconds (frames t from the first relayed one, each message
// stamped with its t unless said otherwise). Nobody moves; the client's ship
// is 0 unless `self-id` says otherwise, the others are robots.
// t5  explosions: one by and on ship 99 (not in the battle), one whose gun
//     type and effect are numbers no enumeration names, one with no field
// t6  a kill of ship 77 with a contributor 88 and a -1 one with every bit of
//     the mask; ship 3 killed twice in the same frame, reborn_secs 2^32-1
// t7  torpedo 555 (never launched) explodes on the client, 556 ends in state
//     9; torpedo 700 launched by ship 99; an empty launch
// t8  plane 666 (never launched) shot down by the client, 667 dismissed, 668
//     in state 42; plane 800 of carrier 99, plane 801 in state 33 past its
//     whole flight
// t9  player records for 42 (active) and 43 and 1 (status 77)
// t10 an effect of type 999 on ship 1 and one on ship 99; out of bounds in
//     state 7 for the client and a death outside for 99; experience for 99;
//     prop, capture point, assault point and payload with unnamed states, a
//     depth bomb nobody dropped
// t11 an explosion stamped t2 (behind the world), one stamped 2^32-1 and a
//     kill stamped 2^31 (far ahead); a pong for server frame 2^32-1
// t12 long lists that still fit a frame: 8000 experience records, 5000 hits,
//     300 torpedoes in a line, 1000 planes
// t14 chat, leave and like of players not in the battle, a 5000-letter chat
// t20 an empty experience list, an explosion with no hits, a pong for frame 0
// t100 the game over, whose board also names ship 99 and the client twice,
//     MVPs 99 and 98
const HE = 'GUN_HE_CANNON';
const LONG = { exp: 8000, hits: 5000, torpedos: 300, planes: 1000 };

function plane(id, fire, extra) {
  return Object.assign({ id, fire_player_id: fire, state: 'PLANE_NORMAL', start_x: 0, start_y: 0, end_x: 10, end_y: 0,
    back_x: 0, back_y: 0, offset_x: 0, offset_y: 0, cur_fly_frames: 0, total_fly_frames: 100, gun_id: 5 }, extra);
}

module.exports = {
  LONG,
  options: { players: 4, 'total-frames': 600 },
  // Its board names ships that never sailed on purpose: the MVPs go out as written.
  mvpsAsWritten: true,
  players: [
    { id: 0, ms: { x: -20, y: 0, ang: -Math.PI / 2 } },
    { id: 1, ms: { x: 0, y: 2, ang: -Math.PI / 2 } },
    { id: 2, ms: { x: 20, y: -3, ang: Math.PI / 2 } },
    { id: 3, ms: { x: 60, y: 45, ang: Math.PI / 2 } },
  ],
  onFrame(frame, api) {
    const t = frame - (Number(api.options.remoteFrame) || 0);
    const self = api.selfId;
    const send = (type, body) => api.send(type, body);
    switch (t) {
      case 0:
        for (const p of api.players) if (p.id !== self) api.bot(p.id, { mode: 1, forward: 0, turn: 0 });
        break;
      case 5:
        send('PB_WS_SC_Explosion', { fire_player_id: 99, x: 1, y: 1, type: HE,
          hitted_players: [{ hitted_player_id: 99, hitted_point: 10, max_point: 1000, type: HE }] });
        send('PB_WS_SC_Explosion', { fire_player_id: 2, x: 1, y: 1, type: 77,
          hitted_players: [{ hitted_player_id: 1, hitted_point: 10, max_point: 1000, type: 77 }],
          effect_players: [{ player_id: 55, src_player_id: 2, type: 99, left_frames: 30, total_frames: 30, events: 9 }] });
        send('PB_WS_SC_Explosion', {});
        break;
      case 6: {
        send('PB_WS_SC_BattleEvent', { dst_pid: 77, reborn_secs: 10, infos: [
          { src_pid: 88, type_mask: 2, cnt: 1, reward: 5, reward_rate: 0.5 },
          { src_pid: -1, type_mask: 0xffffffff, cnt: 0xffffffff, reward: 0, reward_rate: 0 }] });
        const twice = { dst_pid: 3, reborn_secs: 0xffffffff, infos: [] };
        send('PB_WS_SC_BattleEvent', twice);
        send('PB_WS_SC_BattleEvent', twice);
        break;
      }
      case 7:
        send('PB_WS_SC_TorpedoState', { id: 555, state: 'TORPEDO_EXPLOSION', x: 0, y: 0,
          hitted_players: [{ hitted_player_id: self, hitted_point: 5, max_point: 1000, type: 'GUN_TORPEDO' }] });
        send('PB_WS_SC_TorpedoState', { id: 556, state: 9 });
        send('PB_WS_SC_Torpedos', { torpedos: [{ id: 700, fire_player_id: 99, x: 0, y: 0, ang: 0, line_vel_x: 1, line_vel_y: 0 }] });
        send('PB_WS_SC_Torpedos', { torpedos: [] });
        break;
      case 8:
        send('PB_WS_SC_PlaneState', { id: 666, state: 'PLANE_DEAD', byID: self });
        send('PB_WS_SC_PlaneState', { id: 667, state: 'PLANE_DISMISS' });
        send('PB_WS_SC_PlaneState', { id: 668, state: 42 });
        send('PB_WS_SC_Planes', { planes: [plane(800, 99, { total_fly_frames: 0, gun_id: 999 })] });
        send('PB_WS_SC_Planes', { planes: [plane(801, 1, { state: 33, cur_fly_frames: 50, total_fly_frames: 10 })] });
        break;
      case 9:
        send('PB_WS_SC_PlayerInfo', { player_id: 42, status: 'ACTIVE_PLAYER_STATUS' });
        send('PB_WS_SC_PlayerInfo', { player_id: 43, status: 77 });
        send('PB_WS_SC_PlayerInfo', { player_id: 1, status: 77 });
        break;
      case 10:
        send('PB_WS_SC_PlayerEffect', { player_id: 1, src_player_id: 2, type: 999, left_frames: -5, total_frames: 0, events: 42 });
        send('PB_WS_SC_PlayerEffect', { player_id: 99, src_player_id: 2, type: 1, left_frames: 30, total_frames: 30, events: 1 });
        send('PB_WS_SC_OutOfBounds', { player_id: self, state: 7, secs: 0xffffffff });
        send('PB_WS_SC_OutOfBounds', { player_id: 99, state: 'OUT_OF_BOUNDS_DEAD' });
        send('PB_WS_SC_ExpEvents', { events: [{ pid: 99, exp: 0xffffffff }] });
        send('PB_WS_SC_PropInfo', { id: 9, state: 9, type: 99, x: 0, y: 0, pid: 99, value: -1 });
        send('PB_WS_SC_DepthBomb', { id: 12345 });
        send('PB_WS_SC_Foothold', { id: 9, name: '', type: 99, state: 42, full: 0, current: 5, score_state: 77 });
        send('PB_WS_SC_AssaultPoint', { id: 9, state: 42 });
        send('PB_WS_SC_Payload', { id: 9, state: 99, middle_point: 0 });
        break;
      case 11:
        send('PB_WS_SC_Explosion', { frame: frame - 9, fire_player_id: 2, x: 1, y: 1 });
        send('PB_WS_SC_Explosion', { frame: 0xffffffff, fire_player_id: 2, x: 1, y: 1 });
        send('PB_WS_SC_BattleEvent', { frame: 0x80000000, dst_pid: 1 });
        send('PB_WS_SC_GameplayPong', { server_frame: 0xffffffff });
        break;
      case 12: {
        const events = [];
        for (let i = 0; i < LONG.exp; i++) events.push({ pid: i % 7, exp: i });
        send('PB_WS_SC_ExpEvents', { events });
        const hits = [];
        for (let i = 0; i < LONG.hits; i++) hits.push({ hitted_player_id: 1 + (i % 3), hitted_point: 0, max_point: 1000, type: HE });
        send('PB_WS_SC_Explosion', { fire_player_id: 2, x: 1, y: 1, hitted_players: hits });
        // In a line a torpedo length apart: a salvo, not one heap of bodies.
        const torpedos = [];
        for (let i = 0; i < LONG.torpedos; i++) {
          torpedos.push({ id: 10000 + i, fire_player_id: 3, x: 60, y: 45 - 4 * i, ang: 0, line_vel_x: 0, line_vel_y: 0 });
        }
        send('PB_WS_SC_Torpedos', { torpedos });
        const planes = [];
        for (let i = 0; i < LONG.planes; i++) planes.push(plane(20000 + i, 1));
        send('PB_WS_SC_Planes', { planes });
        break;
      }
      case 14:
        send('PB_WS_ChatMsg', { player_id: 99, msg: 'x'.repeat(5000) });
        send('PB_WS_PlayerLeave', { player_id: 99 });
        send('PB_WS_PlayerLike', { player_id: 99, dst_player_id: 98, like: true });
        break;
      case 20:
        send('PB_WS_SC_ExpEvents', { events: [] });
        send('PB_WS_SC_Explosion', { fire_player_id: 2, x: 1, y: 1, type: HE, hitted_players: [] });
        send('PB_WS_SC_GameplayPong', { server_frame: 0 });
        break;
      case 100:
        api.gameOver({ team1_score: 1, team2_score: 0, winner_mvp: 99, loser_mvp: 98, player_scores: [
          { player_id: 99, kill_cnt: 1, mvp_score: 50 }, { player_id: self, mvp_score: 10 }, { player_id: self, mvp_score: 10 },
          ...api.players.filter((p) => p.id !== self).map((p) => ({ player_id: p.id, mvp_score: 5 }))] });
        break;
      default: break;
    }
  },
};
