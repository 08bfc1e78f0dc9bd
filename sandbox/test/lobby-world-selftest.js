#!/usr/bin/env node
'use strict';
// Quick check of the lobby world from Node: node test/lobby-world-selftest.js
const assert = require('assert');
const { createWorld } = require('../services/lobby_world');

const pushes = [];
let clock = 1700000000;
const world = createWorld({
  push: (event, payload, ids) => pushes.push({ event, payload, ids: ids.slice() }),
  now: () => clock,
  battleAddress: () => '127.0.0.1:4321',
  replayIds: () => ['b1', 'b2'],
  replayContent: (id) => (id === 'b1' ? 'AAAA' : null),
});
const pushed = (event, id) => pushes.filter((p) => p.event === event && (!id || p.ids.includes(id)));

function call(path, body) {
  const r = world.handle(path, body, {});
  assert(r && typeof r === 'object', `${path} answered`);
  assert.strictEqual(JSON.stringify(r), JSON.stringify(JSON.parse(JSON.stringify(r))), `${path} is plain JSON`);
  return r;
}

// Login: a new identity makes a player, the same identity finds it again.
const a = call('login', { gameId: { udId: 'dev-a' }, loginType: 0, needCreate: true });
const b = call('login', { gameId: { udId: 'dev-b' }, loginType: 0, needCreate: true });
assert(a.success && b.success && a.id !== b.id);
assert.strictEqual(call('login', { gameId: { udId: 'nobody' }, needCreate: false }).success, false);
assert.strictEqual(world.handle('noSuchPath', { id: a.id }), null, 'unknown paths are not the world\'s');
assert.strictEqual(call('listMails', { id: 'stranger' }).success, false, 'unknown players are refused');

// Profile state lives on between logins.
assert.strictEqual(call('rename', { id: a.id, name: 'Alice', region: 'DE' }).name, 'Alice');
assert.strictEqual(call('login', { gameId: { udId: 'dev-a' } }).name, 'Alice');
const r2 = call('rename', { id: a.id, name: 'Alicia', region: 'DE' });
assert.strictEqual(r2.gem, a.gem - 100, 'the second rename costs diamonds');
assert.strictEqual(call('changeGuide', { id: a.id, gameNewGuide: '100000000000000' }).success, true);
assert.strictEqual(call('changeGuide', { id: a.id, gameNewGuide: '1x' }).success, false);

// Orders: the sandbox's own receipts are accepted once; others are refused.
const rc = world.testReceipt('gem_small');
call('saveOrder', { id: a.id, orderStruct: { iapType: 'store', productKey: 'gem_small', transcationId: 't1', receipt: rc.receipt, times: '1', transKey: null } });
assert.strictEqual(call('requestOrder', { id: a.id }).orders.length, 1);
const paid = call('pollingOrder', { id: a.id, bundleId: 'x', transId: 't1', receipt: rc.receipt, sign: rc.sign, ts: '' });
assert.strictEqual(paid.status, 1);
assert.strictEqual(paid.packContent.gem, 60);
assert.strictEqual(call('pollingOrder', { id: a.id, transId: 't1', receipt: rc.receipt, sign: rc.sign, ts: '' }).status, 2);
assert.strictEqual(call('verifyOrder', { id: a.id, receipt: rc.receipt, sign: 'bad' }).status, 3);
assert.strictEqual(call('removeOrder', { id: a.id, orderStruct: { transcationId: 't1' } }).success, true);

// Game centre: a refused bind says so.
assert.strictEqual(call('bindGameCenter', { id: a.id, bundleId: 'x', gameId: { gcId: 'G1' } }).success, true);
assert.strictEqual(call('bindGameCenter', { id: b.id, bundleId: 'x', gameId: { gcId: 'G1' } }).success, false);
assert.strictEqual(call('findGameCenter', { gameId: { gcId: 'G1' } }).id, a.id);
assert.strictEqual(call('findGameCenter', { gameId: { gcId: 'G2' } }).id, undefined);

// Legion: A creates a public legion, B joins; chat reaches both, pushed to each.
world.tweak(a.id, (p) => { p.gem = 1000; });
const made = call('createClan', { id: a.id, name: 'Harbor', description: 'd', region: 'DE', requirement: 0, afk: 3, publish: 0 });
assert(made.success);
const clanId = made.clan;
assert.strictEqual(call('joinClan', { id: b.id, clanId }).success, true);
pushes.length = 0;
call('newChatMsg', { id: b.id, chatMsg: 'ahoy' });
assert.deepStrictEqual(pushed('NEW_MSG')[0].ids.sort(), [a.id, b.id].sort());
const feed = call('getChatMsg', { clanId, chatIdx: 0 });
assert(feed.messages.map((m) => JSON.parse(m)).some((m) => m.msgType === 0 && m.msg === 'ahoy'));
assert.strictEqual(typeof feed.idx, 'number');
assert.strictEqual(call('listMembers', { id: a.id, clanId }).players.length, 2);

// Part requests and donations: B asks, A gives; B is told and mailed.
world.tweak(a.id, (p) => { p.dock.ships[0].modules[1] = 5; });
assert(call('request', { id: b.id, shipId: 0, moduleIdx: 1 }).daily);
const card = call('getChatMsg', { clanId, chatIdx: 0 }).messages.map((m) => JSON.parse(m)).find((m) => m.msgType === 6);
pushes.length = 0;
const given = call('donate', { id: a.id, shipId: 0, moduleIdx: 1, targetId: b.id, donateCount: 2 });
assert.strictEqual(given.success, true);
const d = pushed('NEW_DONATE', b.id)[0];
assert(d && d.payload.id === String(card.idx) && d.payload.count === 2);
assert.strictEqual(pushed('NEW_MAIL', b.id).length, 1);
const ld = call('listDonate', { id: b.id, ids: [card] });
assert.deepStrictEqual(ld.donates[0], { id: String(card.idx), count: 2, donate: 8, ts: clock });

// Rooms: a password room, a wrong and a right code, the other member is told.
const room = call('createRoom', { id: a.id, password: '1234', serverList: [] });
assert.strictEqual(room.teamMode, 1);
assert.strictEqual(call('joinRoom', { id: b.id, roomId: room.roomId, password: '0000', serverList: [] }).errorCode, 12);
pushes.length = 0;
assert.strictEqual(call('joinRoom', { id: b.id, roomId: room.roomId, password: '1234', serverList: [] }).roomId, room.roomId);
assert.deepStrictEqual(pushed('ROOM_REFRESH')[0].ids, [a.id]);
const view = JSON.parse(call('getRoom', { id: b.id, roomId: room.roomId }).room);
assert.strictEqual(view.password, undefined, 'the room view never carries its password');
call('newRoomMsg', { id: b.id, roomId: room.roomId, name: 'B', chatMsg: 'hi', teamMode: 1 });
assert.strictEqual(call('listRoomMsg', { id: a.id, roomId: room.roomId, chatIdx: 0, teamMode: 1 }).total, 2);
assert.strictEqual(call('roomMatch', { roomId: room.roomId, matchRegion: 0, battleVersion: '1.0.0' }).success, true);
assert.strictEqual(call('pollingMatch', { id: a.id }).serverUrl, '127.0.0.1:4321');

// Teams: a team card, B joins, getTeam brings its members.
const team = call('createTeam', { id: a.id, password: '', deckIdx: 0, shipId: 0, serverList: [], matchRegion: 0 });
assert(team.teamId.split('|').length === 3);
pushes.length = 0;
const joined = call('joinTeam', { id: b.id, password: '', shipId: 0, deckIdx: 0, teamId: team.teamId, serverList: [], msgIdx: 0 });
assert.strictEqual(Object.keys(joined.leader).length, 2);
assert.deepStrictEqual(pushed('REFRESH_TEAM')[0], { event: 'REFRESH_TEAM', payload: team.teamId, ids: [a.id] });
const got = call('getTeam', { teamId: team.teamId });
assert.strictEqual(typeof Object.values(got.teamData)[0], 'string');
assert.strictEqual(call('getTeam', { teamId: 'none' }).errorCode, 2);

// Chests: a won battle fills a slot; its timer runs on the world's clock.
world.recordResult(a.id, true);
assert.strictEqual(call('getBattleResult', { id: a.id }).win, 1);
const slot = call('login', { gameId: { udId: 'dev-a' } }).bonus.chests.findIndex((c) => !c.empty);
assert.strictEqual(call('signChest', { id: a.id, chestIdx: slot }).bonus.chests[slot].ts, clock);
clock += 600;
const opened = call('openChest', { id: a.id, chestIdx: slot });
assert(opened.success && opened.bonus.chests[slot].empty);

// Replays come from the battle server's recordings.
assert.strictEqual(call('listReplays', { id: a.id, pageIdx: 0 }).replays[0].battleId, 'b2');
assert.strictEqual(call('getReplayContent', { id: a.id, battleId: 'b1' }).replayContent, 'AAAA');

// Leaving: a kicked member is told by CLAN_JOB "-1".
pushes.length = 0;
assert.strictEqual(call('kickMember', { id: a.id, targetId: b.id }).errorCode, 10, 'a member in a team is not kicked');
call('leaveTeam', { id: b.id, msgIdx: 0, teamId: team.teamId });
assert.strictEqual(call('kickMember', { id: a.id, targetId: b.id }).success, true);
assert.deepStrictEqual(pushed('CLAN_JOB', b.id)[0].payload, '-1');
assert.strictEqual(call('login', { gameId: { udId: 'dev-b' } }).clan, '');

// Every operation answers an empty body without throwing.
for (const path of world.paths()) {
  const r = world.handle(path, { id: a.id }, {});
  assert(r && typeof r.success === 'boolean', `${path} answers a bare body`);
  const h = world.handle(path, { id: a.id, roomId: 5, clanId: [], shipId: 'x', decks: {}, ids: 'no', teamIds: null }, {});
  assert(h && typeof h.success === 'boolean', `${path} answers wrong types`);
}

// A test can queue the replies of a path.
call('sandbox/inject', { path: 'getTeam', replies: [{ success: true, teamData: [1, 2] }] });
assert.deepStrictEqual(world.handle('getTeam', { teamId: team.teamId }), { success: true, teamData: [1, 2] });
assert.notDeepStrictEqual(world.handle('getTeam', { teamId: team.teamId }), { success: true, teamData: [1, 2] });

process.stdout.write(`lobby world self-test ok (${world.paths().length} operations)\n`);
