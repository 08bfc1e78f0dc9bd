'use strict';
// The first battle of a new player (mode GM_Guide), as the tutorial expects
// its server to play it. The client's ship (0, TEAM_1) lies at (-20, 0)
// facing east; it is the tutorial's own ship (a cruiser: main guns and
// torpedoes), not the account's. Three enemies (1, 2, 3, TEAM_2) lie still
// within its sight (60): the first ahead, the second ahead on the left, the third abeam on the
// right (where the torpedoes reach), the last two out of the camera's lock
// until the player turns it (the lock lessons). The
// client tells the server each finished lesson with a PB_WS_CS_ClientMsg
// (msg 1); the server answers:
//   - a fire command sinks the next enemy (a deadly shot of the client's)
//     ten frames later: the first from the start, the second after the first
//     finished lesson, the third after the second; each kill gains the client
//     120 experience (PB_WS_SC_ExpEvents with its total);
//   - after the third finished lesson the client's ship is reborn (an
//     ACTIVE_PLAYER_STATUS record) at (-20, 0), ten frames later;
//   - after the seventh the capture point "A" comes, ahead on the left;
//   - once the client sails (a command with forward > 0) after the point
//     came, team 1 captures it (5 a frame) and then scores on it (one score
//     frame a frame of 60); on the full score team 1 wins the point and,
//     ten frames later, the battle (1:0). Each update goes out on a fifth
//     frame with what every client has counted since the one before.
// Each answer is logged ("what": "kill", "reborn", "point", "captured",
// "won") with its frame, beside the client's lessons ("what": "lesson").

const fs = require('fs');
const path = require('path');
const { counted } = require('./lib/foothold');

// The ship the lessons are written for, whatever the account owns: its first
// button fires the main guns, its second launches torpedoes (the torpedo
// lesson), with the ship table's reload times (the reload lesson waits for
// the main guns), as the server sails the tutorial.
function tutorialShip() {
  const table = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'tables', 'newShip.json'), 'utf8'));
  const s = table.find((x) => x.weapon && x.weapon.first === 'cannon' && x.weapon.second === 'torpedo');
  return { ship_id: s.ship_id, reload: s.reload, torpedo_reload: s.torpedo_reload };
}

const HE = 'GUN_HE_CANNON';
// Experience a kill gains: one battle level (levels rise every 100).
const KILL_EXP = 120;
const ENEMIES = [1, 2, 3];
const POINT = { x: 25, y: 35 };

let st = null;

function reset() {
  st = { lessons: 0, kills: 0, exp: 0, pending: [], point: null, last: null, sailing: false, wonAt: -1 };
}

function later(frames, what, api) {
  st.pending.push({ at: api.frame + frames, what });
}

// Frames of holding the point takes to win it.
const SCORE_FRAMES = 60;

// The point's update: the last one with `change`, stamped with the frame it goes out in.
function send(api, change) {
  const body = Object.assign({}, st.last ? st.last.body : footholdBody(), change);
  delete body.frame;
  st.last = { body, frame: api.frame };
  api.send('PB_WS_SC_Foothold', body);
}

function footholdBody() {
  return {
    id: 1, name: 'A', type: 'EFFECT_SCORE', pos_x: POINT.x, pos_y: POINT.y, radian: 15, lock_frames: 0,
    state: 'FOOTHOLD_STATE_NONE', full: 100, current: 0, vel: 0, team1_player_cnt: 0, team2_player_cnt: 0,
    score_state: 'FOOTHOLD_SCORE_STATE_NONE', score_full_frames: SCORE_FRAMES, score_overtime_frames: SCORE_FRAMES,
    team1_score_frames: 0, team2_score_frames: 0, rope_full_frames: 100, rope_curr_frames: 100, rope_locked: false,
  };
}

function run(what, api) {
  const self = api.selfId;
  switch (what) {
    case 'kill': {
      const victim = ENEMIES[st.kills];
      if (victim === undefined) return;
      st.kills += 1;
      const p = api.players[victim];
      api.send('PB_WS_SC_Explosion', {
        fire_player_id: self, x: p.ms.x, y: p.ms.y, type: HE,
        hitted_players: [{ hitted_player_id: victim, hitted_point: 1000, max_point: 1000, type: HE }],
      });
      // Sinking an enemy gains experience (the lessons say so): the client's
      // total so far, each kill a battle level's worth.
      st.exp += KILL_EXP;
      api.send('PB_WS_SC_ExpEvents', { events: [{ pid: self, exp: st.exp }] });
      api.send('PB_WS_SC_BattleEvent', {
        dst_pid: victim, reborn_secs: 999, dying_secs: 2,
        infos: [{ src_pid: self, type_mask: 3, cnt: st.kills, reward: 0, reward_rate: 0 }],
      });
      api.log({ what: 'kill', frame: api.frame, victim, exp: st.exp });
      break;
    }
    case 'reborn': {
      const p = api.players[self];
      p.section = (p.section + 1) & 15;
      api.send('PB_WS_SC_PlayerInfo', {
        player_id: self, status: 'ACTIVE_PLAYER_STATUS',
        dynamic_info: {
          frame: api.frame, section: p.section, exp: 0, drop_hp: 0, kill_cnt: st.kills, dead_cnt: 0, assist_cnt: 0,
          reborn_frames: 0, managed: false, ms: Object.assign({ pid: self }, p.ms),
        },
      });
      api.log({ what: 'reborn', frame: api.frame });
      break;
    }
    case 'point':
      st.point = api.frame;
      send(api, {});
      api.log({ what: 'point', frame: api.frame });
      break;
    case 'gameover':
      api.gameOver({ team1_score: 1, team2_score: 0 });
      break;
    default: break;
  }
}

module.exports = {
  options: { players: 4, mode: 'GM_Guide', 'map-id': 2, 'total-frames': 100000 },
  players: [
    { id: 0, team: 'TEAM_1', ms: { x: -20, y: 0, ang: -Math.PI / 2 }, ship: tutorialShip(), ownShip: true },
    { id: 1, team: 'TEAM_2', ms: { x: 30, y: 0, ang: Math.PI / 2 } },
    { id: 2, team: 'TEAM_2', ms: { x: 20, y: 30, ang: Math.PI / 2 } },
    { id: 3, team: 'TEAM_2', ms: { x: -12, y: -45, ang: Math.PI / 2 } },
  ],
  // The point as it stands now, for a player who logs in again (none before it came).
  objectives: (t, api) => (st && st.last ? [['PB_WS_SC_Foothold', counted(st.last.body, api.frame - st.last.frame)]] : []),
  onMessage(name, m, api) {
    if (!st) reset();
    if (name === 'PB_WS_CS_ClientMsg' && m.msg === 1) {
      st.lessons += 1;
      api.log({ what: 'lesson', frame: api.frame, n: st.lessons });
      if (st.lessons === 3) later(10, 'reborn', api);
      if (st.lessons === 7) later(10, 'point', api);
    } else if (name === 'PB_WS_FireCmd') {
      // The enemy a finished lesson has opened, once per enemy.
      const opened = Math.min(st.lessons + 1, ENEMIES.length);
      const queued = st.pending.filter((e) => e.what === 'kill').length;
      if (st.kills + queued < opened) later(10, 'kill', api);
    } else if (name === 'PB_WS_MoveCmdEx' && st.point !== null && !st.sailing) {
      const w = m.cmd >>> 0;
      if (((w >>> 8) & 1) === 1 && ((w >>> 9) & 7) > 0) st.sailing = true;
    }
  },
  onFrame(frame, api) {
    if (frame === 0 || !st) reset();
    if (frame === 0) for (const id of ENEMIES) api.bot(id, { mode: 1, forward: 0, turn: 0 });
    const due = st.pending.filter((e) => e.at <= frame);
    st.pending = st.pending.filter((e) => e.at > frame);
    for (const e of due) run(e.what, api);
    if (!st.sailing || st.wonAt >= 0 || frame % 5 !== 0) return;
    // Every update carries what a client has counted since the one before:
    // the progress by its speed, then, once taken (the progress starts over
    // from 0 while team 1 holds it), team 1's score frames one a frame.
    const was = counted(st.last.body, frame - st.last.frame);
    if (was.score_state === 'FOOTHOLD_SCORE_STATE_NONE') {
      const taken = was.current >= 100;
      send(api, taken ? { current: 0, vel: 0, score_state: 'FOOTHOLD_SCORE_STATE_TEAM1' }
        : { state: 'FOOTHOLD_STATE_TEAM1', current: was.current, vel: 5, team1_player_cnt: 1 });
      if (taken) api.log({ what: 'captured', frame });
      return;
    }
    const won = was.team1_score_frames >= SCORE_FRAMES;
    send(api, { team1_score_frames: was.team1_score_frames, score_state: won ? 'FOOTHOLD_SCORE_STATE_TEAM1_WIN' : 'FOOTHOLD_SCORE_STATE_TEAM1' });
    if (won) {
      st.wonAt = frame;
      api.log({ what: 'won', frame });
      later(10, 'gameover', api);
    }
  },
};
