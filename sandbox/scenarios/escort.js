'use strict';
// A scripted 2-against-2 escort battle of 38 seconds (380 frames) on map 2:
// team 1 escorts the payload along the map's route, team 2 stops it. The
// client is player 0 (an escort) unless --battle-self-id 2 or 3 puts it among
// the stoppers. Frames t are counted from remote-frame; every update is
// stamped with the frame it is sent in and carries the values every client
// has reached by then from the one before (the lock counts down while locked,
// the time left once unlocked, the progress moves by payload_vel within the
// route), so nothing jumps but what the server changes. The client's ship is
// sunk once and reborn, so its death, its countdown and its rebirth show.
//
// t0    payload 1 at the route's start, locked for 50 frames, 1200 frames to escort
// t50   unlocked, nobody with it
// t60   both escorts with it: +60 route points a frame
// t100  an enemy sinks the client's ship (first blood), reborn in 8 s
// t140  a stopper comes in: contested, held
// t180  the client's ship is reborn at its spawn point
// t200  the stopper is gone: +60 a frame again (the middle point is passed)
// t260  nobody with it: it drifts back, -10 a frame
// t280  the escorts are back: +60 a frame to the end of the route
// t380  game over, the escorts win 1:0

const score = require('./lib/score');
const { sink, reborn } = require('./lib/sink');

// Route points of map 2's escort line as a client reads it; the middle point is halfway along it.
const ROUTE = require('./lib/route').routePoints(2);
const MIDDLE = Math.round(ROUTE / 2);
const LOCK = 50;
const LEFT = 1200;
const OVER = 380;

// The payload as every client has counted it at t from the phases below.
const PHASES = [
  { t: 0, state: 'PAYLOAD_STATE_LOCK', vel: 0, cnt: 0 },
  { t: 50, state: 'PAYLOAD_STATE_NONE', vel: 0, cnt: 0 },
  { t: 60, state: 'PAYLOAD_STATE_TEAM1', vel: 60, cnt: 2 },
  { t: 140, state: 'PAYLOAD_STATE_BOTH', vel: 0, cnt: 2 },
  { t: 200, state: 'PAYLOAD_STATE_TEAM1', vel: 60, cnt: 2 },
  { t: 260, state: 'PAYLOAD_STATE_NONE', vel: -10, cnt: 0 },
  { t: 280, state: 'PAYLOAD_STATE_TEAM1', vel: 60, cnt: 2 },
];

function payload(t) {
  let progress = 0;
  let phase = PHASES[0];
  for (let k = 0; k < t; k++) {
    phase = PHASES.filter((p) => p.t <= k).pop();
    if (phase.state !== 'PAYLOAD_STATE_LOCK') progress = Math.min(ROUTE, Math.max(0, progress + phase.vel));
  }
  phase = PHASES.filter((p) => p.t <= t).pop();
  return {
    id: 1, lock_frames: Math.max(0, LOCK - t), state: phase.state, left_frames: Math.max(0, LEFT - Math.max(0, t - LOCK)),
    cur_progress: progress, payload_vel: phase.vel, team1_player_cnt: phase.cnt, rope_full_frames: 100, rope_curr_frames: 0,
    rope_locked: false, middle_point: MIDDLE,
  };
}

function at(t, api) {
  const self = api.selfId;
  const killer = self < 2 ? 2 : 0;
  if (PHASES.some((p) => p.t === t)) api.send('PB_WS_SC_Payload', payload(t));
  switch (t) {
    case 0:
      // The robots steer in slow circles near their spawn points (the client's word is its own).
      for (const [pid, turn] of [[0, 1], [1, 1], [2, -1], [3, -1]]) if (pid !== self) api.bot(pid, { mode: 1, forward: 2, turn });
      break;
    case 100:
      sink(api, self, killer, 8);
      break;
    case 180:
      reborn(api, self);
      break;
    case OVER:
      api.gameOver({
        team1_score: 1, team2_score: 0, winner_mvp: 1, loser_mvp: killer < 2 ? 3 : killer,
        player_scores: [
          score(0, { kill_cnt: killer === 0 ? 1 : 0, dead_cnt: self === 0 ? 1 : 0, mvp_score: 30, damage_point: 300, damage_percent: 0.5, capture_point: 90, capture_percent: 0.45, exp_point: 90, exp_percent: 0.5 }),
          score(1, { dead_cnt: self === 1 ? 1 : 0, mvp_score: 35, damage_point: 300, damage_percent: 0.5, capture_point: 110, capture_percent: 0.55, exp_point: 90, exp_percent: 0.5 }),
          score(2, { kill_cnt: killer === 2 ? 1 : 0, dead_cnt: self === 2 ? 1 : 0, mvp_score: 18, damage_point: 400, damage_percent: 0.8, contain_point: 40, contain_percent: 1, exp_point: 60, exp_percent: 0.6 }),
          score(3, { dead_cnt: self === 3 ? 1 : 0, mvp_score: 10, damage_point: 100, damage_percent: 0.2, exp_point: 40, exp_percent: 0.4 }),
        ],
      });
      break;
    default:
      break;
  }
}

module.exports = {
  // The game over comes from the script; over-frame only as a backstop.
  options: { players: 4, mode: 'GM_Escort', 'map-id': 2, 'total-frames': 3000, 'over-frame': 100000 },
  route: ROUTE,
  phases: PHASES.map((p) => p.t),
  // The payload as it stands at t, for a player who logs in again.
  objectives: (t) => (t >= 0 && t < OVER ? [['PB_WS_SC_Payload', payload(t)]] : []),
  onFrame(frame, api) {
    at(frame - api.options.remoteFrame, api);
  },
};
