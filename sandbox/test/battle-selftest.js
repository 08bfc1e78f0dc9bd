#!/usr/bin/env node
'use strict';
// Quick check of the battle stand-in from Node: handshake, login, match,
// start, a few relayed frames in order, ping and pong, game over; an
// arranged battle of two players; the assault and escort scenarios; a
// slow network's late, bunched and held frames.
//   node sandbox/test/battle-selftest.js
const assert = require('assert');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const battle = require('../services/battle');
const { frame, root, play } = require('../tools/miniclient');

const ids = root.lookupEnum('all_msg.MsgType').values;
const nameOf = new Map(Object.entries(ids).map(([k, v]) => [v, k.slice(3)]));

// The message names of replay content, in order.
function replayNames(content) {
  const buf = Buffer.from(content, 'base64');
  const out = [];
  for (let at = 0; at + 4 <= buf.length; at += buf.readUInt16LE(at)) out.push(nameOf.get(buf.readUInt16LE(at + 2)));
  return out;
}

// A scenario module that sends from onFrame: once without a frame, once with its own.
function scenarioFile() {
  const file = path.join(os.tmpdir(), `battle-selftest-${process.pid}.js`);
  fs.writeFileSync(file, `module.exports = { onFrame(f, api) {
    if (f === 11) api.send('PB_WS_SC_DepthBomb', { id: 1 });
    if (f === 12) api.send('PB_WS_SC_DepthBomb', { id: 2, frame: 99 });
  } };\n`);
  return file;
}

async function main() {
  const scenario = scenarioFile();
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '20', 'over-frame': '13', 'remote-frame': '10', 'run-on': '2', 'prepare-ms': '50', scenario });
  const sock = net.connect(info.port, info.host);
  let buf = Buffer.alloc(0);
  let phase = 'greeting';
  const got = [];
  const done = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('timeout; got ' + got.map((g) => g.name).join(','))), 5000);
    sock.on('data', (d) => {
      buf = Buffer.concat([buf, d]);
      if (phase === 'greeting') {
        if (buf.length < 10) return;
        assert.deepStrictEqual([...buf.subarray(0, 6)], [0x4b, 0x48, 0x42, 0x53, 1, 0]);
        const k = buf.subarray(6, 10);
        buf = buf.subarray(10);
        const r = Buffer.from([1, 2, 3, 4, 5, 6, 7, 8]);
        sock.write(Buffer.concat([Buffer.from('KH'), r, battle.derive(r, k)]));
        sock.write(frame('PB_WS_CS_Login', { user_id: 'u1', version: '1' }));
        sock.write(frame('PB_Ping', { user_data: 'u1' }));
        phase = 'frames';
      }
      while (buf.length >= 4 && buf.length >= buf.readUInt16LE(0)) {
        const len = buf.readUInt16LE(0);
        const id = buf.readUInt16LE(2);
        const name = nameOf.get(id);
        const msg = root.lookupType('all_msg.' + name).decode(buf.subarray(4, len));
        buf = buf.subarray(len);
        got.push({ name, msg });
        if (name === 'PB_WS_SC_StaticGameInfo') sock.write(frame('PB_WS_CS_StartGame', {}));
        if (name === 'PB_WS_SC_DynamicGameInfo') {
          sock.write(frame('PB_WS_MoveCmdEx', { frame: 10, cmd: battle.packCmd({ pid: 0, forward: 3 }) }));
          sock.write(frame('PB_WS_CS_GameplayPing', { lag_frames: 1 }));
          // A dive order, and a second one while that dive still runs.
          sock.write(frame('PB_WS_AbilityCmd', { type: 2, param: 1 }));
          sock.write(frame('PB_WS_AbilityCmd', { type: 2, param: 0 }));
          // A carrier's plane order.
          sock.write(frame('PB_WS_FireCmd', { gun_id: 4, type: 'GUN_PLANE', sub_type: 0, ang: 0, bullets: [{ distance: 0, ang: 0 }] }));
        }
        if (name === 'PB_WS_SC_GameOver') { clearTimeout(timer); resolve(); }
      }
    });
  });
  await done;
  const names = got.map((g) => g.name);
  assert.ok(names.includes('PB_Pong'));
  assert.strictEqual(names.filter((n) => n === 'PB_WS_SC_LoginSucceed').length, 1);
  assert.ok(names.indexOf('PB_WS_SC_PrepareGameInfo') < names.indexOf('PB_WS_SC_StaticGameInfo'));
  assert.ok(names.includes('PB_WS_SC_GameplayPong'));
  const batches = got.filter((g) => g.name === 'PB_WS_MoveCmdExs');
  assert.strictEqual(batches.length, 4); // frames 10..13
  assert.strictEqual(batches[0].msg.movecmds.length, 2);
  const over = got.find((g) => g.name === 'PB_WS_SC_GameOver').msg;
  assert.strictEqual(over.frame, 13);
  // Scenario sends are stamped with the frame they go out in; a frame of their own is kept.
  const bombs = got.filter((g) => g.name === 'PB_WS_SC_DepthBomb').map((g) => [g.msg.id, g.msg.frame]);
  assert.deepStrictEqual(bombs, [[1, 11], [2, 99]]);
  // Ships enter with full oxygen: 100 seconds of it are 1000 frames.
  const active = got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.dynamic_info);
  assert.ok(active.length >= 2 && active.every((g) => g.msg.dynamic_info.oxygen_frames === 1000));
  // The plane order is relayed and answered with a plane of the sender's that
  // flies out from its spawn along the order's angle and back.
  assert.ok(got.some((g) => g.name === 'PB_WS_FireCmd'));
  const planes = got.filter((g) => g.name === 'PB_WS_SC_Planes').map((g) => g.msg.planes);
  assert.strictEqual(planes.length, 1);
  const pl = planes[0][0];
  assert.strictEqual(pl.fire_player_id || 0, 0);
  assert.strictEqual(pl.gun_id, 4);
  assert.ok(pl.end_x > pl.start_x && pl.back_x === pl.start_x && pl.total_fly_frames > 0);
  // The dive order is answered with one diving effect on the diver, from the
  // surface down over its frames; the order during the dive is dropped.
  const dives = got.filter((g) => g.name === 'PB_WS_SC_PlayerEffect').map((g) => g.msg);
  assert.strictEqual(dives.length, 1);
  assert.strictEqual(dives[0].type, 8);
  assert.strictEqual(dives[0].player_id || 0, 0);
  assert.strictEqual(dives[0].param1 || 0, 0);
  assert.ok(dives[0].param2 > 0 && dives[0].left_frames > 0 && dives[0].left_frames === dives[0].total_frames);
  assert.ok(Math.abs(dives[0].param2 * dives[0].left_frames - 30) < 1e-6);
  fs.unlinkSync(scenario);
  sock.destroy();
  await battle.stop();
  await arrangedMeeting();
  await takenBackDuringThePick();
  await bornInOpenWater();
  await assaultBattle();
  await escortBattle();
  await diveAfterRebirth();
  await switches();
  await resets();
  await slowNetwork();
  await takenUpAgain();
  await countsTakenUp();
  await reloadsTakenUp();
  await diveTakenUp();
  await effectsTakenUp();
  await hitPointsTakenUp();
  await placeTakenUp();
  await takenBackWhileOthersPlay();
  await lobbyFleet();
  await tutorialShip();
  await tutorialExperience();
  await loggedInElsewhere();
  await edgeShapes();
  await objectivesTakenUp();
  await objectiveCourses();
  await countedScores();
  await leftShownManaged();
  await accountLegion();
  await matchPoints();
  await mvpsOfTheBattle();
  console.log('battle self-test passed:', names.length, 'frames');
}

// A client killed mid-battle: the battle runs on without it, the same account
// logs in again and is brought in at the current frame with the same battle,
// and its one result comes at the game over; the battle's replay holds all of it. A battle that ends while nobody
// is connected reports its result all the same and cannot be joined again.
async function takenUpAgain() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '150', 'run-on': '1', 'prepare-ms': '20',
    'keep-ms': '3000' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  const reports = [];
  battle.onResult((r) => reports.push(r));
  const addr = `127.0.0.1:${info.port}`;
  const first = await play({ port: info.port, userId: 'cy', timeoutMs: 5000, quitAfter: 5 });
  const dyn = (got) => got.find((g) => g.name === 'PB_WS_SC_DynamicGameInfo').msg;
  // The own record's first-time flag (the start countdown): a battle's first login only.
  const firstTime = (got) => got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.static_info && g.msg.static_info.is_you)
    .map((g) => !!g.msg.static_info.is_first_time)[0];
  assert.strictEqual(firstTime(first), true, 'the first login into a battle is its first time');
  const mid = (got) => got.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg.mid;
  await until(() => battle.runningFor('cy'));
  assert.strictEqual(battle.runningFor('cy'), addr, 'the running battle is there to be taken up');
  assert.strictEqual(battle.runningFor('nobody'), null);
  const second = await play({ port: info.port, userId: 'cy', timeoutMs: 5000, startAfterMs: 60 });
  assert.strictEqual(mid(second), mid(first), 'the same battle');
  // The battle's description comes again, in its running state (no ship pick).
  const prep = second.filter((g) => g.name === 'PB_WS_SC_PrepareGameInfo').map((g) => g.msg.room_state);
  assert.deepStrictEqual(prep, ['ROOM_STATE_BATTLE']);
  assert.strictEqual(firstTime(second), false, 'taken up again: not its first time');
  const d1 = dyn(first).remote_frame || 0;
  const d2 = dyn(second);
  assert(d2.remote_frame > d1 + 5, `it ran on while away (${d1} -> ${d2.remote_frame})`);
  assert.strictEqual(d2.local_frame, d2.remote_frame);
  // Its relayed frames begin after its dynamic game information, none before.
  const names = second.map((g) => g.name);
  assert(names.indexOf('PB_WS_MoveCmdExs') > names.indexOf('PB_WS_SC_DynamicGameInfo'), names.slice(0, 20).join());
  assert.strictEqual(reports.length, 1);
  assert.deepStrictEqual(reports[0].players.map((x) => [x.userId, x.win]), [['cy', true]]);
  assert.strictEqual(battle.runningFor('cy'), null);
  // Its replay is the whole battle: described and started once, every frame
  // relayed while away and after the login again, and the game over last.
  const replay = replayNames(battle.replayContent(mid(first)));
  const count = (n) => replay.filter((x) => x === n).length;
  assert.deepStrictEqual(['PB_WS_SC_PrepareGameInfo', 'PB_WS_SC_StaticGameInfo', 'PB_WS_SC_DynamicGameInfo', 'PB_WS_SC_GameOver']
    .map(count), [1, 1, 1, 1], 'described, started and ended once');
  const over = second.find((g) => g.name === 'PB_WS_SC_GameOver').msg.frame;
  assert.strictEqual(count('PB_WS_MoveCmdExs'), over - (dyn(first).remote_frame || 0) + 1, 'no frame missing');
  assert.strictEqual(replay[replay.length - 1], 'PB_WS_SC_GameOver');

  // Gone for good: the game over comes with nobody there.
  const gone = await play({ port: info.port, userId: 'dee', timeoutMs: 5000, quitAfter: 3 });
  await until(() => battle.runningFor('dee'));
  assert.strictEqual(battle.runningFor('dee'), addr);
  await until(() => reports.length >= 2);
  assert.strictEqual(reports.length, 2, 'the battle ended on its own');
  assert.deepStrictEqual(reports[1].players.map((x) => x.userId), ['dee']);
  // Quit and not back: a loss, though its side won; one back by the game over keeps its side's win.
  assert.deepStrictEqual(reports[1].players.map((x) => [x.win, x.mvp, x.quit]), [[false, false, true]]);
  assert.deepStrictEqual(reports[0].players.map((x) => [x.win, x.quit]), [[true, false]]);
  assert.strictEqual(battle.runningFor('dee'), null);
  const fresh = await play({ port: info.port, userId: 'dee', timeoutMs: 5000 });
  assert.notStrictEqual(mid(fresh), mid(gone), 'a battle of its own again');
  assert.deepStrictEqual([firstTime(gone), firstTime(fresh)], [true, true], 'each battle has its first time');
  assert.strictEqual(reports.length, 3);
  battle.onResult(null);
  await battle.stop();
}

// Taken up again after the client's ship was sunk: the records the login
// again brings carry each player's kills, deaths and assists so far.
async function countsTakenUp() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '2', 'prepare-ms': '20', 'run-on': '1', scenario: 'assault',
    'keep-ms': '3000' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  await play({ port: info.port, userId: 'ko', timeoutMs: 20000, quitAfter: 200 });
  await until(() => battle.runningFor('ko'));
  const again = await play({ port: info.port, userId: 'ko', timeoutMs: 20000 });
  await battle.stop();
  const counts = again.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS').slice(0, 4)
    .map((g) => { const d = g.msg.dynamic_info; return [g.msg.player_id || 0, d.kill_cnt || 0, d.dead_cnt || 0, d.assist_cnt || 0]; });
  assert.deepStrictEqual(counts, [[0, 0, 1, 0], [1, 0, 0, 0], [2, 1, 0, 0], [3, 0, 0, 0]]);
}

// Taken up again while its guns reload: the own ship's active record lists
// each gun that fired with the frames it has left (the launcher on its own,
// longer time), the secondary guns none, and the other ships nothing.
async function reloadsTakenUp() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '400', 'run-on': '1', 'prepare-ms': '20',
    'keep-ms': '3000' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  let fired = false;
  await play({ port: info.port, userId: 'rl', timeoutMs: 5000, quitAfter: 5, onFrame(name, msg, send) {
    if (name !== 'PB_WS_MoveCmdExs' || fired) return;
    fired = true;
    for (const [gun_id, type] of [[1, 'GUN_HE_CANNON'], [3, 'GUN_TORPEDO'], [5, 'GUN_SUB_GUN']]) {
      send('PB_WS_FireCmd', { gun_id, type, ang: 0, bullets: [{ distance: 10, ang: 0 }] });
    }
  } });
  await until(() => battle.runningFor('rl'));
  const again = await play({ port: info.port, userId: 'rl', timeoutMs: 5000, quitAfter: 2 });
  await battle.stop();
  const active = again.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS');
  const own = active.find((g) => (g.msg.player_id || 0) === 0).msg.dynamic_info.reloads.map((r) => [r.gun_id, r.reload]);
  assert.deepStrictEqual(own.map((r) => r[0]), [1, 3], 'the guns that fired, no secondary guns');
  // Ship 1 reloads its main guns in 6 s and its torpedoes in 12 s (60 and 120 frames).
  assert.ok(own[0][1] > 0 && own[0][1] < 60, `main guns part way (${own[0][1]})`);
  // (the two commands may reach the server a frame apart)
  assert.ok(Math.abs(own[1][1] - own[0][1] - 60) <= 1, `the launcher on its own time (${own})`);
  assert.ok(active.filter((g) => (g.msg.player_id || 0) !== 0).every((g) => !(g.msg.dynamic_info.reloads || []).length));
}

// Taken up again while submarines are under water: the own ship, whose dive
// order was answered and is over, comes back at its full depth; a robot that a
// scenario sent on a long dive comes back part way down with that dive going on.
async function diveTakenUp() {
  const file = path.join(os.tmpdir(), `battle-selftest-dive-${process.pid}.js`);
  fs.writeFileSync(file, `module.exports = { onFrame(f, api) {
    if (f === 3) api.send('PB_WS_SC_PlayerEffect', { player_id: 1, src_player_id: 1, type: 'EFFECT_DIVING',
      param1: 5, param2: 0.01, left_frames: 1000, total_frames: 1000, events: 'EFFECT_EVENT_BORN' });
  } };\n`);
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '900', 'run-on': '1', 'prepare-ms': '20',
    'keep-ms': '3000', players: '3', scenario: file });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  let dived = false;
  await play({ port: info.port, userId: 'dv', timeoutMs: 5000, quitAfter: 40, onFrame(name, msg, send) {
    if (name !== 'PB_WS_MoveCmdExs' || dived) return;
    dived = true;
    send('PB_WS_AbilityCmd', { type: 2, param: 1 });
  } });
  await until(() => battle.runningFor('dv'));
  const again = await play({ port: info.port, userId: 'dv', timeoutMs: 5000, quitAfter: 2 });
  await battle.stop();
  fs.unlinkSync(file);
  const dyn = (pid) => again.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS' &&
    (g.msg.player_id || 0) === pid).msg.dynamic_info;
  assert.strictEqual(dyn(0).diving_depth, 30, 'the own dive is over: full depth');
  assert.ok(!(dyn(0).effect_players || []).length, 'no dive running on the own ship');
  const robot = dyn(1);
  assert.ok(robot.diving_depth >= 5 && robot.diving_depth < 15, `part way down (${robot.diving_depth})`);
  assert.strictEqual(robot.effect_players.length, 1);
  const e = robot.effect_players[0];
  assert.ok(e.type === 8 || e.type === 'EFFECT_DIVING');
  assert.ok(e.left_frames > 0 && e.left_frames < 1000 && e.total_frames === 1000, `the dive goes on (${e.left_frames})`);
  assert.ok(Math.abs(e.param1 - 5 - 0.01 * (1000 - e.left_frames)) < 1e-3 && Math.abs(e.param2 - 0.01) < 1e-6);
  assert.ok(!('diving_depth' in dyn(2)) || !dyn(2).diving_depth, 'a ship on the surface says nothing of a depth');
}

// Taken up again after hits, a repair, kills and a rebirth: each ship's active
// record gives the hit points it has lost as a client counted them (hits
// capped at the maximum, which the captain level raises; a kill's reward
// heals; each 50th frame repairs), a sunk ship all of them and the frames
// until its rebirth, a reborn one what its rebirth gave, and the experience.
async function hitPointsTakenUp() {
  const file = path.join(os.tmpdir(), `battle-selftest-hp-${process.pid}.js`);
  fs.writeFileSync(file, `module.exports = {
    players: [{ id: 0, ship: { repair: 0 } }, { id: 1, ship: { repair: 100 } }, { id: 3, ship: { repair: 0 } }],
    onFrame(f, api) {
      const hit = (id, n) => ({ hitted_player_id: id, hitted_point: n, max_point: 1000, type: 'GUN_HE_CANNON' });
      if (f === 2) {
        api.send('PB_WS_SC_Explosion', { fire_player_id: 3, x: 0, y: 0, type: 'GUN_HE_CANNON',
          hitted_players: [hit(0, 1040), hit(1, 400), hit(2, 2000), hit(3, 100)] });
        api.send('PB_WS_SC_BattleEvent', { dst_pid: 2, reborn_secs: 60, dying_secs: 2,
          infos: [{ src_pid: 3, type_mask: 2, cnt: 1, reward: 40, reward_rate: 0 }] });
      }
      if (f === 3) api.send('PB_WS_SC_ExpEvents', { events: [{ pid: 0, exp: 250 }] });
      if (f === 4) api.send('PB_WS_SC_Explosion', { fire_player_id: 3, x: 0, y: 0, type: 'GUN_HE_CANNON', hitted_players: [hit(0, 40)] });
      if (f === 5) api.send('PB_WS_SC_BattleEvent', { dst_pid: 1, reborn_secs: 1, dying_secs: 2, infos: [] });
      if (f === 6) api.send('PB_WS_SC_PlayerInfo', { frame: 6, player_id: 1, status: 'ACTIVE_PLAYER_STATUS',
        dynamic_info: { frame: 6, section: 1, drop_hp: 700, reborn_frames: 0, ms: api.players[1].ms } });
      // Ship 3 takes a hit on every frame from 20 on, while the login again loads too.
      if (f >= 20) api.send('PB_WS_SC_Explosion', { fire_player_id: 2, x: 0, y: 0, type: 'GUN_HE_CANNON', hitted_players: [hit(3, 1)] });
    } };\n`);
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '900', 'run-on': '1', 'prepare-ms': '20',
    'keep-ms': '3000', players: '4', scenario: file });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  await play({ port: info.port, userId: 'hp', timeoutMs: 5000, quitAfter: 10 });
  await until(() => battle.runningFor('hp'));
  // A login again that takes its time loading: what happened meanwhile comes
  // with its start, each ship again as it stands at the frame the relay takes up.
  const again = await play({ port: info.port, userId: 'hp', timeoutMs: 5000, quitAfter: 2, startAfterMs: 300 });
  await battle.stop();
  fs.unlinkSync(file);
  const start = again.findIndex((g) => g.name === 'PB_WS_SC_DynamicGameInfo');
  const dyn = (pid) => again.slice(0, start).reverse().find((g) => g.name === 'PB_WS_SC_PlayerInfo' &&
    g.msg.status === 'ACTIVE_PLAYER_STATUS' && (g.msg.player_id || 0) === pid).msg.dynamic_info;
  const at = dyn(0).frame;
  assert.strictEqual(at, again[start].msg.remote_frame, 'the records stand at the frame the relay takes up');
  assert.ok(at > 10, `taken up where the battle ran on to (${at})`);
  // Ship 1 repairs 5 * 1000 / 99 = 50 on each 50th frame after its rebirth at 6.
  let repairs = 0;
  for (let f = 7; f < at; f++) if (f % 50 === 0) repairs++;
  const life = (d) => [d.drop_hp || 0, d.reborn_frames || 0, d.exp || 0];
  assert.deepStrictEqual([0, 1, 2, 3].map((pid) => life(dyn(pid))), [
    [1040, 0, 250],                          // hit to its maximum 1000, then 40 more once level 2 made it 1050
    [Math.max(0, 700 - 50 * repairs), 0, 0], // reborn with 700 lost
    [1000, 2 + 600 - at, 0],                 // sunk at 2 for 60 s
    [60 + at - 20, 0, 0],                    // its kill's reward healed 40; one more lost on each frame from 20
  ]);
}

// Taken up again after sailing off: the own ship comes back where it last
// reported itself, not at its spawn; a robot, which the clients steer, at its spawn.
async function placeTakenUp() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '400', 'run-on': '1', 'prepare-ms': '20',
    'keep-ms': '3000' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  let n = 0;
  const first = await play({ port: info.port, userId: 'pl', timeoutMs: 5000, quitAfter: 6, onFrame(name, msg, send) {
    if (name === 'PB_WS_MoveCmdExs' && ++n === 3) send('PB_WS_MoveState', { pid: 0, x: -31.5, y: 118, ang: 0.5, ang_vel: 0, line_vel_x: 1, line_vel_y: 0, view_ang: 0 });
  } });
  await until(() => battle.runningFor('pl'));
  const again = await play({ port: info.port, userId: 'pl', timeoutMs: 5000, quitAfter: 2 });
  await battle.stop();
  const ms = (got, pid) => got.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS' &&
    (g.msg.player_id || 0) === pid).msg.dynamic_info.ms;
  const at = (m) => [m.x, m.y, m.ang];
  assert.deepStrictEqual(at(ms(again, 0)), [-31.5, 118, 0.5], 'the own ship where it last was');
  assert.deepStrictEqual(at(ms(again, 1)), at(ms(first, 1)), 'the robot at its spawn');
}

// Taken up again while its ship burns and dives: the own active record lists
// both effects with the frames they have left at the login's frame, the dive
// from the depth it has reached, and the depth itself; the others run none.
async function effectsTakenUp() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '30', 'prepare-ms': '20', 'run-on': '1', scenario: 'skirmish',
    'keep-ms': '3000' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  let batches = 0;
  const first = await play({ port: info.port, userId: 'fx', timeoutMs: 5000, quitAfter: 14, onFrame(name, msg, send) {
    if (name === 'PB_WS_MoveCmdExs' && ++batches === 12) send('PB_WS_AbilityCmd', { type: 'ABILITY_DIVING', param: 1 });
  } });
  await until(() => battle.runningFor('fx'));
  const again = await play({ port: info.port, userId: 'fx', timeoutMs: 5000, quitAfter: 2 });
  await battle.stop();
  const sent = (type) => first.find((g) => g.name === 'PB_WS_SC_PlayerEffect' && g.msg.type === type).msg;
  const burn = sent('EFFECT_BURNING');
  const dive = sent('EFFECT_DIVING');
  const active = again.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS');
  const own = active.find((g) => (g.msg.player_id || 0) === 0).msg.dynamic_info;
  const has = (type) => own.effect_players.find((e) => e.type === type);
  const [b, d] = [has('EFFECT_BURNING'), has('EFFECT_DIVING')];
  assert.ok(b && d, `both effects (${JSON.stringify(own.effect_players)})`);
  // The login's frame: the first frame the burn has not counted yet.
  const at = burn.frame + burn.left_frames + 1 - b.left_frames;
  // (the first login saw 14 batches, the burn came in the 11th)
  assert.ok(at >= burn.frame + 4 && at <= again.find((g) => g.name === 'PB_WS_SC_DynamicGameInfo').msg.remote_frame, `frame ${at}`);
  assert.strictEqual(d.left_frames, dive.left_frames - (at - 1 - dive.frame), 'the dive counted as the burn');
  assert.ok(d.left_frames > 0 && d.left_frames < dive.left_frames, 'mid-dive');
  assert.strictEqual(d.param1, dive.param2 * (at - 1 - dive.frame), 'on from the depth reached');
  assert.strictEqual(d.param2, dive.param2);
  assert.strictEqual(own.diving_depth || 0, Math.round(d.param1));
  assert.ok(active.filter((g) => (g.msg.player_id || 0) !== 0).every((g) => !(g.msg.dynamic_info.effect_players || []).length));
}

// A room's battle goes on while one of its people restarts: the battle is
// there for that account while the other still plays it, the login brings it
// back in at the current frame, and the one result names both.
async function takenBackWhileOthersPlay() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '150', 'run-on': '1', 'prepare-ms': '20' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  const reports = [];
  battle.onResult((r) => reports.push(r));
  const addr = `127.0.0.1:${info.port}`;
  battle.arrange([{ userId: 'eve', name: 'Eve', team: 1 }, { userId: 'fay', name: 'Fay', team: 2 }]);
  const mid = (got) => got.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg.mid;
  const fay = play({ port: info.port, userId: 'fay', timeoutMs: 5000 });
  const first = await play({ port: info.port, userId: 'eve', timeoutMs: 5000, quitAfter: 5 });
  await until(() => battle.runningFor('eve'));
  assert.strictEqual(battle.runningFor('eve'), addr, 'taken back while the other plays on');
  assert.strictEqual(battle.runningFor('fay'), null, 'the one still connected is not away');
  const second = await play({ port: info.port, userId: 'eve', timeoutMs: 5000 });
  assert.strictEqual(mid(second), mid(first), 'the same battle');
  assert.deepStrictEqual(second.filter((g) => g.name === 'PB_WS_SC_PrepareGameInfo').map((g) => g.msg.room_state),
    ['ROOM_STATE_BATTLE']);
  const dyn = second.find((g) => g.name === 'PB_WS_SC_DynamicGameInfo').msg;
  assert(dyn.remote_frame > 5, `at the running frame (${dyn.remote_frame})`);
  // The one who stayed hears her leave, a robot steer for her, and her return.
  const heard = (await fay).filter((g) => g.name === 'PB_WS_PlayerLeave' || (g.name === 'PB_WS_SC_PlayerInfo' && g.msg.frame > 0))
    .map((g) => [g.name.slice(6), g.msg.player_id || 0, g.msg.status || '']);
  assert.deepStrictEqual(heard.filter((h) => h[2] !== 'ACTIVE_PLAYER_STATUS' && h[2] !== 'LOGIN_PLAYER_STATUS'), [
    ['PlayerLeave', 0, ''], ['SC_PlayerInfo', 0, 'ROBOT_MANAGED_PLAYER_STATUS'], ['SC_PlayerInfo', 0, 'RECONNECT_PLAYER_STATUS']]);
  assert.strictEqual(reports.length, 1);
  assert.deepStrictEqual(reports[0].players.map((x) => x.userId).sort(), ['eve', 'fay']);
  assert.strictEqual(battle.runningFor('eve'), null, 'over: nothing to take up');
  battle.onResult(null);
  await battle.stop();
}

// One who restarts during the ship pick of an arranged battle is handed the
// same battle and comes back to the pick, with the picks made so far.
async function takenBackDuringThePick() {
  // A relay four times the game's pace: the pick's countdown still counts 0.1 s frames.
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '25', 'over-frame': '6', 'run-on': '1', 'prepare-ms': '1500' });
  const addr = `127.0.0.1:${info.port}`;
  battle.arrange([{ userId: 'gus', name: 'Gus', team: 1 }, { userId: 'hal', name: 'Hal', team: 2 }]);
  const mid = (got) => got.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg.mid;
  const began = Date.now();
  const hal = play({ port: info.port, userId: 'hal', timeoutMs: 5000 });
  await play({ port: info.port, userId: 'gus', timeoutMs: 5000, quitOn: 'PB_WS_SC_PrepareGameInfo' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  await until(() => battle.runningFor('gus'));
  assert.strictEqual(battle.runningFor('gus'), addr, 'the battle in its pick is there for him');
  assert.strictEqual(battle.runningFor('hal'), null);
  await new Promise((r) => setTimeout(r, 400));  // four frames of the countdown at least go by
  const gone = Date.now() - began;
  const again = await play({ port: info.port, userId: 'gus', timeoutMs: 5000, quitOn: 'PB_WS_SC_PrepareGameInfo' });
  const prep = again.filter((g) => g.name === 'PB_WS_SC_PrepareGameInfo').map((g) => g.msg);
  assert.deepStrictEqual(prep.map((m) => m.room_state), ['ROOM_STATE_PREPARE'], 'back in the pick');
  const upTo = Date.now() - began;
  const left = prep[0].prepare_frames;
  assert(left < 300, `the countdown goes on where it stood (${left})`);
  assert(left >= 300 - Math.ceil(upTo / 100) && left <= 300 - Math.floor(gone / 100) + 1,
    `${left} frames left after ${gone}..${upTo} ms: the pick counts 0.1 s frames`);
  await play({ port: info.port, userId: 'gus', timeoutMs: 5000 }).then((g) => again.push(...g));
  const halsPick = again.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.player_id === 1 && g.msg.prepare_info);
  assert.strictEqual(halsPick.msg.prepare_info.ship_select.state, 'SHIP_SELECT_STATE_CONFIRM', 'the other\'s pick so far');
  assert.strictEqual(mid(again), mid(await hal), 'one battle');
  await battle.stop();
}

// The same account logs in on a second device while the first plays, in a
// battle of its own or in the same seat: the first hears PB_WS_SC_Kickout and
// is closed, what it still sends steers nothing, the second plays to the end.
async function loggedInElsewhere() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '60', 'run-on': '1', 'prepare-ms': '20' });
  const reports = [];
  battle.onResult((r) => reports.push(r));
  for (const [what, arranged] of [['own battle', false], ['same seat', true]]) {
    reports.length = 0;
    if (arranged) battle.arrange([{ userId: 'kim', name: 'Kim', team: 1 }]);
    let second = null;
    let batches = 0;
    // After the kick-out the first device keeps steering: forward 7 must never be relayed.
    const first = await play({ port: info.port, userId: 'kim', timeoutMs: 5000, onFrame: (name, msg, send) => {
      if (name !== 'PB_WS_MoveCmdExs') return;
      if (!second && ++batches >= 5) second = play({ port: info.port, userId: 'kim', timeoutMs: 5000 });
      if (second) send('PB_WS_MoveCmdEx', { frame: 0, cmd: battle.packCmd({ pid: 0, forward: 7 }) });
    } });
    assert.strictEqual(first[first.length - 1].name, 'PB_WS_SC_Kickout', `${what}: the first device is told`);
    const got = await second;
    assert(got.some((g) => g.name === 'PB_WS_SC_GameOver'), `${what}: the second device plays on`);
    const words = got.filter((g) => g.name === 'PB_WS_MoveCmdExs').flatMap((g) => g.msg.movecmds);
    assert(words.every((w) => ((w >> 9) & 7) !== 7), `${what}: the first device steers nothing`);
    assert.deepStrictEqual(reports[reports.length - 1].players.map((x) => x.userId), ['kim'], `${what}: one seat in the result`);
  }
  battle.onResult(null);
  await battle.stop();
}

// A lobby player who picks nothing sails the lobby's current ship (the first
// of his fleet), not the default ship he does not own; one the lobby does not
// know sails the default ship; a pick still takes the picked ship.
async function lobbyFleet() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '6', 'run-on': '1', 'prepare-ms': '30' });
  const fleet = [{ ship_id: 9, level: 2, parts_lvl: [1, 1, 0, 0], deck_idx: 1 }, { ship_id: 3, level: 1, parts_lvl: [0, 0, 0, 0], deck_idx: 0 },
    { ship_id: 12, level: 5, parts_lvl: [1, 1, 1, 1], deck_idx: 0 }];
  battle.fleetLookup((userId) => (userId === 'fay' ? fleet : null));
  const table = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'tables', 'newShip.json'), 'utf8'));
  const own = (got) => got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && (g.msg.prepare_info || g.msg.static_info || {}).is_you);
  const ship = (r) => { const d = r.ship_data || {}; return [d.ship_id || 0, d.level || 0, d.deck_idx || 0]; };
  for (const [userId, pick, before, after] of [
    ['fay', null, [9, 2, 1], [9, 2, 1]],
    ['fay', { ship_id: 3, deck_idx: 2 }, [9, 2, 1], [3, 1, 2]],
    ['fay', { ship_id: 12, deck_idx: 0 }, [9, 2, 1], [12, 5, 0]],
    ['gil', { ship_id: 1, deck_idx: 0 }, [1, 1, 0], [1, 1, 0]],
  ]) {
    const got = own(await play({ port: info.port, userId, timeoutMs: 5000, pick }));
    const first = got.find((g) => g.msg.prepare_info).msg.prepare_info;
    assert.deepStrictEqual(ship(first.ship_select), before, `${userId}'s selection before any pick`);
    const last = got.filter((g) => g.msg.static_info).pop().msg.static_info;
    assert.deepStrictEqual(ship(last), after, `${userId} sails`);
    // ... with the ship table's repair and reload times of the ship he sails.
    const t = table.find((x) => x.ship_id === after[0]);
    const d = last.ship_data;
    assert.deepStrictEqual([d.repair, d.reload, d.torpedo_reload, d.torpedo_speed],
      [t.repair, t.reload, t.torpedo_reload, t.torpedo_speed], `${userId}'s ship values`);
    // An owned ship sails with its level's hit points and damage (the lists start at level 0);
    // the stand-in ship of one without a fleet keeps the fixed ones, picked or not.
    const lv = userId === 'fay' ? after[1] : null;
    assert.deepStrictEqual([d.hp, d.damage, d.sub_damage, d.torpedo_damage],
      lv === null ? [1000, 100, 10, 300] : [t.hp[lv], t.damage[lv], t.sub_damage[lv], t.torpedo_damage[lv]], `${userId}'s level values`);
  }
  battle.fleetLookup(null);
  await battle.stop();
}

// The tutorial sails its own ship, the cruiser its lessons are written for
// (main guns on the first button, torpedoes on the second) with the ship
// table's reload times, not the account's first ship, and a pick keeps it.
async function tutorialShip() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'prepare-ms': '30', scenario: 'tutorial' });
  battle.fleetLookup((userId) => (userId === 'fay' ? [{ ship_id: 2, level: 1, parts_lvl: [0, 0, 0, 0], deck_idx: 0 }] : null));
  const table = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'tables', 'newShip.json'), 'utf8'));
  const cruiser = table.find((x) => x.ship_id === 1);
  assert.deepStrictEqual([cruiser.weapon.first, cruiser.weapon.second], ['cannon', 'torpedo']);
  for (const pick of [null, { ship_id: 2, deck_idx: 0 }]) {
    const got = await play({ port: info.port, userId: 'fay', timeoutMs: 5000, pick, quitAfter: 2 });
    const own = got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && (g.msg.prepare_info || g.msg.static_info || {}).is_you);
    const prep = own.find((g) => g.msg.prepare_info).msg.prepare_info;
    assert.deepStrictEqual(prep.ship_datas.map((d) => d.ship_id), [1], 'the pick lists the tutorial ship alone');
    const sails = own.filter((g) => g.msg.static_info).pop().msg.static_info.ship_data;
    assert.deepStrictEqual([sails.ship_id, sails.reload, sails.torpedo_reload], [1, cruiser.reload, cruiser.torpedo_reload],
      `sails the tutorial ship (pick ${JSON.stringify(pick)})`);
  }
  battle.fleetLookup(null);
  await battle.stop();
}

// In the tutorial each enemy the client sinks gains it experience: its total
// in the frame of the kill, and a login again finds it in the own record.
async function tutorialExperience() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '2', 'prepare-ms': '20', scenario: 'tutorial', 'keep-ms': '3000' });
  let frameNo = 0;
  const got = await play({ port: info.port, userId: 'gil', timeoutMs: 10000, quitAfter: 80, onFrame: (name, msg, send) => {
    if (name !== 'PB_WS_MoveCmdExs') return;
    frameNo++;
    if (frameNo === 1) { send('PB_WS_CS_ClientMsg', { msg: 1 }); send('PB_WS_CS_ClientMsg', { msg: 1 }); }
    if (frameNo === 2 || frameNo === 20 || frameNo === 40) send('PB_WS_FireCmd', { pid: 0, gun_id: 1, type: 'GUN_HE_CANNON', ang: 0 });
  } });
  const kills = got.map((g, i) => [g, i]).filter(([g]) => g.name === 'PB_WS_SC_BattleEvent');
  assert.strictEqual(kills.length, 3, 'three enemies sunk');
  const exps = got.filter((g) => g.name === 'PB_WS_SC_ExpEvents').map((g) => g.msg.events.map((e) => [e.pid || 0, e.exp]));
  assert.deepStrictEqual(exps, [[[0, 120]], [[0, 240]], [[0, 360]]], 'each kill gains the client experience');
  for (const [g, i] of kills) {
    const before = got.slice(0, i).reverse().find((x) => x.name === 'PB_WS_SC_ExpEvents' || x.name === 'PB_WS_MoveCmdExs');
    assert.strictEqual(before.name, 'PB_WS_SC_ExpEvents', 'in the frame of the kill');
    assert.strictEqual((before.msg.frame || 0), (g.msg.frame || 0));
  }
  const again = await play({ port: info.port, userId: 'gil', timeoutMs: 5000, quitAfter: 2 });
  const own = again.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS' && (g.msg.player_id || 0) === 0).pop();
  assert.strictEqual(own.msg.dynamic_info.exp, 360, 'a login again finds the experience');
  await battle.stop();
}

// Two players of one arranged battle meet in it: each is itself in its own
// records, each batch carries both their words, and the result names both.
async function arrangedMeeting() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '6', 'run-on': '1', 'prepare-ms': '20',
    legion: 'Iron Tide' });
  const reports = [];
  battle.onResult((r) => reports.push(r));
  const { address, key } = battle.arrange([{ userId: 'ann', name: 'Ann', team: 1, legion: 'Harbor' }, { userId: 'bo', name: 'Bo', team: 2, shipId: 3 }],
    { mapId: 2, mode: 'GM_CapturePoint' });
  assert.strictEqual(address, `127.0.0.1:${info.port}`);
  // Each sends a move word that says who it is (forward 1 or 2).
  const mover = (forward) => (name, msg, send) => {
    if (name === 'PB_WS_MoveCmdExs') send('PB_WS_MoveCmdEx', { frame: 0, cmd: battle.packCmd({ pid: 0, forward }) });
  };
  const [ann, bo] = await Promise.all([
    play({ port: info.port, userId: 'ann', timeoutMs: 5000, onFrame: mover(1) }),
    play({ port: info.port, userId: 'bo', timeoutMs: 5000, onFrame: mover(2) }),
  ]);
  const self = (got) => got.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.prepare_info && g.msg.prepare_info.is_you);
  assert.deepStrictEqual([self(ann).msg.player_id, self(bo).msg.player_id], [0, 1]);
  assert.strictEqual(self(bo).msg.prepare_info.team, 'TEAM_2');
  // Each one's legion as the lobby named it, in every record of that player; none for a player without one.
  const legions = (got, id) => got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.player_id === id)
    .map((g) => (g.msg.prepare_info || g.msg.static_info || {}).user_data).filter(Boolean).map((u) => u.legion_name || '');
  assert(legions(bo, 0).length > 1 && legions(bo, 0).every((x) => x === 'Harbor'), legions(bo, 0).join());
  assert(legions(ann, 1).every((x) => x === ''));
  const mids = [ann, bo].map((got) => got.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg.mid);
  assert.strictEqual(mids[0], mids[1], 'one battle');
  // The match's map, mode and each one's ship, as the lobby handed them
  const game = ann.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg;
  assert.deepStrictEqual([game.map_id, game.mode], [2, 'GM_CapturePoint']);
  // (before the picks: each one's pick then takes its place)
  const bosShip = ann.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.player_id === 1 && g.msg.prepare_info);
  assert.strictEqual(bosShip.msg.prepare_info.ship_datas[0].ship_id, 3);
  // Relayed words carry the sender's id in their low bits, whatever it sent.
  const batches = ann.filter((g) => g.name === 'PB_WS_MoveCmdExs').map((g) => g.msg.movecmds);
  assert(batches.every((ws) => ws.length === 2 && (ws[0] & 15) === 0 && (ws[1] & 15) === 1));
  const seen = new Set(batches.flat().map((w) => `${w & 15}:${(w >> 9) & 7}`));
  assert(seen.has('0:1') && seen.has('1:2'), 'Ann hears Bo\'s commands and her own');
  assert.strictEqual(reports.length, 1);
  assert.deepStrictEqual([reports[0].key, reports[0].winner], [key, 1]);
  assert.deepStrictEqual(reports[0].players.map((x) => [x.userId, x.team, x.win]), [['ann', 1, true], ['bo', 2, false]]);
  // The arrangement is used up: the next login of the same player plays alone.
  const again = await play({ port: info.port, userId: 'ann', timeoutMs: 5000 });
  assert.notStrictEqual(again.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg.mid, mids[0]);
  // Alone, the client carries the legion option's name; the robots none.
  assert.deepStrictEqual([legions(again, 0)[0], legions(again, 1)[0]], ['Iron Tide', '']);
  assert.strictEqual(reports[1].key, '');
  battle.onResult(null);
  await battle.stop();
}

// The walls of a map as polygons of world points: islands and shoals, by their
// outline's corners (a curve by its control points too), the centre's 1x1 red
// box at the world origin. Both mirror images, whichever way the map's y runs.
function wallsOf(mapId) {
  const maps = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'tables', 'mapConfig.json'), 'utf8')).maps;
  const svg = fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'maps',
    maps.find((m) => m.id === mapId).svg + '.svg'), 'utf8');
  const red = /<rect x="([\d.]+)" y="([\d.]+)" width="1" height="1" fill="#FF0000"/.exec(svg);
  const cx = Number(red[1]) + 0.5;
  const cy = Number(red[2]) + 0.5;
  const walls = [];
  for (const m of svg.matchAll(/<(?:polygon|path) fill="#(?:00FFFF|0000FF)" (?:points|d)="([^"]+)"/g)) {
    const n = m[1].split(/[^-\d.]+/).filter((t) => t !== '').map(Number);
    const pts = [];
    for (let i = 0; i + 1 < n.length; i += 2) pts.push([n[i] - cx, n[i + 1] - cy]);
    walls.push(pts, pts.map(([x, y]) => [x, -y]));
  }
  return walls;
}

function inside(pts, x, y) {
  let odd = false;
  for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) {
    const [xi, yi] = pts[i];
    const [xj, yj] = pts[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) odd = !odd;
  }
  return odd;
}

// A battle of its own on every map: each of sixteen ships is born in open water,
// clear of the islands and shoals by more than a hull's half width, not inside one.
async function bornInOpenWater() {
  for (const mapId of [1, 2, 3]) {
    const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '5', 'over-frame': '2', 'run-on': '1',
      'prepare-ms': '20', players: '16', 'map-id': String(mapId) });
    const got = await play({ port: info.port, timeoutMs: 5000 });
    await battle.stop();
    const born = got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS')
      .map((g) => g.msg.dynamic_info.ms);
    assert.strictEqual(born.length, 16);
    const walls = wallsOf(mapId);
    for (const ms of born)
      for (const [dx, dy] of [[0, 0], [5, 0], [-5, 0], [0, 5], [0, -5]])
        assert(!walls.some((w) => inside(w, (ms.x || 0) + dx, (ms.y || 0) + dy)),
          `map ${mapId}: a ship born at (${ms.x || 0}, ${ms.y || 0}) lies in an island or a shoal`);
  }
}

// A scenario played to its end from the side of `selfId`: its messages, the
// relayed frame each came with (the batch after it), the game's mode and map
// and the own team checked.
async function playScenario(scenario, selfId, team, modeAndMap) {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '2', 'prepare-ms': '20', 'run-on': '1', scenario, 'self-id': selfId });
  const got = await play({ port: info.port, timeoutMs: 20000 });
  await battle.stop();
  const game = got.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg;
  assert.deepStrictEqual([game.mode, game.map_id], modeAndMap);
  const self = got.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.prepare_info && g.msg.prepare_info.is_you).msg;
  assert.deepStrictEqual([self.player_id, self.prepare_info.team], [Number(selfId), team]);
  let f = 0;
  const frameOf = got.map((g) => { if (g.name === 'PB_WS_MoveCmdExs') f++; return f; });
  return { got, frameOf };
}

// The client's ship sunk by an enemy and reborn, not before its time and
// before the game over; gives the index of the kill.
function sunkAndReborn(got, frameOf, selfId, team, overAt) {
  const teamOf = new Map(got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.prepare_info)
    .map((g) => [g.msg.player_id || 0, g.msg.prepare_info.team]));
  const kill = got.findIndex((g) => g.name === 'PB_WS_SC_BattleEvent');
  assert(kill > 0, 'the client is sunk');
  const event = got[kill].msg;
  assert.strictEqual(event.dst_pid || 0, Number(selfId));
  assert(event.reborn_secs > 0);
  assert.notStrictEqual(teamOf.get(event.infos[0].src_pid || 0), team, 'by an enemy');
  const reborn = got.findIndex((g, i) => i > kill && g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS');
  assert(reborn > kill && reborn < overAt, 'reborn before the game over');
  assert.strictEqual(got[reborn].msg.player_id || 0, Number(selfId));
  assert(frameOf[reborn] - frameOf[kill] >= event.reborn_secs * 10, 'not before its time');
  const over = got[overAt].msg.player_scores.find((p) => (p.player_id || 0) === Number(selfId));
  assert.strictEqual(over.dead_cnt, 1, 'the death is on the board');
  return { kill, reborn };
}

// The assault scenario as each side plays it: the game's mode and the own team,
// then the point's updates in order (locked, unlocked, attacked, contested,
// contested with the client's ship sunk on it, attacked again, moved to its
// second place, taken) and the game over last; the client's ship reborn while
// the first point is still attacked, and an attacker fewer on it meanwhile.
// Every update is stamped with the frame it goes out in and agrees with what
// a client has counted since the one before (lock and time left down by one a
// frame, the progress by its speed, never below its last whole phase).
async function assaultBattle() {
  for (const [selfId, team] of [['0', 'TEAM_1'], ['2', 'TEAM_2']]) {
    const { got, frameOf } = await playScenario('assault', selfId, team, ['GM_Assault', 1]);
    const points = got.map((g, i) => [g, frameOf[i]]).filter(([g]) => g.name === 'PB_WS_SC_AssaultPoint');
    const overAt = got.findIndex((g) => g.name === 'PB_WS_SC_GameOver');
    assert(overAt > got.lastIndexOf(points[points.length - 1][0]), 'the game over comes after the last update');
    const fields = ['frame', 'id', 'lock_frames', 'state', 'left_frames', 'cur_progress', 'assault_vel', 'team1_player_cnt',
      'rope_full_frames', 'rope_curr_frames', 'rope_locked', 'cur_point', 'min_progress', 'max_progress', 'phase_frames',
      'pos_x', 'pos_y', 'radian'];
    for (const [g, at] of points) {
      assert.deepStrictEqual(Object.keys(g.msg).sort(), [...fields].sort(), 'every field of an update is set');
      assert.strictEqual(g.msg.frame, at, 'stamped with the frame it goes out in');
    }
    const msgs = points.map(([g]) => g.msg);
    assert.deepStrictEqual(msgs.map((m) => [m.state.replace('ASSAULT_STATE_', ''), m.cur_point]),
      [['LOCK', 0], ['NONE', 0], ['TEAM1', 0], ['BOTH', 0], ['BOTH', 0], ['TEAM1', 0], ['NONE', 1], ['TEAM1', 1], ['TEAM1', 1]]);
    const { kill, reborn } = sunkAndReborn(got, frameOf, selfId, team, overAt);
    const pointAt = (i) => msgs.filter((m) => m.frame <= frameOf[i]).pop();
    assert.strictEqual(pointAt(kill).state, 'ASSAULT_STATE_BOTH', 'sunk on the contested point');
    assert.strictEqual(pointAt(reborn).cur_point, 0, 'reborn before the first point falls');
    assert.deepStrictEqual(msgs.map((m) => m.team1_player_cnt).slice(2, 6), selfId < 2 ? [2, 2, 1, 1] : [2, 2, 2, 2],
      'an attacker fewer while the client attacker is down');
    assert(msgs[0].lock_frames > 0 && msgs.slice(1).every((m) => m.lock_frames === 0));
    assert(msgs[6].pos_x !== msgs[5].pos_x || msgs[6].pos_y !== msgs[5].pos_y, 'the second point stands elsewhere');
    const walls = wallsOf(1);
    for (const m of [msgs[0], msgs[6]])
      assert(!walls.some((w) => inside(w, m.pos_x || 0, m.pos_y || 0)), 'each point lies in open water');
    assert.strictEqual(msgs[msgs.length - 1].cur_progress, msgs[msgs.length - 1].max_progress, 'the last point is taken');
    for (let i = 1; i < msgs.length; i++) {
      const a = Object.assign({}, msgs[i - 1]);
      for (let k = a.frame; k < msgs[i].frame; k++) {
        if (a.state === 'ASSAULT_STATE_LOCK') { a.lock_frames--; continue; }
        if (a.assault_vel) {
          a.cur_progress = Math.min(a.max_progress, Math.max(a.min_progress, a.cur_progress + a.assault_vel));
          a.min_progress = a.phase_frames ? Math.trunc(a.cur_progress / a.phase_frames) * a.phase_frames : 0;
        }
        a.left_frames = Math.max(0, a.left_frames - 1);
      }
      const b = msgs[i];
      assert.deepStrictEqual([b.lock_frames, b.left_frames], [Math.max(0, a.lock_frames), a.left_frames], `counts at ${b.frame}`);
      if (b.cur_point === a.cur_point) {
        assert.deepStrictEqual([b.cur_progress, b.min_progress], [a.cur_progress, a.min_progress], `progress at ${b.frame}`);
      } else {
        assert.deepStrictEqual([a.cur_progress, b.cur_progress], [a.max_progress, 0], 'the next point starts once the first is taken');
      }
    }
    const over = got[overAt].msg;
    assert.deepStrictEqual([over.team1_score, over.team2_score, over.player_scores.length], [2, 0, 4]);
  }
}

// The escort scenario as each side plays it: map 2 and the escort mode, the
// payload's updates stamped with the frame they go out in and agreeing with
// what a client has counted since the one before (the lock down while locked,
// the time left once unlocked, the progress by its speed within the route),
// past the middle point to the end; the client's ship sunk by an enemy and
// reborn before the game over.
async function escortBattle() {
  const route = require('../scenarios/escort').route;
  for (const [selfId, team] of [['0', 'TEAM_1'], ['2', 'TEAM_2']]) {
    const { got, frameOf } = await playScenario('escort', selfId, team, ['GM_Escort', 2]);
    const overAt = got.findIndex((g) => g.name === 'PB_WS_SC_GameOver');
    const updates = got.map((g, i) => [g, frameOf[i], i]).filter(([g]) => g.name === 'PB_WS_SC_Payload');
    assert(overAt > updates[updates.length - 1][2], 'the game over comes after the last update');
    const msgs = updates.map(([g, at]) => {
      assert.strictEqual(g.msg.frame, at, 'stamped with the frame it goes out in');
      return Object.assign({ lock_frames: 0, cur_progress: 0, payload_vel: 0, team1_player_cnt: 0 }, g.msg);
    });
    assert.deepStrictEqual(msgs.map((m) => m.state.replace('PAYLOAD_STATE_', '')), ['LOCK', 'NONE', 'TEAM1', 'BOTH', 'TEAM1', 'NONE', 'TEAM1']);
    assert(msgs.every((m) => m.id === 1 && m.middle_point > 0 && m.middle_point < route));
    for (let i = 1; i < msgs.length; i++) {
      const a = Object.assign({}, msgs[i - 1]);
      for (let k = a.frame; k < msgs[i].frame; k++) {
        if (a.state === 'PAYLOAD_STATE_LOCK') { a.lock_frames--; continue; }
        a.cur_progress = Math.min(route, Math.max(0, a.cur_progress + a.payload_vel));
        a.left_frames = Math.max(0, a.left_frames - 1);
      }
      const b = msgs[i];
      assert.deepStrictEqual([b.lock_frames, b.left_frames, b.cur_progress], [Math.max(0, a.lock_frames), a.left_frames, a.cur_progress], `counts at ${b.frame}`);
    }
    assert(msgs.some((m) => m.cur_progress > m.middle_point), 'the middle point is passed');
    const last = msgs[msgs.length - 1];
    assert(last.cur_progress + last.payload_vel * (got[overAt].msg.frame - last.frame) >= route, 'the payload reaches the end');
    sunkAndReborn(got, frameOf, selfId, team, overAt);
    const over = got[overAt].msg;
    assert.deepStrictEqual([over.team1_score, over.team2_score, over.player_scores.length], [1, 0, 4]);
  }
}

// A submarine sunk while dived comes back on the surface: its dive order after
// the rebirth is answered like the first one, not dropped as a dive it already made.
async function diveAfterRebirth() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '2', 'prepare-ms': '20', 'run-on': '1', scenario: 'escort', 'self-id': '0' });
  let sunk = false;
  let dives = 0;
  const got = await play({ port: info.port, timeoutMs: 20000, onFrame: (name, msg, send) => {
    const dive = () => { send('PB_WS_AbilityCmd', { type: 2, param: 1 }); dives++; };
    if (name === 'PB_WS_MoveCmdExs' && dives === 0) dive();
    if (name === 'PB_WS_SC_BattleEvent') sunk = true;
    if (name === 'PB_WS_SC_PlayerInfo' && sunk && dives === 1 && msg.status === 'ACTIVE_PLAYER_STATUS') dive();
  } });
  await battle.stop();
  assert.strictEqual(dives, 2);
  const effects = got.filter((g) => g.name === 'PB_WS_SC_PlayerEffect' && g.msg.type === 'EFFECT_DIVING' && (g.msg.player_id || 0) === 0);
  assert.strictEqual(effects.length, 2, 'both dives answered');
  assert.ok(effects.every((e) => e.msg.param2 > 0), 'each from the surface down');
}

// A switch takes "on" as the lobby's switches do; a word it does not know is refused at start,
// not read as off.
async function switches() {
  const info = await battle.start({ host: '127.0.0.1', 'no-greeting': 'on' });
  const sock = net.connect(info.port, '127.0.0.1');
  const heard = await new Promise((resolve) => {
    let any = false;
    sock.on('data', () => { any = true; });
    setTimeout(() => resolve(any), 300);
  });
  sock.destroy();
  await battle.stop();
  assert.strictEqual(heard, false, 'no greeting with the switch on');
  assert.throws(() => battle.start({ host: '127.0.0.1', 'no-greeting': 'maybe' }), /takes on or off/);
}

// A reset at each step, from the accepted connection to a relayed frame: the
// client's end of the link fails with a reset, never waits for an answer.
async function resets() {
  for (const at of ['accept', 'greeting', 'handshake', 'login', 'match', 'start', '3']) {
    const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '20', 'prepare-ms': '50', 'reset-at': at });
    let batches = 0;
    await assert.rejects(play({ port: info.port, timeoutMs: 5000, onFrame(name) { if (name === 'PB_WS_MoveCmdExs') batches++; } }),
      (e) => ['ECONNRESET', 'EPIPE'].includes(e.code), `reset at ${at}`);
    await battle.stop();
    if (at === '3') assert.ok(batches <= 3, `no batch from frame 3 on (${batches})`);
  }
  assert.throws(() => battle.start({ host: '127.0.0.1', 'reset-at': 'later' }), /neither a frame number/);
}

// A slow, uneven network: late frames keep their order, a late pong shows in
// the ping time, and a hold lets nothing out for its time, then the held
// batches arrive together.
async function slowNetwork() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '20', 'over-frame': '30', 'prepare-ms': '50',
    'late-ms': '60', 'jitter-ms': '40', hold: '15:400', 'split-ms': '2' });
  let pingAt = 0;
  let pongMs = -1;
  const batches = [];
  const got = await play({ port: info.port, timeoutMs: 10000, onFrame(name, msg, send) {
    if (name === 'PB_WS_SC_DynamicGameInfo') { pingAt = Date.now(); send('PB_WS_CS_GameplayPing', { lag_frames: 0 }); }
    if (name === 'PB_WS_SC_GameplayPong') pongMs = Date.now() - pingAt;
    if (name === 'PB_WS_MoveCmdExs') batches.push(Date.now());
  } });
  await battle.stop();
  assert.ok(pongMs >= 60, `the pong comes late (${pongMs} ms)`);
  assert.strictEqual(batches.length, 31, 'frames 0..30, none lost');
  const over = got.find((g) => g.name === 'PB_WS_SC_GameOver').msg;
  assert.strictEqual(over.frame, 30);
  // Frame 15 and those relayed during the hold wait for its end and then come at once.
  const gaps = batches.slice(1).map((t, i) => t - batches[i]);
  const longest = Math.max(...gaps);
  assert.ok(longest >= 300, `a pause of the hold's length (${longest} ms)`);
  const after = batches.slice(gaps.indexOf(longest) + 1);
  assert.ok(after.length >= 10 && after[9] - after[0] < 150, 'the held batches arrive bunched');
}

// The edge scenario's shapes reach the client as sent: numbers no enumeration
// names, ids nobody launched, stamps behind and far ahead of their batch,
// duplicates, empty lists and the long ones, each in one frame.
async function edgeShapes() {
  const { LONG } = require('../scenarios/edges');
  const { got, frameOf } = await playScenario('edges', '0', 'TEAM_1', ['GM_TeamDeath', 1]);
  const all = (name, pick = () => true) => got.map((g, i) => ({ ...g, at: frameOf[i] }))
    .filter((g) => g.name === name && pick(g.msg));
  const one = (name, pick) => {
    const found = all(name, pick);
    assert.strictEqual(found.length, 1, `one ${name} ${pick}`);
    return found[0];
  };
  const run = got.findIndex((g) => g.name === 'PB_WS_SC_DynamicGameInfo');
  const first = frameOf[run];
  // Each enumeration field keeps the bare number on the wire.
  assert.strictEqual(one('PB_WS_SC_PlaneState', (m) => m.id === 668).msg.state, 42);
  assert.strictEqual(one('PB_WS_SC_TorpedoState', (m) => m.id === 556).msg.state, 9);
  assert.strictEqual(one('PB_WS_SC_PlayerEffect', (m) => m.player_id === 1).msg.type, 999);
  assert.strictEqual(one('PB_WS_SC_OutOfBounds', (m) => !m.player_id).msg.state, 7);
  assert.deepStrictEqual(all('PB_WS_SC_PlayerInfo', (m) => m.status === 77).map((g) => g.msg.player_id), [43, 1]);
  // Ids the battle never had, and nothing launched them before.
  assert.strictEqual(one('PB_WS_SC_BattleEvent', (m) => m.dst_pid === 77).msg.infos[1].type_mask, 0xffffffff);
  const launched = all('PB_WS_SC_Torpedos').flatMap((g) => g.msg.torpedos || []).map((t) => t.id);
  assert.ok(!launched.includes(555) && one('PB_WS_SC_TorpedoState', (m) => m.id === 555));
  assert.strictEqual(one('PB_WS_SC_PlaneState', (m) => m.id === 666).msg.state, 'PLANE_DEAD');
  assert.strictEqual(one('PB_WS_SC_PlayerInfo', (m) => m.player_id === 42).msg.status, 'ACTIVE_PLAYER_STATUS');
  // Ship 3 killed twice in one frame.
  const twice = all('PB_WS_SC_BattleEvent', (m) => m.dst_pid === 3);
  assert.deepStrictEqual(twice.map((g) => [g.msg.frame, g.msg.reborn_secs]), [[first + 6, 0xffffffff], [first + 6, 0xffffffff]]);
  // Stamps: behind the batch it comes with, and far ahead of the battle.
  const behind = one('PB_WS_SC_Explosion', (m) => m.frame === first + 2);
  assert.ok(behind.at > first + 2, 'the world has already stepped its frame');
  one('PB_WS_SC_Explosion', (m) => m.frame === 0xffffffff);
  one('PB_WS_SC_BattleEvent', (m) => m.frame === 0x80000000);
  assert.deepStrictEqual(all('PB_WS_SC_GameplayPong').map((g) => g.msg.server_frame || 0), [0xffffffff, 0]);
  // Empty lists and the long ones.
  assert.ok(one('PB_WS_SC_Torpedos', (m) => !(m.torpedos || []).length));
  assert.ok(one('PB_WS_SC_ExpEvents', (m) => !(m.events || []).length));
  assert.strictEqual(one('PB_WS_SC_ExpEvents', (m) => (m.events || []).length > 1).msg.events.length, LONG.exp);
  assert.strictEqual(one('PB_WS_SC_Explosion', (m) => (m.hitted_players || []).length > 1).msg.hitted_players.length, LONG.hits);
  assert.strictEqual(one('PB_WS_SC_Torpedos', (m) => (m.torpedos || []).length > 1).msg.torpedos.length, LONG.torpedos);
  assert.strictEqual(one('PB_WS_SC_Planes', (m) => (m.planes || []).length > 1).msg.planes.length, LONG.planes);
  assert.strictEqual(one('PB_WS_ChatMsg').msg.msg.length, 5000);
  // The board names a ship that never sailed and the client twice.
  const over = got[got.length - 1];
  assert.strictEqual(over.name, 'PB_WS_SC_GameOver');
  assert.deepStrictEqual([over.msg.frame, over.msg.winner_mvp, over.msg.loser_mvp], [first + 100, 99, 98]);
  assert.deepStrictEqual(over.msg.player_scores.map((p) => p.player_id || 0), [99, 0, 0, 1, 2, 3]);
}

// The zero-valued fields a decoded message leaves out, put back for counting.
const FOOTHOLD_ZERO = { lock_frames: 0, current: 0, vel: 0, team1_player_cnt: 0, team2_player_cnt: 0, team1_score_frames: 0,
  team2_score_frames: 0, rope_curr_frames: 0, rope_locked: false, score_state: 'FOOTHOLD_SCORE_STATE_NONE', state: 'FOOTHOLD_STATE_LOCK' };
const PAYLOAD_ZERO = { lock_frames: 0, cur_progress: 0, payload_vel: 0, team1_player_cnt: 0, left_frames: 0, rope_locked: false };
const { step: footholdStep } = require('../scenarios/lib/foothold');

// What a client holds of an objective update once it has counted it on to
// the frame of the next one (Foothold and Payload); the fields compared.
function countedOn(name, m, to, first) {
  if (name === 'PB_WS_SC_Foothold') {
    // The limits are those of the point's first update.
    const p = Object.assign({}, FOOTHOLD_ZERO, m, { full: first.full, score_full_frames: first.score_full_frames,
      score_overtime_frames: first.score_overtime_frames });
    for (let k = m.frame; k < to; k++) footholdStep(p);
    return [p.lock_frames, p.current, p.team1_score_frames, p.team2_score_frames, p.rope_curr_frames];
  }
  const p = Object.assign({}, PAYLOAD_ZERO, m);
  for (let k = m.frame; k < to; k++) {
    if (p.state === 'PAYLOAD_STATE_LOCK') { p.lock_frames--; continue; }
    p.cur_progress = Math.max(0, p.cur_progress + p.payload_vel);
    p.left_frames = Math.max(0, p.left_frames - 1);
  }
  return [Math.max(0, p.lock_frames), p.cur_progress, p.left_frames];
}
const heldOf = (name, m) => (name === 'PB_WS_SC_Foothold'
  ? (({ lock_frames, current, team1_score_frames, team2_score_frames, rope_curr_frames }) =>
    [lock_frames, current, team1_score_frames, team2_score_frames, rope_curr_frames])(Object.assign({}, FOOTHOLD_ZERO, m))
  : (({ lock_frames, cur_progress, left_frames }) => [lock_frames, cur_progress, left_frames])(Object.assign({}, PAYLOAD_ZERO, m)));

// Every update of an objective agrees with what a client has counted since
// the one before: nothing jumps but what the server changes (a point's new
// score state starts its progress and its rope over).
function assertCounted(updates, what) {
  const byKind = new Map();
  for (const g of updates) {
    const key = `${g.name}:${g.msg.id || 0}`;
    const before = byKind.get(key);
    if (before) {
      const was = countedOn(g.name, before.last.msg, g.msg.frame, before.first.msg);
      const now = heldOf(g.name, g.msg);
      const taken = g.name === 'PB_WS_SC_Foothold' && (g.msg.score_state || 'FOOTHOLD_SCORE_STATE_NONE') !== (before.last.msg.score_state || 'FOOTHOLD_SCORE_STATE_NONE');
      // A new holder or an overtime starts the progress and the rope over.
      if (taken) for (const a of [was, now]) { a.splice(4, 1); a.splice(1, 1); }
      assert.deepStrictEqual(now, was, `${what}: ${key} at ${g.msg.frame} from ${before.last.msg.frame}`);
      before.last = g;
    } else byKind.set(key, { first: g, last: g });
  }
}

// Logged in again mid-battle: the objectives come as they stand, once each,
// stamped with the frame its relay starts at and before its first batch, and
// the updates after them agree with them counted on.
async function objectivesTakenUp() {
  for (const [scenario, kinds] of [['capture', ['PB_WS_SC_Foothold']], ['skirmish', ['PB_WS_SC_Foothold', 'PB_WS_SC_Payload']],
    ['escort', ['PB_WS_SC_Payload']], ['assault', ['PB_WS_SC_AssaultPoint']]]) {
    const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'prepare-ms': '20', 'run-on': '1', 'keep-ms': '5000', scenario });
    await play({ port: info.port, userId: 'ob', timeoutMs: 5000, quitAfter: 70 });
    const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
    await until(() => battle.runningFor('ob'));
    const again = await play({ port: info.port, userId: 'ob', timeoutMs: 20000 });
    await battle.stop();
    const start = again.findIndex((g) => g.name === 'PB_WS_SC_DynamicGameInfo');
    const from = again[start].msg.remote_frame || 0;
    const firstBatch = again.findIndex((g) => g.name === 'PB_WS_MoveCmdExs');
    const now = again.slice(start, firstBatch).filter((g) => kinds.includes(g.name));
    assert.deepStrictEqual(now.map((g) => [g.name, g.msg.frame]), kinds.map((k) => [k, from]), `${scenario}: the objectives at ${from}`);
    if (scenario === 'assault') {
      assert.deepStrictEqual(now[0].msg, Object.assign(require('../scenarios/assault').objectives(from, { selfId: 0 })[0][1], { frame: from }));
      continue;
    }
    // ... and the rest of the course goes on from them.
    assertCounted(now.concat(again.slice(firstBatch).filter((g) => kinds.includes(g.name))), `${scenario} taken up`);
  }
}

// The courses of the points and payloads of skirmish, capture and the
// tutorial: nothing jumps but what the server changes. The tutorial is played
// through its lessons (seven of them, then sailing once the point came).
async function objectiveCourses() {
  const kinds = ['PB_WS_SC_Foothold', 'PB_WS_SC_Payload'];
  for (const scenario of ['skirmish', 'capture', 'tutorial']) {
    const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '2', 'prepare-ms': '20', 'run-on': '1', scenario });
    let lessons = 0;
    let frameNo = 0;
    const got = await play({ port: info.port, timeoutMs: 30000, onFrame: (name, msg, send) => {
      if (scenario !== 'tutorial') return;
      // After the first frame (the tutorial starts over at frame 0).
      if (name === 'PB_WS_MoveCmdExs' && frameNo === 1) while (lessons < 7) { send('PB_WS_CS_ClientMsg', { msg: 1 }); lessons++; }
      if (name === 'PB_WS_MoveCmdExs') send('PB_WS_MoveCmdEx', { frame: frameNo++, cmd: battle.packCmd({ pid: 0, forward: 3 }) });
    } });
    await battle.stop();
    const updates = got.filter((g) => kinds.includes(g.name));
    assert(updates.length >= 4, `${scenario}: ${updates.length} updates`);
    assertCounted(updates, scenario);
    if (scenario !== 'capture') {
      const won = updates.filter((g) => g.name === 'PB_WS_SC_Foothold').pop().msg;
      assert.strictEqual(won.score_state, 'FOOTHOLD_SCORE_STATE_TEAM1_WIN', `${scenario}: team 1 wins the point`);
      assert.strictEqual(won.team1_score_frames, updates.find((g) => g.name === 'PB_WS_SC_Foothold').msg.score_full_frames,
        `${scenario}: on its full score`);
    }
  }
}

// A game over the script does not fill: each score line carries the kills,
// deaths and assists the battle events told and the damage its hits on the
// other side did (shells and its torpedoes; none for a hit on its own side),
// also as its share of its side's damage.
async function countedScores() {
  const file = path.join(os.tmpdir(), `battle-selftest-scores-${process.pid}.js`);
  fs.writeFileSync(file, `module.exports = { options: { players: 4, 'over-frame': 12 }, onFrame(f, api) {
    const hit = (by, on, n) => api.send('PB_WS_SC_Explosion', { fire_player_id: by, x: 0, y: 0, type: 'GUN_HE_CANNON',
      hitted_players: [{ hitted_player_id: on, hitted_point: n, max_point: 1000, type: 'GUN_HE_CANNON' }] });
    if (f === 3) { hit(0, 2, 300); hit(1, 3, 100); hit(0, 1, 50); hit(2, 0, 400); }
    if (f === 4) api.send('PB_WS_SC_Torpedos', { torpedos: [{ id: 7, fire_player_id: 0, x: 0, y: 0, ang: 0, line_vel_x: 1, line_vel_y: 0 }] });
    if (f === 6) api.send('PB_WS_SC_TorpedoState', { id: 7, state: 'TORPEDO_EXPLOSION', x: 0, y: 0,
      hitted_players: [{ hitted_player_id: 2, hitted_point: 700, max_point: 1000, type: 'GUN_TORPEDO' }] });
    if (f === 7) api.send('PB_WS_SC_BattleEvent', { dst_pid: 2, reborn_secs: 10, dying_secs: 2,
      infos: [{ src_pid: 0, type_mask: 3, cnt: 1, reward: 0, reward_rate: 0 }, { src_pid: 1, type_mask: 0, cnt: 0, reward: 0, reward_rate: 0 }] });
  } };\n`);
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '5', 'prepare-ms': '20', 'run-on': '1', scenario: file });
  const got = await play({ port: info.port, timeoutMs: 5000 });
  await battle.stop();
  fs.unlinkSync(file);
  const lines = got.find((g) => g.name === 'PB_WS_SC_GameOver').msg.player_scores;
  const rows = lines.map((x) => [x.player_id || 0, x.kill_cnt || 0, x.dead_cnt || 0, x.assist_cnt || 0, x.damage_point || 0,
    Math.round((x.damage_percent || 0) * 100)]);
  assert.deepStrictEqual(rows, [[0, 1, 0, 0, 1000, 91], [1, 0, 0, 1, 100, 9], [2, 0, 1, 0, 400, 100], [3, 0, 0, 0, 0, 0]]);
}

// One who logs in again while another of the battle's people is away sees
// that one's ship sailing server-steered (managed), the others' not.
async function leftShownManaged() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '150', 'run-on': '1', 'prepare-ms': '20' });
  const until = async (ok) => { for (let i = 0; i < 100 && !ok(); i++) await new Promise((r) => setTimeout(r, 20)); };
  battle.arrange([{ userId: 'ivy', name: 'Ivy', team: 1 }, { userId: 'jon', name: 'Jon', team: 2 }, { userId: 'kit', name: 'Kit', team: 1 }]);
  const jon = play({ port: info.port, userId: 'jon', timeoutMs: 5000 });
  const kit = play({ port: info.port, userId: 'kit', timeoutMs: 5000, quitAfter: 10 });
  await play({ port: info.port, userId: 'ivy', timeoutMs: 5000, quitAfter: 5 });
  await kit;
  await until(() => battle.runningFor('kit'));
  const again = await play({ port: info.port, userId: 'kit', timeoutMs: 5000 });
  const names = new Map(again.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.static_info)
    .map((g) => [g.msg.player_id || 0, g.msg.static_info.user_data.nickname]));
  // Each ship's records come at the login and again at its start: every one of them says so.
  const records = again.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.status === 'ACTIVE_PLAYER_STATUS')
    .map((g) => [names.get(g.msg.player_id || 0), !!g.msg.dynamic_info.managed]);
  assert.ok(records.length >= 3, `records (${records.length})`);
  const managed = [...new Map(records.map((r) => [r.join(), r])).values()];
  assert.deepStrictEqual(managed.sort(), [['Ivy', true], ['Jon', false], ['Kit', false]]);
  await jon;
  await battle.stop();
}

// A lobby account's own battle names the legion it serves in, as the game-over stage names the MVP's.
async function accountLegion() {
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '3', 'run-on': '1', 'prepare-ms': '20' });
  battle.profileLookup((userId) => (userId === 'lee' ? { trophy: 40, level: 3, legion: 'Sea Wolves' } : { trophy: 0, level: 2, legion: '' }));
  for (const [userId, legion] of [['lee', 'Sea Wolves'], ['mo', '']]) {
    const got = await play({ port: info.port, userId, timeoutMs: 5000 });
    const own = got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.static_info && g.msg.static_info.is_you);
    assert(own.length > 0 && own.every((g) => (g.msg.static_info.user_data.legion_name || '') === legion), `${userId}'s legion`);
  }
  battle.profileLookup(null);
  await battle.stop();
}

main().catch((e) => { console.error(e); process.exit(1); });

// The score a side plays to, in both game descriptions: ten kills by default
// (a team battle's kills count up to it; at 0 no kill would ever score).
async function matchPoints() {
  for (const [opts, want] of [[{}, 10], [{ 'match-point': '3' }, 3]]) {
    const info = await battle.start(Object.assign({ host: '127.0.0.1', 'frame-ms': '5', 'over-frame': '3', 'run-on': '1', 'prepare-ms': '20' }, opts));
    const got = await play({ port: info.port, userId: 'mp', timeoutMs: 5000 });
    await battle.stop();
    const points = ['PB_WS_SC_PrepareGameInfo', 'PB_WS_SC_StaticGameInfo'].map((n) => got.find((g) => g.name === n).msg.match_point);
    assert.deepStrictEqual(points, [want, want], JSON.stringify(opts));
  }
}

// The escort script is written for four ships (its MVPs players 1 and 2 or
// 3); two people arranged into it still get MVPs that play in the battle, each
// on its side: the winners' from team 1, the losers' from team 2.
async function mvpsOfTheBattle() {
  for (const [teams, mvps] of [[[1, 2], [0, 1]], [[1, 1], [1, 2]]]) {
    const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '2', 'prepare-ms': '20', 'run-on': '1', scenario: 'escort' });
    battle.arrange([{ userId: 'mv1', name: 'Ann', team: teams[0] }, { userId: 'mv2', name: 'Bo', team: teams[1] }], {});
    const both = await Promise.all(['mv1', 'mv2'].map((userId) => play({ port: info.port, userId, timeoutMs: 20000 })));
    await battle.stop();
    for (const got of both) {
      const teamOf = new Map(got.filter((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.prepare_info)
        .map((g) => [g.msg.player_id || 0, g.msg.prepare_info.team]));
      const over = got.find((g) => g.name === 'PB_WS_SC_GameOver').msg;
      assert.deepStrictEqual([over.winner_mvp || 0, over.loser_mvp || 0], mvps, JSON.stringify(teams));
      assert.deepStrictEqual([teamOf.get(over.winner_mvp || 0), teamOf.get(over.loser_mvp || 0)], ['TEAM_1', 'TEAM_2']);
    }
  }
}
