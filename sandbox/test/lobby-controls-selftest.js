#!/usr/bin/env node
'use strict';
// The lobby service's test controls and the road from a room into one
// battle and back, from Node: node test/lobby-controls-selftest.js
//   - fault cues: a lobby operation that never answers, resets or closes, before or after the world acted;
//   - edge cues: the world's reply at the edges the wire allows (lists, numbers, times, texts, ids, enumerations);
//   - the lobby clock: every reply's "ts" and the world's timers move with it;
//   - two players of one room meet in one battle; its result comes back
//     through "getBattleResult";
//   - a lobby player's ship pick lists the ships he owns, and his records carry his trophies and level;
//   - the sale of parts over a ship's limit (--lobby-excess).
const assert = require('assert');
const fs = require('fs');
const https = require('https');
const tls = require('tls');
const lzma = require('lzma');
const battle = require('../services/battle');
const lobby = require('../services/lobby');
const { play } = require('../tools/miniclient');

let info;
let ca;

function request(method, path, body, { raw = false, timeoutMs = 3000 } = {}) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? '' : JSON.stringify(body);
    const req = https.request({ host: info.host, port: info.port, path: '/' + path, method, ca, timeout: timeoutMs,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(data) } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const buf = Buffer.concat(chunks);
        if (raw) return resolve({ status: res.statusCode, body: buf });
        const text = path.startsWith('lobby/') && res.statusCode === 200
          ? Buffer.from(lzma.decompress(buf)).toString('utf8') : buf.toString('utf8');
        try { resolve(JSON.parse(text)); } catch (e) { resolve({ status: res.statusCode, text }); }
      });
    });
    req.on('timeout', () => { req.destroy(); resolve({ timedOut: true }); });
    req.on('error', reject);
    req.end(data);
  });
}
const op = (path, body) => request('POST', 'lobby/' + path, body);
const control = (path, body) => request(body === undefined ? 'GET' : 'POST', 'sandbox/' + path, body);

// How the transport ends when nothing is answered: "reset" (an error) or "end" (a clean close).
function rawEnding(path) {
  return new Promise((resolve) => {
    const s = tls.connect({ host: info.host, port: info.port, ca, servername: 'localhost' }, () => {
      s.write(`POST /lobby/${path} HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}`);
    });
    let got = '';
    s.on('data', (d) => { got += d; });
    s.on('error', (e) => resolve({ how: 'error', code: e.code, got }));
    s.on('end', () => resolve({ how: 'end', got }));
  });
}

async function main() {
  const b = await battle.start({ host: '127.0.0.1', 'frame-ms': '10', 'over-frame': '8', 'run-on': '1', 'prepare-ms': '20' });
  info = await lobby.start({ host: '127.0.0.1', level: '3' });
  ca = fs.readFileSync(info.caFile);

  const login = (dev) => op('login', { gameId: { udId: dev }, loginType: 0, needCreate: true });
  const ann = await login('ctl-a');
  const bo = await login('ctl-b');
  assert(ann.success && bo.success);
  // New accounts start at the level asked for; it stays theirs at the next login.
  assert.deepStrictEqual([ann.level, (await login('ctl-a')).level], [3, 3]);

  // Fault cues: one request each, then the operation answers again.
  assert.strictEqual((await control('fault', { path: 'listMails', kind: 'hang' })).ok, true);
  assert.strictEqual((await request('POST', 'lobby/listMails', { id: ann.id }, { timeoutMs: 400 })).timedOut, true, 'never answered');
  assert.strictEqual((await op('listMails', { id: ann.id })).success, true, 'the cue is used up');
  await control('fault', { path: 'listMails', kind: 'reset' });
  const reset = await rawEnding('listMails');
  assert.deepStrictEqual([reset.how, reset.code, reset.got], ['error', 'ECONNRESET', '']);
  await control('fault', { path: 'listMails', kind: 'close' });
  const closed = await rawEnding('listMails');
  assert.deepStrictEqual([closed.how, closed.got], ['end', ''], 'closed without a reply');
  await control('fault', { path: 'getPlayerAccount', kind: '500', times: -1 });
  for (let i = 0; i < 2; i++) assert.strictEqual((await request('POST', 'lobby/getPlayerAccount', { id: ann.id }, { raw: true })).status, 500);
  assert.deepStrictEqual(Object.keys(await control('faults')), ['getPlayerAccount']);
  await control('fault', { clear: true });
  assert.strictEqual((await op('getPlayerAccount', { id: ann.id })).success, true);
  assert.strictEqual((await request('POST', 'sandbox/fault', { path: 'x', kind: 'boom' }, { raw: true })).status, 400);
  // Edge cues: the world acts, and its reply goes out at the edges the wire allows, records carried
  // as JSON texts reshaped inside; the envelope ("ts", "success") stays whole.
  const sent = await op('sendMail', { id: ann.id, targetId: bo.id, mailContent: 'ahoy', gem: 0 });
  assert.strictEqual(sent.success, true);
  const plain = await op('listMails', { id: bo.id });
  const mails = (r) => r.mails.map((m) => JSON.parse(m));
  const letter = mails(plain).find((m) => m.category === 'EMAIL');
  assert(letter && letter.content.content === 'ahoy', 'the mail is there to reshape');
  const edged = async (shape) => {
    assert.strictEqual((await control('fault', { path: 'listMails', kind: 'edge', shape })).ok, true);
    const r = await op('listMails', { id: bo.id });
    assert.strictEqual(r.success, true, shape + ': the envelope stays');
    assert(Number.isInteger(r.ts) && r.ts > 1e9, shape + ': the reply keeps its server time');
    return r;
  };
  const firstMail = (r) => mails(r).find((m) => m.category !== 'DONATE' && m.content && typeof m.content === 'object') || mails(r)[0];
  const cases = [
    ['missing', (r) => assert.deepStrictEqual(Object.keys(r).sort(), ['success', 'ts'])],
    ['hollow', (r) => assert.deepStrictEqual(r.mails, plain.mails.map(() => '{}'))],
    ['empty-lists', (r) => assert.deepStrictEqual(r.mails, [])],
    ['long-lists', (r) => assert.deepStrictEqual([r.mails.length, r.mails[plain.mails.length]], [1000, plain.mails[0]])],
    ['zero', (r) => assert.strictEqual(firstMail(r).content.ts, 0)],
    ['negative', (r) => assert(firstMail(r).content.ts < 0)],
    ['top', (r) => assert.strictEqual(firstMail(r).content.ts, 2147483647)],
    ['past', (r) => assert.strictEqual(firstMail(r).content.ts, 1)],
    ['ahead', (r) => assert.strictEqual(firstMail(r).content.ts, 32503680000)],
    ['empty-strings', (r) => assert.deepStrictEqual([firstMail(r).mailId, firstMail(r).content.content], ['', ''])],
    ['long-strings', (r) => assert.deepStrictEqual([firstMail(r).content.content.length, /^[A-Za-z]+$/.test(firstMail(r).content.content)], [5000, true])],
    ['unknown-ids', (r) => assert(/^never-seen-/.test(firstMail(r).mailId) && firstMail(r).mailId !== firstMail(plain).mailId)],
    ['unknown-enums', (r) => assert.deepStrictEqual([firstMail(r).category, firstMail(r).content.msgType], ['UNKNOWN', 77])],
  ];
  for (const [shape, check] of cases) check(await edged(shape));
  assert.deepStrictEqual(mails(await op('listMails', { id: bo.id })), mails(plain), 'the cue is used up; the world is as it was');
  // The world still acts on an edged request: the mail goes out though its reply says 0 everywhere.
  await control('fault', { path: 'sendMail', kind: 'edge', shape: 'zero' });
  const zeroed = await op('sendMail', { id: ann.id, targetId: bo.id, mailContent: 'again', gem: 0 });
  assert.deepStrictEqual([zeroed.success, zeroed.gem], [true, 0]);
  assert.strictEqual((await op('listMails', { id: bo.id })).mails.length, plain.mails.length + 1);
  // The login's profile takes the shape but keeps the account's id; an unknown shape is refused.
  await control('fault', { path: 'login', kind: 'edge', shape: 'missing' });
  assert.deepStrictEqual(Object.keys(await login('ctl-a')).sort(), ['id', 'success', 'ts']);
  assert.strictEqual((await login('ctl-a')).id, ann.id);
  assert.strictEqual((await request('POST', 'sandbox/fault', { path: 'x', kind: 'edge', shape: 'odd' }, { raw: true })).status, 400);
  // "after": the world acts first, then its reply is lost or spoilt; the marked re-send gets that
  // same reply again and nothing is done twice.
  const attempt = (path, body, timeoutMs = 400) => new Promise((resolve) => {
    const data = JSON.stringify(body);
    // A connection of its own: one that a wrong length left bytes on is not used again.
    const req = https.request({ host: info.host, port: info.port, path: '/lobby/' + path, method: 'POST', ca, timeout: timeoutMs, agent: false,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(data) } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('aborted', () => resolve({ how: 'aborted', status: res.statusCode, got: Buffer.concat(chunks) }));
      res.on('end', () => resolve({ how: 'end', status: res.statusCode, got: Buffer.concat(chunks) }));
    });
    req.on('timeout', () => { req.destroy(); resolve({ how: 'timeout' }); });
    req.on('error', (e) => resolve({ how: 'error', code: e.code }));
    req.end(data);
  });
  const gemOf = async (id) => (await control('world/player?id=' + id)).gem;
  const unpack = (buf) => { try { return JSON.parse(Buffer.from(lzma.decompress(buf)).toString('utf8')); } catch (e) { return null; } };
  for (const [kind, lost] of [
    ['hang', (r) => r.how === 'timeout'],
    ['reset', (r) => r.how === 'error'],
    ['close', (r) => r.how === 'error' || (r.how === 'end' && !r.got.length)],
    ['cut', (r) => r.how === 'aborted' || r.how === 'error'],
    ['long', (r) => r.how === 'timeout'],
    ['short', (r) => r.how === 'end' && r.status === 200 && unpack(r.got) === null],
    ['garbage', (r) => r.status === 200 && unpack(r.got) === null],
    ['404', (r) => r.status === 404],
    ['500', (r) => r.status === 500],
    ['503', (r) => r.status === 503],
  ]) {
    const gem = await gemOf(ann.id);
    await control('fault', { path: 'recharge', kind, after: true });
    const body = { id: ann.id, rechargeIdx: 0, version: '1' };
    const r = await attempt('recharge', body);
    assert(lost(r), kind + ': ' + JSON.stringify(r));
    assert.strictEqual(await gemOf(ann.id), gem + 60, kind + ': the world acted once');
    const again = await op('recharge', Object.assign({}, body, { retry: true }));
    assert.deepStrictEqual([again.success, again.gem], [true, gem + 60], kind + ': the re-send has the first reply');
    assert.strictEqual(await gemOf(ann.id), gem + 60, kind + ': and nothing more');
  }
  // Two cues: the re-send's answer from the record is lost too, and the next re-send still gets it.
  {
    const gem = await gemOf(ann.id);
    await control('fault', { path: 'recharge', kind: 'close', after: true, times: 2 });
    const body = { id: ann.id, rechargeIdx: 2 };
    const closed = (r) => r.how === 'error' || (r.how === 'end' && !r.got.length);
    const first = await attempt('recharge', body);
    assert(closed(first), JSON.stringify(first));
    const marked = Object.assign({}, body, { retry: true });
    const second = await attempt('recharge', marked);
    assert(closed(second), 'the re-send is lost too: ' + JSON.stringify(second));
    assert.deepStrictEqual([(await op('recharge', marked)).gem, await gemOf(ann.id)], [gem + 180, gem + 180]);
  }
  // The same request again, lost before the world saw it: its re-send is acted on, not
  // answered with the earlier request's reply (a list asked again, a second purchase).
  for (const kind of ['close', 'hang']) {
    const gem = await gemOf(ann.id);
    const body = { id: ann.id, rechargeIdx: 0 };
    assert.strictEqual((await op('recharge', body)).gem, gem + 60);
    await control('fault', { path: 'recharge', kind });
    await attempt('recharge', body);
    assert.strictEqual(await gemOf(ann.id), gem + 60, kind + ': the lost one was not acted on');
    assert.strictEqual((await op('recharge', Object.assign({}, body, { retry: true }))).gem, gem + 120, kind + ': its re-send is');
  }
  // The same when a test's queued entry fails the request instead of the world.
  for (const kind of ['close', 'hang']) {
    const gem = await gemOf(ann.id);
    const body = { id: ann.id, rechargeIdx: 0 };
    assert.strictEqual((await op('recharge', body)).gem, gem + 60);
    await control('world/inject', { path: 'recharge', replies: [{ sandboxFault: kind }] });
    await attempt('recharge', body);
    assert.strictEqual(await gemOf(ann.id), gem + 60, kind + ' queued: the lost one was not acted on');
    assert.strictEqual((await op('recharge', Object.assign({}, body, { retry: true }))).gem, gem + 120,
      kind + ' queued: its re-send is');
  }
  await control('fault', { clear: true });
  // A cut after acting sends the first half of the real reply.
  await control('fault', { path: 'recharge', kind: 'cut', after: true });
  const half = await attempt('recharge', { id: ann.id, rechargeIdx: 1 });
  const paid = await op('recharge', { id: ann.id, rechargeIdx: 1, retry: true });
  assert(half.got.length > 0, 'a part of the reply came');
  assert.strictEqual(unpack(half.got), null);
  assert.strictEqual(paid.gem, (await gemOf(ann.id)));
  assert.strictEqual((await op('recharge', { id: ann.id, rechargeIdx: 0 })).gem, paid.gem + 60, 'then answered as ever');
  // The version document, the file list and each file take cues too; "cut" drops the link mid-reply.
  const get = (path, opts) => request('GET', path, undefined, Object.assign({ raw: true }, opts));
  const list = JSON.parse((await get('res/and/fileList')).body.toString('utf8')).saveFile;
  const first = Object.keys(list)[0];
  const whole = (await get('res/and/' + first)).body;
  await control('fault', { path: 'version.json', kind: '503' });
  await control('fault', { path: 'version.json', kind: 'garbage' });
  assert.strictEqual((await get('version.json')).status, 503);
  const garbled = (await get('version.json')).body.toString('utf8');
  assert.throws(() => JSON.parse(garbled));
  assert.strictEqual(JSON.parse((await get('version.json')).body.toString('utf8')).maintenance, false, 'then answered');
  // A notice is the whole document: "maintenance" and "resource" are always there, "info" with the notice's texts.
  for (const mode of ['maintenance', 'maintenance-nolink', 'maintenance-badlink']) {
    await control('mode', { version: mode });
    const doc = JSON.parse((await get('version.json')).body.toString('utf8'));
    assert.strictEqual(doc.maintenance, true, mode);
    assert.strictEqual(typeof doc.resource, 'string', mode + ': "resource" is always present');
    for (const k of ['title', 'content', 'url', 'confirm']) assert.strictEqual(typeof doc.info[k], 'string', mode + ' ' + k);
  }
  await control('mode', { version: 'normal' });
  await control('fault', { path: 'res/fileList', kind: 'hang' });
  assert.strictEqual((await get('res/and/fileList', { timeoutMs: 400 })).timedOut, true);
  await control('fault', { path: 'res/' + first, kind: 'cut' });
  const cut = await new Promise((resolve) => {
    const got = [];
    https.get({ host: info.host, port: info.port, path: '/res/and/' + first, ca }, (res) => {
      res.on('data', (c) => got.push(c));
      res.on('aborted', () => resolve({ aborted: true, length: Number(res.headers['content-length']), got: Buffer.concat(got) }));
      res.on('end', () => resolve({ aborted: false, got: Buffer.concat(got) }));
    }).on('error', () => resolve({ aborted: true, got: Buffer.concat(got) }));
  });
  assert.strictEqual(cut.aborted, true, 'the link dropped');
  assert(cut.got.length > 0 && cut.got.length < whole.length, 'a part of the file came');
  assert(whole.subarray(0, cut.got.length).equals(cut.got));
  assert((await get('res/and/' + first)).body.equals(whole), 'the next request has the whole file');
  // Injected entries may fail too, in turn with canned replies.
  await control('world/inject', { path: 'getLeagueData', replies: [{ sandboxFault: 'hang' }, { sandboxFault: '404' }, { success: false }] });
  assert.strictEqual((await request('POST', 'lobby/getLeagueData', { id: ann.id }, { timeoutMs: 400 })).timedOut, true);
  assert.strictEqual((await request('POST', 'lobby/getLeagueData', { id: ann.id }, { raw: true })).status, 404);
  assert.strictEqual((await op('getLeagueData', { id: ann.id })).success, false);

  // League seasons a test sets: their ends, a level and a waiting chest.
  const end = (await control('clock')).now + 30;
  await control('world/league', { seasonEnd: end, id: ann.id, llvl: 4, chest: 3 });
  const lg = await op('getLeagueData', { id: ann.id });
  assert.deepStrictEqual([lg.endTime, lg.llvl, lg.leagueChest], [end, 4, 3]);
  // The chest pays what its panel shows: the diamonds of the level it names (the legion's: gold).
  const held = await control('world/player?id=' + ann.id);
  const chestPaid = await op('getLeagueReward', { id: ann.id, leagueType: 0 });
  assert.strictEqual(chestPaid.success, true);
  assert.deepStrictEqual([chestPaid.gem - held.gem, chestPaid.gold - held.gold], [require('../services/lobby_world/tables').LEAGUE_REWARD.gem[3], 0]);
  assert.strictEqual((await op('getLeagueData', { id: ann.id })).leagueChest, 0, 'claimed once');
  assert.strictEqual((await op('getLeagueReward', { id: ann.id, leagueType: 0 })).success, false, 'paid once a season');
  await control('world/league', { seasonEnd: 0 });
  assert.notStrictEqual((await op('getLeagueData', { id: ann.id })).endTime, end, 'the clock again');
  // Names keep their markup symbols.
  await control('world/grant', { id: bo.id, name: '[ff0000]Bo[-]' });
  assert.strictEqual((await control('world/player?id=' + bo.id)).name, '[ff0000]Bo[-]');

  // The clock: replies' "ts" and the world's daily refresh move with it.
  const t0 = (await control('clock')).now;
  const refreshTs = (await op('refreshShop', { id: ann.id })).daily.refreshTs;
  const moved = await control('clock', { advance: 86400, freeze: true });
  assert(moved.frozen && moved.now >= t0 + 86400);
  const shop = await op('refreshShop', { id: ann.id });
  assert.strictEqual(shop.ts, moved.now, 'the reply carries the moved time');
  assert(shop.daily.refreshTs > refreshTs, 'a new day began');
  assert.strictEqual((await control('clock', { set: t0 + 1000 })).now, t0 + 1000);
  // An order the server knows stays pending until its time.
  const order = await control('world/order-mail', { id: ann.id, productId: 'diamonds_80', payAfter: 600 });
  const poll = () => op('pollingOrder', { id: ann.id, bundleId: 'app', transId: order.transId, receipt: '', sign: '', ts: '1' });
  assert.strictEqual((await poll()).status, 0);
  await control('clock', { advance: 600 });
  assert.strictEqual((await poll()).status, 1);
  await control('clock', { freeze: false, set: t0 });

  // A room's battle: both members get one address and key, meet in one
  // battle, and each gets the result.
  const room = await op('createRoom', { id: ann.id, password: '', serverList: [] });
  assert.strictEqual((await op('joinRoom', { id: bo.id, roomId: room.roomId, password: '', serverList: [] })).success, true);
  assert.strictEqual((await op('changeRoomMember', { id: ann.id, roomId: room.roomId, memberIdx: 1, operate: 0 })).success, true);
  assert.strictEqual((await op('roomMatch', { roomId: room.roomId, matchRegion: 0, battleVersion: '1.0.0' })).success, true);
  const pa = await op('pollingMatch', { id: ann.id });
  const pb = await op('pollingMatch', { id: bo.id });
  assert.strictEqual(pa.serverUrl, `127.0.0.1:${b.port}`);
  assert(pa.battleKey && pa.battleKey === pb.battleKey && pa.serverUrl === pb.serverUrl);
  const [fa, fb] = await Promise.all([play({ port: b.port, userId: ann.id, timeoutMs: 5000 }), play({ port: b.port, userId: bo.id, timeoutMs: 5000 })]);
  const mid = (got) => got.find((g) => g.name === 'PB_WS_SC_StaticGameInfo').msg.mid;
  assert.strictEqual(mid(fa), mid(fb), 'one battle');
  const ra = await op('getBattleResult', { id: ann.id });
  const rb = await op('getBattleResult', { id: bo.id });
  assert.deepStrictEqual([ra.win, ra.team, ra.isCustom, rb.win, rb.team], [1, 1, true, 0, 2], 'team 1 won 1:0');
  assert.deepStrictEqual([ra.rank, rb.rank], [0, 0], 'a room battle wins or loses no trophies');
  assert.strictEqual((await op('getBattleResult', { id: ann.id })).empty, true);

  // A lobby player's pick lists every ship he owns, by the table's ship ids.
  await control('world/grant', { id: ann.id, ships: [...Array(12).keys()], score: 120 });
  const rec = await control('world/player?id=' + ann.id);
  const solo = await play({ port: b.port, userId: ann.id, timeoutMs: 5000 });
  const own = solo.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.prepare_info && g.msg.prepare_info.is_you);
  const ids = own.msg.prepare_info.ship_datas.map((x) => x.ship_id);
  assert.deepStrictEqual(ids, [2, 1, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14], 'every owned ship in the pick');
  // His records carry his account's trophies and captain level (as the battle started); a robot's none.
  assert.strictEqual(rec.score, 120, 'the trophies granted him');
  const u = own.msg.prepare_info.user_data;
  assert.deepStrictEqual([u.trophy, u.level, own.msg.static_info.user_data.trophy], [rec.score, rec.level, rec.score]);
  const robot = solo.find((g) => g.name === 'PB_WS_SC_PlayerInfo' && g.msg.prepare_info && !g.msg.prepare_info.is_you);
  assert.deepStrictEqual([robot.msg.prepare_info.user_data.trophy, robot.msg.prepare_info.user_data.level], [0, 1]);

  // A long replay list: copies of the newest recording page by page, each with the same content;
  // a dropped one is refused and the list's version moves.
  const before = await op('listReplays', { id: ann.id, pageIdx: 0 });
  const made = await control('replays', { copies: 12 });
  assert.strictEqual(made.copied.length, 12);
  const p0 = await op('listReplays', { id: ann.id, pageIdx: 0 });
  const p1 = await op('listReplays', { id: ann.id, pageIdx: 1 });
  assert.strictEqual(p0.replays.length, p0.pageSize);
  assert.strictEqual(p0.replays.length + p1.replays.length, before.replays.length + 12);
  assert.notStrictEqual(p0.listVersion, before.listVersion);
  const newest = p0.replays[0].battleId;
  assert.strictEqual(newest, made.copied[11]);
  // Its reply is plain JSON, not LZMA.
  const content = async (battleId) => JSON.parse((await request('POST', 'lobby/getReplayContent', { id: ann.id, battleId },
    { raw: true })).body.toString('utf8'));
  assert.strictEqual((await content(newest)).replayContent, battle.replayContent(made.copied[0]));
  assert.ok(battle.replayContent(made.copied[0]));
  await control('replays', { drop: newest });
  assert.strictEqual((await content(newest)).success, false);
  assert.notStrictEqual((await op('listReplays', { id: ann.id, pageIdx: 0 })).listVersion, p0.listVersion);
  // A lost reply's marked re-send, and a cut one, are plain JSON as the first reply would have been.
  const keptId = made.copied[0];
  const asked = { id: ann.id, battleId: keptId };
  await control('fault', { path: 'getReplayContent', kind: 'close', after: true });
  await request('POST', 'lobby/getReplayContent', asked, { raw: true }).catch(() => null);
  const resent = await request('POST', 'lobby/getReplayContent', Object.assign({ retry: true }, asked), { raw: true });
  assert.strictEqual(JSON.parse(resent.body.toString('utf8')).replayContent, battle.replayContent(keptId));
  await control('fault', { path: 'getReplayContent', kind: 'cut', after: true });
  const halfReply = await new Promise((resolve) => {
    const data = JSON.stringify(asked);
    const req = https.request({ host: info.host, port: info.port, path: '/lobby/getReplayContent', method: 'POST', ca,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(data) } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('aborted', () => resolve(Buffer.concat(chunks)));
      res.on('end', () => resolve(Buffer.concat(chunks)));
    });
    req.on('error', () => resolve(Buffer.alloc(0)));
    req.end(data);
  });
  assert.ok(halfReply.length > 0 && halfReply.toString('utf8').startsWith('{"'), 'half of the plain reply');

  await lobby.stop();

  // What a new account meets on entering the lobby: the notice, the binding warning and the level
  // tips in its login reply, two donations as mails in its inbox; a later login carries them again.
  info = await lobby.start({ host: '127.0.0.1', level: '3', arena: '1', entry: 'notice,binding,tips,donate' });
  ca = fs.readFileSync(info.caFile);
  const cy = await login('ctl-c');
  assert.deepStrictEqual([cy.systemNotice.title, cy.systemNotice.confirm, cy.accountBindingWarning, cy.levelTips],
    ['Server Notice', 'Details', true, true]);
  assert(cy.systemNotice.content && cy.systemNotice.url.startsWith('https://'));
  const donations = (await op('listMails', { id: cy.id })).mails.map((m) => JSON.parse(m))
    .filter((m) => m.category === 'DONATE').map((m) => [m.content.fromName, m.content.shipId, m.content.moduleIdx, m.content.count]);
  assert.deepStrictEqual(donations, [['Harbour Ann', 0, 1, 2], ['Keel Bo', 0, 1, 3]]);
  assert.strictEqual(cy.dock.ships[0].modules[1], 5, 'the parts came with the mails');
  const again = await login('ctl-c');
  assert.deepStrictEqual([!!again.systemNotice, again.accountBindingWarning, again.levelTips], [true, true, true]);
  assert.strictEqual(again.clientConfig.voiceChat, false, 'voice chat is not allowed unless asked');
  await lobby.stop();

  // Voice chat allowed: every login reply's client configuration says so, a later login too.
  info = await lobby.start({ host: '127.0.0.1', arena: '1', voice: 'on' });
  ca = fs.readFileSync(info.caFile);
  for (const v of [await login('ctl-v'), await login('ctl-v')])
    assert.deepStrictEqual(v.clientConfig, { voiceChat: true, hearVolume: 100, speakVolume: 100 });
  await lobby.stop();

  // A holiday event's window in days from the start day: here it ends with the start day.
  info = await lobby.start({ host: '127.0.0.1', arena: '1', festival: 'spring,1.2,-3,0' });
  ca = fs.readFileSync(info.caFile);
  const dayOf = (shift) => new Date((Date.now() / 1000 + shift * 86400) * 1000).toISOString().slice(0, 10);
  const fe = (await login('ctl-f')).festivalEvent;
  assert.deepStrictEqual(fe, { name: 'spring', plus: 1.2, start: dayOf(-3), end: dayOf(0) });
  await control('clock', { advance: 86400 });
  assert.strictEqual((await login('ctl-f')).festivalEvent, null, 'over the day after');
  await lobby.stop();

  // Parts over the limit: the sale takes what the slots can no longer use, at the quality's price,
  // and answers the new dock and gold; with nothing over, it is refused and changes nothing.
  info = await lobby.start({ host: '127.0.0.1', arena: '1', seasoned: 'on', excess: 'on' });
  ca = fs.readFileSync(info.caFile);
  const ex = await login('ctl-x');
  const T = require('../services/lobby_world/tables');
  const left = T.remaining(0, 1);
  assert.deepStrictEqual(ex.dock.ships[0].modules, [left + 2, 0, left + 5, 0]);
  assert.deepStrictEqual([ex.dock.ships[2].level, ex.dock.ships[2].modules], [T.maxLevel(2), [3, 0, 5, 1]]);
  const sold = await op('sellModule', { id: ex.id, shipId: 0 });
  assert.deepStrictEqual([sold.success, sold.gold - ex.gold, sold.dock.ships[0].modules],
    [true, 7 * T.SALE_PRICE[T.ship(0).quality], [left, 0, left, 0]]);
  assert(sold.crew && Number.isInteger(sold.gem), 'the reply carries the crew and the diamonds');
  const top = await op('sellModule', { id: ex.id, shipId: 2 });
  assert.deepStrictEqual([top.success, top.gold - sold.gold, top.dock.ships[2].modules],
    [true, 9 * T.SALE_PRICE[T.ship(2).quality], [0, 0, 0, 0]], 'at the top level every part is excess');
  const none = await op('sellModule', { id: ex.id, shipId: 0 });
  assert.deepStrictEqual([none.success, none.gold, none.dock.ships[0].modules], [false, top.gold, [left, 0, left, 0]]);
  // A part pack on offer: the pack row's parts for its diamonds, once.
  const row = T.SHIP_PACK[T.ship(0).quality];
  const pk = await op('buyShip', { id: ex.id, shipId: 0, shopModuleIdx: 1 });
  assert.deepStrictEqual([pk.success, ex.gem - pk.gem, pk.dock.ships[0].modules[1], pk.dock.ships[0].pack],
    [true, row.price, row.count, [true, false, false, false]]);
  assert(pk.daily && pk.extData, 'the reply is the part purchase record');
  assert.deepStrictEqual([(await op('buyShip', { id: ex.id, shipId: 0, shopModuleIdx: 1 })).success,
    (await op('buyShip', { id: ex.id, shipId: 2, shopModuleIdx: 0 })).success], [false, false], 'sold, or none on offer');
  await lobby.stop();
  await battle.stop();
  process.stdout.write('lobby controls self-test ok\n');
}

main().catch((e) => { console.error(e); process.exit(1); });
