'use strict';
// A scripted 2-against-2 assault battle of 40 seconds (400 frames): team 1
// attacks, team 2 defends one assault point that moves from its first place
// (A) to its second (B) once A is taken. The client is player 0 (an
// attacker) unless --battle-self-id 2 or 3 puts it among the defenders.
// Frames t are counted from remote-frame; every update is stamped with the
// frame it is sent in, and each one carries the values every client has
// reached by then from the one before (the lock and the time left count
// down each frame, the progress moves by assault_vel), so nothing jumps but
// what the server changes. The client's ship is sunk on the contested point
// and reborn, so the point runs on while it is down.
//
// t0    point A (0, 106), radius 15, locked for 100 frames; 1200 frames to attack
// t100  unlocked, nobody on it
// t120  both attackers on it: progress +10 a frame (phase steps of 250)
// t170  a defender comes in: contested at 500, the progress held
// t190  an enemy sinks the client's ship on the point (first blood, reborn
//       in 7 s); still contested, one attacker fewer on it when the client
//       is one
// t220  the defender is gone: +10 a frame again
// t260  the client's ship is reborn at its spawn point
// t270  A taken (1000): the point moves to B (60, 136), progress 0 of B
// t290  one attacker on B: +10 a frame
// t390  B taken (1000, the bar full)
// t400  game over, the attackers win 2:0

const score = require('./lib/score');
const { sink, reborn } = require('./lib/sink');

// Both points lie in open water beside the ships' spawn points.
const { OPEN_WATER_Y: Y } = require('../services/battle');
const A = { x: 0, y: Y + 6 };
const B = { x: 60, y: Y + 36 };
const LOCK = 100;
const LEFT = 1200;

// The left frames as every client has counted them at t (they run once unlocked).
function left(t) {
  return Math.max(0, LEFT - Math.max(0, t - LOCK));
}

function point(t, fields) {
  return Object.assign({
    id: 1, lock_frames: 0, state: 'ASSAULT_STATE_NONE', left_frames: left(t), cur_progress: 0, assault_vel: 0,
    team1_player_cnt: 0, rope_full_frames: 100, rope_curr_frames: 0, rope_locked: false, cur_point: 0,
    min_progress: 0, max_progress: 1000, phase_frames: 250, pos_x: A.x, pos_y: A.y, radian: 15,
  }, fields);
}

const SUNK = 190;
const REBORN_SECS = 7;

// The point's changes by t; `n` is the attackers on it as the server counts
// them (one fewer while the client's attacking ship is down).
const PHASES = [
  { t: 0, f: () => ({ lock_frames: LOCK, state: 'ASSAULT_STATE_LOCK' }) },
  { t: 100, f: () => ({}) },
  { t: 120, f: () => ({ state: 'ASSAULT_STATE_TEAM1', team1_player_cnt: 2, assault_vel: 10 }) },
  { t: 170, f: () => ({ state: 'ASSAULT_STATE_BOTH', team1_player_cnt: 2, cur_progress: 500, min_progress: 500 }) },
  { t: SUNK, f: (n) => ({ state: 'ASSAULT_STATE_BOTH', team1_player_cnt: n(2), cur_progress: 500, min_progress: 500 }) },
  { t: 220, f: (n) => ({ state: 'ASSAULT_STATE_TEAM1', team1_player_cnt: n(2), cur_progress: 500, min_progress: 500, assault_vel: 10 }) },
  { t: 270, f: () => ({ cur_point: 1, pos_x: B.x, pos_y: B.y }) },
  { t: 290, f: () => ({ cur_point: 1, pos_x: B.x, pos_y: B.y, state: 'ASSAULT_STATE_TEAM1', team1_player_cnt: 1, assault_vel: 10 }) },
  { t: 390, f: () => ({ cur_point: 1, pos_x: B.x, pos_y: B.y, state: 'ASSAULT_STATE_TEAM1', team1_player_cnt: 1, cur_progress: 1000, min_progress: 1000 }) },
];
const OVER = 400;

// Attackers on the point at t once the client's ship is down: it was one of them.
const onPointAt = (t, self) => (n) => (self < 2 && t >= SUNK && t < SUNK + REBORN_SECS * 10 ? n - 1 : n);

// The point as it stands at t: its last change, counted on as every client counts it.
function pointAt(t, self) {
  const phase = PHASES.filter((ph) => ph.t <= t).pop();
  const m = point(phase.t, phase.f(onPointAt(phase.t, self)));
  for (let k = phase.t; k < t; k++) {
    if (m.state === 'ASSAULT_STATE_LOCK') { m.lock_frames--; continue; }
    if (m.assault_vel) {
      m.cur_progress = Math.min(m.max_progress, Math.max(m.min_progress, m.cur_progress + m.assault_vel));
      m.min_progress = Math.trunc(m.cur_progress / m.phase_frames) * m.phase_frames;
    }
  }
  return Object.assign(m, { lock_frames: Math.max(0, m.lock_frames), left_frames: left(t) });
}

function at(t, api) {
  const self = api.selfId;
  const killer = self < 2 ? 2 : 0;
  if (t === 0) {
    // The robots steer in slow circles near their spawn points (the client's word is its own).
    for (const [pid, word] of [[0, { mode: 1, forward: 2, turn: 1 }], [1, { mode: 1, forward: 2, turn: 1 }],
      [2, { mode: 1, forward: 2, turn: -1 }], [3, { mode: 0, rho: 1, theta: 90 }]]) if (pid !== self) api.bot(pid, word);
  }
  if (t === SUNK) sink(api, self, killer, REBORN_SECS);
  const phase = PHASES.find((ph) => ph.t === t);
  if (phase) api.send('PB_WS_SC_AssaultPoint', point(t, phase.f(onPointAt(t, self))));
  if (t === SUNK + REBORN_SECS * 10) reborn(api, self);
  if (t === OVER) {
    api.gameOver({
      team1_score: 2, team2_score: 0, winner_mvp: 0, loser_mvp: 2,
      player_scores: [
        score(0, { kill_cnt: killer === 0 ? 1 : 0, dead_cnt: self === 0 ? 1 : 0, mvp_score: 38.5, damage_point: 520, damage_percent: 0.65, capture_point: 120, capture_percent: 0.6, exp_point: 110, exp_percent: 0.55 }),
        score(1, { dead_cnt: self === 1 ? 1 : 0, mvp_score: 27, damage_point: 280, damage_percent: 0.35, capture_point: 80, capture_percent: 0.4, exp_point: 90, exp_percent: 0.45 }),
        score(2, { kill_cnt: killer === 2 ? 1 : 0, dead_cnt: self === 2 ? 1 : 0, mvp_score: 16, damage_point: 310, damage_percent: 0.62, contain_point: 60, contain_percent: 0.75, exp_point: 70, exp_percent: 0.58 }),
        score(3, { dead_cnt: self === 3 ? 1 : 0, mvp_score: 9.5, damage_point: 190, damage_percent: 0.38, contain_point: 20, contain_percent: 0.25, exp_point: 50, exp_percent: 0.42 }),
      ],
    });
  }
}

module.exports = {
  // The game over comes from the script; over-frame only as a backstop.
  options: { players: 4, mode: 'GM_Assault', 'map-id': 1, 'total-frames': 3000, 'over-frame': 100000 },
  phases: PHASES.map((ph) => ph.t),
  // The point as it stands at t, for a player who logs in again.
  objectives: (t, api) => (t >= 0 && t < OVER ? [['PB_WS_SC_AssaultPoint', pointAt(t, api.selfId)]] : []),
  onFrame(frame, api) {
    at(frame - api.options.remoteFrame, api);
  },
};
