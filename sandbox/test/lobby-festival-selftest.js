#!/usr/bin/env node
'use strict';
// Quick check of the lobby world's holiday event from Node: node test/lobby-festival-selftest.js
const assert = require('assert');
const { createWorld } = require('../services/lobby_world');
const T = require('../services/lobby_world/tables');

const day = (s) => Math.floor(Date.parse(s + 'T12:00:00Z') / 1000);
let clock = day('2026-12-28');
const event = { name: 'Christmas', plus: 1.5, start: '2026-12-20', end: '2027-01-03' };
const world = createWorld({ now: () => clock, festival: event });
const call = (path, body) => {
  const r = world.handle(path, body, {});
  assert(r && typeof r === 'object', `${path} answered`);
  return r;
};

// The running event comes with the profile at login, as running and as announced event.
const a = call('login', { gameId: { udId: 'fest-a' }, needCreate: true });
assert.deepStrictEqual(a.festivalEvent, event);
assert.deepStrictEqual(a.festivalNotice, event);
// The daily reset's reply carries it too.
assert.deepStrictEqual(call('refreshShop', { id: a.id }).festivalEvent, event);

// A chest won in the event carries it, and holds its share more when opened.
world.handle('sandbox/result', { id: a.id, win: true });
const won = call('getBattleResult', { id: a.id }).bonus.chests.find((c) => !c.empty);
assert.deepStrictEqual(won.festival, event, 'the chest won carries the event');
const row = T.CHEST_REWARD[won.quality][won.arena];
call('sandbox/grant', { id: a.id, gem: 10000 });
const slot = world.player(a.id).bonus.chests.findIndex((c) => !c.empty);
const opened = call('openChest', { id: a.id, chestIdx: slot });
assert.strictEqual(opened.success, true);
// The freed slot still tells which chest was opened, for the opening's look.
assert.deepStrictEqual([opened.bonus.chests[slot].empty, opened.bonus.chests[slot].quality, opened.bonus.chests[slot].festival],
  [true, won.quality, event]);
assert.strictEqual(opened.packContent.chest.rewards[0].count, Math.ceil(1.5 * row.count), 'parts times the multiplier');
assert.strictEqual(opened.packContent.gold, Math.round(1.5 * row.gold), 'gold times the multiplier');
assert.strictEqual(opened.packContent.chest.gold, opened.packContent.gold, 'the chest\'s own gold, for its gold card');

// A granted holiday chest, and the same chest without the event.
call('sandbox/grant', { id: a.id, chests: [{ slot: 0, quality: 2, ready: true, festival: true }, { slot: 1, quality: 2, ready: true }] });
const chests = world.player(a.id).bonus.chests;
assert.strictEqual(chests[0].festival.name, 'Christmas');
assert.strictEqual(chests[1].festival, null);
const row2 = T.CHEST_REWARD[2][Math.min(T.CHEST_REWARD[2].length - 1, chests[0].arena)];
assert.strictEqual(call('openChest', { id: a.id, chestIdx: 1 }).packContent.chest.rewards[0].count, row2.count);
assert.strictEqual(call('openChest', { id: a.id, chestIdx: 0 }).packContent.chest.rewards[0].count, Math.ceil(1.5 * row2.count));

// Diamond packs give the event's share more, rounded down; other products do not.
const pay = (productId) => {
  const rc = world.testReceipt(productId);
  return call('verifyOrder', { id: a.id, receipt: rc.receipt, sign: rc.sign });
};
const gems = pay('diamonds_80');
assert.strictEqual(gems.status, 1);
assert.strictEqual(gems.packContent.gem, Math.floor(1.5 * T.PRODUCTS.diamonds_80.gem));
assert.strictEqual(pay('pack_new_1').packContent.gem, T.PRODUCTS.pack_new_1.gem, 'a value pack is not multiplied');

// After its last day the event is gone from the replies, the chests and the packs.
clock = day('2027-01-04');
assert.strictEqual(call('login', { gameId: { udId: 'fest-a' } }).festivalEvent, null);
assert.strictEqual(call('refreshShop', { id: a.id }).festivalEvent, null);
world.handle('sandbox/result', { id: a.id, win: true });
assert(call('getBattleResult', { id: a.id }).bonus.chests.every((c) => c.empty || !c.festival), 'no event, no holiday chest');
assert.strictEqual(pay('diamonds_80').packContent.gem, T.PRODUCTS.diamonds_80.gem);

// A world without an event leaves the profile's records alone.
const plain = createWorld({ now: () => clock });
const b = plain.handle('login', { gameId: { udId: 'fest-b' }, needCreate: true }, {});
assert.strictEqual(b.festivalEvent, null);
assert.strictEqual(b.festivalNotice, null);

console.log('lobby festival selftest: ok');
