'use strict';
// A scripted 2-against-2 battle of 30 seconds (300 frames) that touches every
// kind of server event: shell fire and its explosion, a burning effect,
// torpedoes (one hits, one is dismissed), carrier planes (bomb, dismissed), a
// kill with an assist, experience, a respawn, a pick-up item, a capture
// point, the escort payload, an out-of-bounds warning, a chat line, a depth
// bomb, and the game over. Frames below are counted from the first relayed
// frame (remote-frame); every event is stamped with the frame it is sent in.
//
// Players: 0 (the client) and 1 are TEAM_1, 2 and 3 TEAM_2. Robots steer in
// slow circles so that they stay near their spawn points.

const score = require('./lib/score');
const { scripted } = require('./lib/foothold');
// Everything stands where the ships are born, in open water.
const { OPEN_WATER_Y: Y } = require('../services/battle');

const HE = 'GUN_HE_CANNON';

function at(t, api) {
  const self = api.selfId;
  const f = api.frame;
  const enemyShell = 2; // fires at the client
  const torpedoBoat = 3;
  const carrier = 1;    // the client's team mate
  switch (t) {
    case 0:
      api.bot(1, { mode: 1, forward: 2, turn: 1 });
      api.bot(2, { mode: 1, forward: 2, turn: -1 });
      api.bot(3, { mode: 0, rho: 1, theta: 90 });
      api.send('PB_WS_SC_Foothold', footholdAt(t));
      api.send('PB_WS_SC_Payload', payloadAt(t));
      break;
    case 5:
      api.fire({ pid: enemyShell, gun_id: 1, type: HE, ang: Math.PI, bullets: [{ distance: 80, ang: Math.PI }] });
      break;
    case 8:
      api.send('PB_WS_SC_Explosion', {
        fire_player_id: enemyShell, x: -40, y: Y, type: HE,
        hitted_players: [{ hitted_player_id: self, hitted_point: 150, max_point: 1000, type: HE }],
      });
      break;
    case 10:
      api.send('PB_WS_SC_PlayerEffect', {
        player_id: self, src_player_id: enemyShell, type: 'EFFECT_BURNING', param1: 0, param2: 0,
        left_frames: 30, total_frames: 30, events: 'EFFECT_EVENT_BORN',
      });
      break;
    case 15:
      api.fire({ pid: torpedoBoat, gun_id: 3, type: 'GUN_TORPEDO', ang: Math.PI, bullets: [{ distance: 0, ang: Math.PI }] });
      break;
    case 16:
      api.send('PB_WS_SC_Torpedos', {
        torpedos: [
          { id: 101, fire_player_id: torpedoBoat, x: 38, y: Y + 10, ang: Math.PI / 2, line_vel_x: -8, line_vel_y: -1 },
          { id: 102, fire_player_id: torpedoBoat, x: 38, y: Y + 14, ang: Math.PI / 2, line_vel_x: -8, line_vel_y: 1 },
        ],
      });
      break;
    case 26:
      api.send('PB_WS_SC_TorpedoState', {
        id: 101, state: 'TORPEDO_EXPLOSION', x: -39, y: Y + 1,
        hitted_players: [{ hitted_player_id: self, hitted_point: 200, max_point: 1000, type: 'GUN_TORPEDO' }],
      });
      break;
    case 30:
      api.fire({ pid: carrier, gun_id: 5, type: 'GUN_PLANE', sub_type: 0, ang: 0, bullets: [{ distance: 0, ang: 0 }] });
      api.send('PB_WS_SC_Payload', payloadAt(t));
      break;
    case 31:
      api.send('PB_WS_SC_Planes', {
        planes: [{
          id: 201, fire_player_id: carrier, state: 'PLANE_NORMAL', start_x: -40, start_y: Y + 12, end_x: 40, end_y: Y + 12,
          back_x: -40, back_y: Y + 12, offset_x: 0, offset_y: 2, cur_fly_frames: 0, total_fly_frames: 80, gun_id: 5,
        }],
      });
      break;
    case 40:
      api.send('PB_WS_SC_TorpedoState', { id: 102, state: 'TORPEDO_DIMISS', x: -20, y: Y + 20 });
      api.send('PB_WS_SC_PropInfo', { id: 1, state: 'PROP_BORN', type: 'PROP_REPAIR', x: 10, y: Y + 10, pid: 0, value: 100 });
      break;
    case 50:
      api.send('PB_WS_SC_Foothold', footholdAt(t));
      api.send('PB_WS_ChatMsg', { player_id: carrier, msg: 'Push A!' });
      break;
    case 60:
      api.send('PB_WS_SC_PlaneState', { id: 201, state: 'PLANE_BOMB', byID: 0, gun_id: 5, param: 0 });
      api.send('PB_WS_SC_Explosion', {
        fire_player_id: carrier, x: 40, y: Y + 12, type: 'GUN_PLANE',
        hitted_players: [{ hitted_player_id: torpedoBoat, hitted_point: 400, max_point: 1000, type: 'GUN_PLANE' }],
      });
      api.send('PB_WS_SC_Foothold', footholdAt(t));
      break;
    case 70:
      // The client's ship finishes the torpedo boat; the carrier assists.
      api.send('PB_WS_SC_Explosion', {
        fire_player_id: self, x: 40, y: Y + 12, type: HE,
        hitted_players: [{ hitted_player_id: torpedoBoat, hitted_point: 600, max_point: 1000, type: HE }],
      });
      api.send('PB_WS_SC_ExpEvents', { events: [{ pid: self, exp: 120 }, { pid: carrier, exp: 60 }] });
      api.send('PB_WS_SC_BattleEvent', {
        dst_pid: torpedoBoat, reborn_secs: 10, dying_secs: 2,
        infos: [
          { src_pid: self, type_mask: 3, cnt: 1, reward: 100, reward_rate: 0.1 },
          { src_pid: carrier, type_mask: 0, cnt: 0, reward: 0, reward_rate: 0 },
        ],
      });
      api.bot(torpedoBoat, { mode: 1, forward: 0, turn: 0 });
      break;
    case 80:
      api.send('PB_WS_SC_PropInfo', { id: 1, state: 'PROP_GET', type: 'PROP_REPAIR', x: 10, y: Y + 10, pid: self, value: 100 });
      break;
    case 90:
      api.send('PB_WS_SC_PlaneState', { id: 201, state: 'PLANE_DISMISS', byID: 0, gun_id: 5, param: 0 });
      break;
    case 100:
      api.send('PB_WS_SC_Payload', payloadAt(t));
      break;
    case 110:
      api.send('PB_WS_SC_Foothold', footholdAt(t));
      break;
    case 120:
      api.send('PB_WS_SC_OutOfBounds', { player_id: self, state: 'OUT_OF_BOUNDS', secs: 5 });
      break;
    case 140:
      api.send('PB_WS_SC_OutOfBounds', { player_id: self, state: 'NOT_OUT_OF_BOUNDS', secs: 0 });
      break;
    case 150:
      api.send('PB_WS_SC_DepthBomb', { id: enemyShell });
      break;
    case 170: {
      // Ten seconds after the kill: the torpedo boat is reborn at its spawn point in a new section.
      const p = api.players[torpedoBoat];
      p.section = (p.section + 1) & 15;
      api.send('PB_WS_SC_PlayerInfo', {
        frame: f, player_id: torpedoBoat, status: 'ACTIVE_PLAYER_STATUS',
        dynamic_info: {
          frame: f, section: p.section, exp: 0, drop_hp: 0, kill_cnt: 0, dead_cnt: 1, assist_cnt: 0,
          reborn_frames: 0, managed: false, ms: Object.assign({ pid: torpedoBoat }, p.ms),
        },
      });
      api.bot(torpedoBoat, { mode: 0, rho: 1, theta: 90 });
      break;
    }
    case 200:
      api.send('PB_WS_SC_Payload', payloadAt(t));
      break;
    case 260:
      api.send('PB_WS_SC_Foothold', footholdAt(t));
      break;
    case OVER:
      api.gameOver({
        team1_score: 3, team2_score: 1, winner_mvp: self, loser_mvp: enemyShell,
        player_scores: [
          score(0, { kill_cnt: 1, mvp_score: 42.5, damage_point: 600, damage_percent: 0.6, capture_point: 100, capture_percent: 1, exp_point: 120, exp_percent: 0.5 }),
          score(1, { assist_cnt: 1, mvp_score: 30, damage_point: 400, damage_percent: 0.4, exp_point: 60, exp_percent: 0.25 }),
          score(2, { mvp_score: 12, damage_point: 150, damage_percent: 0.43, exp_point: 30, exp_percent: 0.125 }),
          score(3, { dead_cnt: 1, mvp_score: 8, damage_point: 200, damage_percent: 0.57, exp_point: 30, exp_percent: 0.125 }),
        ],
      });
      break;
    default:
      break;
  }
}

// Capture point A and the payload as every client has counted them at t from
// their courses below, so that nothing jumps but what the server changes:
// taking the point starts its progress over from 0 (team 1 holds it, only
// team 2's progress would show), and team 1's 150 score frames from t110 on
// make the point's win at t260.
const FOOTHOLD = {
  id: 1, name: 'A', type: 'EFFECT_SCORE', pos_x: 0, pos_y: Y + 6, radian: 15, lock_frames: 50,
  state: 'FOOTHOLD_STATE_LOCK', full: 100, current: 0, vel: 0, team1_player_cnt: 0, team2_player_cnt: 0,
  score_state: 'FOOTHOLD_SCORE_STATE_NONE', score_full_frames: 150, score_overtime_frames: 140,
  team1_score_frames: 0, team2_score_frames: 0, rope_full_frames: 100, rope_curr_frames: 100, rope_locked: false,
};
const FOOTHOLD_PHASES = [
  { t: 50, state: 'FOOTHOLD_STATE_NONE' },
  { t: 60, state: 'FOOTHOLD_STATE_TEAM1', vel: 2, team1_player_cnt: 1 },
  { t: 110, score_state: 'FOOTHOLD_SCORE_STATE_TEAM1', current: 0, vel: 0 },
  { t: 260, score_state: 'FOOTHOLD_SCORE_STATE_TEAM1_WIN' },
];
const footholdAt = (t) => scripted(FOOTHOLD, FOOTHOLD_PHASES, t);

// The payload: locked 30 frames (its time does not run meanwhile), then
// team 1 moves it one point a frame until it is contested at t200.
const PAYLOAD_LOCK = 30;
const PAYLOAD_LEFT = 3000;
const PAYLOAD_PHASES = [
  { t: 0, state: 'PAYLOAD_STATE_LOCK', vel: 0, cnt: 0, held: false },
  { t: 30, state: 'PAYLOAD_STATE_TEAM1', vel: 1, cnt: 1, held: false },
  { t: 200, state: 'PAYLOAD_STATE_BOTH', vel: 0, cnt: 1, held: true },
];
function payloadAt(t) {
  let progress = 0;
  for (let k = 0; k < t; k++) {
    const ph = PAYLOAD_PHASES.filter((p) => p.t <= k).pop();
    if (ph.state !== 'PAYLOAD_STATE_LOCK') progress = Math.max(0, progress + ph.vel);
  }
  const ph = PAYLOAD_PHASES.filter((p) => p.t <= t).pop();
  return {
    id: 1, lock_frames: Math.max(0, PAYLOAD_LOCK - t), state: ph.state,
    left_frames: Math.max(0, PAYLOAD_LEFT - Math.max(0, t - PAYLOAD_LOCK)), cur_progress: progress, payload_vel: ph.vel,
    team1_player_cnt: ph.cnt, rope_full_frames: 100, rope_curr_frames: 100, rope_locked: ph.held, middle_point: 500,
  };
}

const OVER = 300;

module.exports = {
  // The game over comes from the script; over-frame only as a backstop.
  options: { players: 4, mode: 'GM_CapturePoint', 'total-frames': 3000, 'over-frame': 100000 },
  players: [
    { id: 1, nickname: 'Wren' },
    { id: 2, nickname: 'Gale' },
    { id: 3, nickname: 'Skerry' },
  ],
  footholdAt,
  payloadAt,
  phases: [0, ...FOOTHOLD_PHASES.map((p) => p.t)],
  // The point and the payload as they stand at t, for a player who logs in again.
  objectives: (t) => (t >= 0 && t < OVER ? [['PB_WS_SC_Foothold', footholdAt(t)], ['PB_WS_SC_Payload', payloadAt(t)]] : []),
  onFrame(frame, api) {
    at(frame - api.options.remoteFrame, api);
  },
};
