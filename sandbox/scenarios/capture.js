'use strict';
// A scripted 2-against-2 capture battle on map 1: one capture point (A) that
// team 1 takes, both teams contest, team 2 takes from it and team 1 takes
// back. Frames t are counted from remote-frame; every update is stamped with
// the frame it is sent in and carries the values every client has counted by
// then from the one before (the lock down while locked, the rope down in
// overtime unless held, the progress by its speed within the bounds the
// holder leaves, the holder's score frames up to its limit), so nothing jumps
// but what the server changes. Taking the point starts its progress over
// from 0. Nobody is sunk, so any number of people may play it (a quick match
// of two or three).
//
// t0    point A (0, 106), radius 15, locked for 50 frames; full 100, 200 score
//       frames to win (190 while the other team holds it alone), rope 100
// t50   unlocked, nobody on it
// t60   team 1 on it: +2 a frame
// t110  team 1 takes it (100) and scores
// t140  a ship of team 2 comes in: contested, nobody gains
// t170  team 1 is gone: team 2 takes it back, -2 a frame
// t220  team 2 takes it (-100) and scores
// t250  team 1 is back alone: +2 a frame
// t300  team 1 takes it again
// t370  team 2 comes in: contested
// t390  team 1 has its 200 frames with team 2 on the point: overtime, the rope runs
// t420  the rope is held
// t440  team 2 is gone: team 1 wins the point (its match point)
// t450  game over by points, 1:0
//
// `capture-draw` plays the same battle to t298 and then keeps the point
// contested, nobody taking it again, until the time is out at t400: a draw, 0:0, no MVPs.

const score = require('./lib/score');
const { scripted } = require('./lib/foothold');
const { OPEN_WATER_Y: Y } = require('../services/battle');

const A = { x: 0, y: Y + 6 };
const FULL = 100;
const SCORE = 200;
const OVERTIME_SCORE = 190;
const ROPE = 100;
const LOCK = 50;

const SHARED = [
  { t: 0, state: 'FOOTHOLD_STATE_LOCK', score_state: 'FOOTHOLD_SCORE_STATE_NONE', vel: 0, team1_player_cnt: 0, team2_player_cnt: 0 },
  { t: 50, state: 'FOOTHOLD_STATE_NONE' },
  { t: 60, state: 'FOOTHOLD_STATE_TEAM1', vel: 2, team1_player_cnt: 2 },
  { t: 110, score_state: 'FOOTHOLD_SCORE_STATE_TEAM1', current: 0, vel: 0 },
  { t: 140, state: 'FOOTHOLD_STATE_BOTH', team2_player_cnt: 1 },
  { t: 170, state: 'FOOTHOLD_STATE_TEAM2', vel: -2, team1_player_cnt: 0 },
  { t: 220, score_state: 'FOOTHOLD_SCORE_STATE_TEAM2', current: 0, vel: 0 },
  { t: 250, state: 'FOOTHOLD_STATE_TEAM1', vel: 2, team1_player_cnt: 2, team2_player_cnt: 0 },
];

const VARIANTS = {
  points: {
    phases: SHARED.concat([
      { t: 300, score_state: 'FOOTHOLD_SCORE_STATE_TEAM1', current: 0, vel: 0 },
      { t: 370, state: 'FOOTHOLD_STATE_BOTH', team2_player_cnt: 1 },
      { t: 390, score_state: 'FOOTHOLD_SCORE_STATE_TEAM1_OVERTIME', rope_curr_frames: ROPE },
      { t: 420, rope_locked: true },
      { t: 440, state: 'FOOTHOLD_STATE_TEAM1', score_state: 'FOOTHOLD_SCORE_STATE_TEAM1_WIN', team2_player_cnt: 0, rope_locked: false },
    ]),
    over: { t: 450, team1_score: 1, team2_score: 0, winner_mvp: 0, loser_mvp: 2 },
    totalFrames: 3000,
  },
  draw: {
    // From the moment team 1 would take it back, team 2 is on it too: the
    // progress stops two frames short and team 2 cannot win it by the end of the clock.
    phases: SHARED.concat([
      { t: 298, state: 'FOOTHOLD_STATE_BOTH', vel: 0, team2_player_cnt: 1 },
    ]),
    over: { t: 400, team1_score: 0, team2_score: 0, winner_mvp: undefined },
    totalFrames: 400,
  },
};

// The point's update at phase t: the counts reached since t0, then what the server changes at t.
function point(phases, t) {
  return scripted({
    id: 1, name: 'A', type: 'EFFECT_SCORE', pos_x: A.x, pos_y: A.y, radian: 15, lock_frames: LOCK, full: FULL,
    current: 0, score_full_frames: SCORE, score_overtime_frames: OVERTIME_SCORE, team1_score_frames: 0,
    team2_score_frames: 0, rope_full_frames: ROPE, rope_curr_frames: 0, rope_locked: false,
  }, phases, t);
}

function scenario(name) {
  const v = VARIANTS[name];
  const over = v.over;
  return {
    // The game over comes from the script; over-frame only as a backstop.
    options: { players: 4, mode: 'GM_CapturePoint', 'map-id': 1, 'total-frames': v.totalFrames, 'over-frame': 100000 },
    point: (t) => point(v.phases, t),
    // The point as it stands at t, for a player who logs in again.
    objectives: (t) => (t >= 0 && t < over.t ? [['PB_WS_SC_Foothold', point(v.phases, t)]] : []),
    phases: v.phases.map((ph) => ph.t),
    overAt: over.t,
    onFrame(frame, api) {
      const t = frame - api.options.remoteFrame;
      if (t === 0) {
        // The robots steer in slow circles near their spawn points (the client's word is its own).
        for (const [pid, turn] of [[0, 1], [1, 1], [2, -1], [3, -1]]) if (pid !== api.selfId) api.bot(pid, { mode: 1, forward: 2, turn });
      }
      if (v.phases.some((ph) => ph.t === t)) api.send('PB_WS_SC_Foothold', point(v.phases, t));
      if (t === over.t) {
        const won = over.team1_score > over.team2_score;
        api.gameOver(Object.assign({
          player_scores: [
            score(0, { mvp_score: won ? 34 : 20, damage_point: 200, damage_percent: 0.5, capture_point: won ? 120 : 60, capture_percent: 0.6, exp_point: 90, exp_percent: 0.5 }),
            score(1, { mvp_score: won ? 26 : 18, damage_point: 200, damage_percent: 0.5, capture_point: won ? 80 : 40, capture_percent: 0.4, exp_point: 90, exp_percent: 0.5 }),
            score(2, { mvp_score: 21, damage_point: 300, damage_percent: 0.75, capture_point: 50, capture_percent: 1, contain_point: 40, contain_percent: 0.8, exp_point: 70, exp_percent: 0.6 }),
            score(3, { mvp_score: 8, damage_point: 100, damage_percent: 0.25, contain_point: 10, contain_percent: 0.2, exp_point: 45, exp_percent: 0.4 }),
          ],
        }, Object.fromEntries(Object.entries(over).filter(([k]) => k !== 't'))));
      }
    },
  };
}

module.exports = Object.assign(scenario('points'), { variant: scenario });
