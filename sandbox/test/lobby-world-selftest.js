#!/usr/bin/env node
'use strict';
// Quick check of the lobby world from Node: node test/lobby-world-selftest.js
const assert = require('assert');
const { createWorld } = require('../services/lobby_world');
const T = require('../services/lobby_world/tables');

const pushes = [];
const arranged = [];
let clock = 1700000000;
const connected = new Set();  // who is on the push socket
const world = createWorld({
  push: (event, payload, ids) => pushes.push({ event, payload, ids: ids.slice() }),
  now: () => clock,
  battleAddress: () => '127.0.0.1:4321',
  arrangeBattle: (players, info) => {
    arranged.push({ players, info, key: `k${arranged.length + 1}` });
    return { address: '[::1]:5555', key: `k${arranged.length}` };
  },
  replayIds: () => ['b1', 'b2'],
  replayContent: (id) => (id === 'b1' ? 'AAAA' : null),
  replayInfo: (id) => (id === 'b2' ? { gameMode: 4, mapId: 1, winner: 2 } : null),
  online: (id) => connected.has(id),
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
{
  // A name another captain holds is refused, unpaid and unchanged; one's own name may be kept.
  const taken = call('rename', { id: b.id, name: ' Alicia ', region: 'US' });
  assert.strictEqual(taken.success, false);
  assert.strictEqual(taken.errorCode, 13);
  const bNow = call('login', { gameId: { udId: 'dev-b' } });
  assert.strictEqual(bNow.name, b.name);
  assert.strictEqual(bNow.gem, b.gem);
  assert.strictEqual(bNow.renameTime, 0);
  const same = call('rename', { id: a.id, name: 'Alicia', region: 'DE' });
  assert(same.success && same.name === 'Alicia', 'keeping one\'s own name is no clash');
}
assert.strictEqual(call('changeGuide', { id: a.id, gameNewGuide: '100000000000000' }).success, true);
assert.strictEqual(call('changeGuide', { id: a.id, gameNewGuide: '1x' }).success, false);

// Orders: the sandbox's own receipts are accepted once; others are refused.
const rc = world.testReceipt('diamonds_80');
call('saveOrder', { id: a.id, orderStruct: { iapType: 'store', productKey: 'diamonds_80', transcationId: 't1', receipt: rc.receipt, times: '1', transKey: null } });
assert.strictEqual(call('requestOrder', { id: a.id }).orders.length, 1);
const paid = call('pollingOrder', { id: a.id, bundleId: 'x', transId: 't1', receipt: rc.receipt, sign: rc.sign, ts: '' });
assert.strictEqual(paid.status, 1);
assert.strictEqual(paid.packContent.gem, T.PRODUCTS.diamonds_80.gem, 'the goods of the product table');
assert.strictEqual(paid.price, String(T.PRODUCTS.diamonds_80.price));
assert.strictEqual(call('login', { gameId: { udId: 'dev-a' } }).shopItems.diamonds_500, T.PRODUCTS.diamonds_500.price);
assert.strictEqual(call('pollingOrder', { id: a.id, transId: 't1', receipt: rc.receipt, sign: rc.sign, ts: '' }).status, 2);
assert.strictEqual(call('verifyOrder', { id: a.id, receipt: rc.receipt, sign: 'bad' }).status, 3);
assert.strictEqual(call('removeOrder', { id: a.id, orderStruct: { transcationId: 't1' } }).success, true);

// Store orders in the channels' shapes: Google Play sends the bundle id as
// "transId", the transaction id as "receipt" and the receipt as "sign"; a
// receipt stays pending for its polls, pays once, and a failed one says so.
const gp = world.testReceipt('diamonds_80', { pendingPolls: 2 });
const gpPoll = () => call('pollingOrder', { id: a.id, bundleId: 'app.id', transId: 'app.id', receipt: 'gp-1', sign: gp.receipt, ts: '' });
assert.deepStrictEqual([gpPoll().status, gpPoll().status], [0, 0]);
const gemBefore = call('login', { gameId: { udId: 'dev-a' } }).gem;
const gpPaid = gpPoll();
assert.strictEqual(gpPaid.status, 1);
assert.strictEqual(gpPaid.gem, gemBefore + T.PRODUCTS.diamonds_80.gem);
const again = gpPoll();  // the removal was lost: nothing more is delivered
assert.strictEqual(again.status, 2);
assert.strictEqual(again.packContent, undefined);
assert.strictEqual(call('login', { gameId: { udId: 'dev-a' } }).gem, gpPaid.gem);
const as = world.testReceipt('diamonds_80', { outcome: 'fail' });
assert.strictEqual(call('pollingOrder', { id: a.id, bundleId: 'app.id', transId: 'app.id', receipt: as.receipt, sign: '', ts: '' }).status, 2);
assert.strictEqual(call('pollingOrder', { id: a.id, bundleId: 'app.id', transId: 'app.id', receipt: 'made-up', sign: '', ts: '' }).status, 3);
// The store's answers to the next purchases, as a trial run picks them: a
// cancel brings no receipt, a pending one waits its polls, then a failed one
// is declined; a cue for another player is left for him; none left: paid at once.
assert.strictEqual(call('sandbox/store', { outcome: 'refund' }).success, false);
call('sandbox/store', { outcome: 'cancel' });
call('sandbox/store', { pendingPolls: 1 });
call('sandbox/store', { outcome: 'fail', id: b.id });
assert.strictEqual(call('sandbox/store', { outcome: 'fail' }).waiting, 4);
const storeBuy = () => call('sandbox/receipt', { id: a.id, productId: 'diamonds_80' });
const cuePoll = (rc) => call('pollingOrder', { id: a.id, bundleId: 'app.id', transId: 'app.id', receipt: 'gp-2', sign: rc.receipt, ts: '' }).status;
assert.strictEqual(storeBuy().receipt, '', 'cancelled: no receipt');
const pend = storeBuy();
assert.deepStrictEqual([cuePoll(pend), cuePoll(pend), cuePoll(pend)], [0, 1, 2]);
assert.strictEqual(cuePoll(storeBuy()), 2, 'declined');
assert.strictEqual(call('sandbox/receipt', { productId: 'diamonds_80' }).receipt.length > 0, true, 'a test\'s own receipt takes no cue');
assert.strictEqual(cuePoll(storeBuy()), 1, 'no cue of his own left: paid');
assert.strictEqual(call('sandbox/store', { clear: true }).waiting, 0);

// Game centre: a refused bind says so.
assert.strictEqual(call('bindGameCenter', { id: a.id, bundleId: 'x', gameId: { gcId: 'G1' } }).success, true);
assert.strictEqual(call('bindGameCenter', { id: b.id, bundleId: 'x', gameId: { gcId: 'G1' } }).success, false);
assert.strictEqual(call('findGameCenter', { gameId: { gcId: 'G1' } }).id, a.id);
assert.strictEqual(call('findGameCenter', { gameId: { gcId: 'G2' } }).id, undefined);
// Another device's captain who takes the account bound to G1 ("Load Commander?", then
// "Continue?") logs in with his device id and G1 as a platform identity: G1's account answers.
const gcTaker = call('login', { gameId: { udId: 'dev-gc' }, loginType: 0, needCreate: true });
assert.notStrictEqual(gcTaker.id, a.id);
const taken = call('login', { gameId: { udId: 'dev-gc', gcId: 'G1' }, loginType: 1, needCreate: false });
assert.strictEqual(taken.id, a.id, 'a platform identity logs in to the account bound to its platform id');
assert.strictEqual(call('findGameCenter', { gameId: { gcId: 'G1' } }).id, a.id);
// A guest identity is still told by its device id first.
assert.strictEqual(call('login', { gameId: { udId: 'dev-b', gcId: 'G1' }, loginType: 0 }).id, b.id);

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

// Part requests and donations: B asks, A gives; the legion hears it in the
// requester's shape, B's ship holds the parts and B gets a donation mail.
world.tweak(a.id, (p) => { p.dock.ships[0].modules[1] = 5; });
assert.strictEqual(call('request', { id: b.id, shipId: 0, moduleIdx: 1 }).daily.requestTs, clock, 'the time of the request');
assert.strictEqual(call('request', { id: b.id, shipId: 0, moduleIdx: 1 }).errorCode, 6, 'the next one waits');
const card = call('getChatMsg', { clanId, chatIdx: 0 }).messages.map((m) => JSON.parse(m)).find((m) => m.msgType === 6);
assert.deepStrictEqual([card.id, card.max, card.receive.count], [b.id, 10, 10]);
pushes.length = 0;
const given = call('donate', { id: a.id, shipId: 0, moduleIdx: 1, targetId: b.id, donateCount: 2 });
assert.strictEqual(given.success, true);
assert.deepStrictEqual(given.result, { success: true, donateCount: 2, requestCount: 8, ts: clock }, 'the card reads its counters here');
const d = pushed('NEW_DONATE', b.id)[0];
assert.deepStrictEqual(d.ids.sort(), [a.id, b.id].sort(), 'the whole legion hears of it');
assert.deepStrictEqual(d.payload, { id: b.id, from: a.id, name: 'Alicia', parts: 2, shipId: 0, moduleIdx: 1, count: 8,
  donateCount: 2, realCount: 2, ts: clock });
assert.strictEqual(world.player(b.id).dock.ships[0].modules[1], 2);
// The member rows: who is on the push socket, and each one's donations and battles.
connected.add(a.id);
const rows = call('listMembers', { id: b.id, clanId }).players;
const rowOf = (id) => rows.find((r) => r.id === id);
assert.deepStrictEqual([rowOf(a.id).status, rowOf(b.id).status], [1, 0]);
assert.deepStrictEqual(rowOf(a.id).activeDegree, { donate: 2, battle: 0 });
connected.delete(a.id);
const donateMail = JSON.parse(call('listMails', { id: b.id }).mails.pop());
assert.strictEqual(donateMail.category, 'DONATE');
assert.deepStrictEqual(donateMail.content, { from: a.id, fromName: 'Alicia', shipId: 0, moduleIdx: 1, count: 2, realCount: 2 });
assert.deepStrictEqual(call('listDonate', { id: a.id, ids: [card] }).donates[0], { id: b.id, count: 8, donate: 2, ts: clock });
assert.strictEqual(call('listDonate', { id: b.id, ids: [card] }).donates[0].donate, 0, 'what the asker itself gave');
// A filled request is still answered for its card (nothing missing), so a
// member whose feed loads after the fill sees it closed, not asking for more.
world.tweak(a.id, (p) => { p.dock.ships[0].modules[1] = 8; });
assert.strictEqual(call('donate', { id: a.id, shipId: 0, moduleIdx: 1, targetId: b.id, donateCount: 8 }).result.requestCount, 0);
assert.deepStrictEqual(call('listDonate', { id: a.id, ids: [card] }).donates, [{ id: b.id, count: 0, donate: 10, ts: clock }]);
world.tweak(a.id, (p) => { p.dock.ships[0].modules[1] = 1; });
assert.strictEqual(call('donate', { id: a.id, shipId: 0, moduleIdx: 1, targetId: b.id, donateCount: 1 }).errorCode, 6,
  'a filled request takes no more');
world.tweak(a.id, (p) => { p.dock.ships[0].modules[1] = 0; });
// Seven hours on, B asks again, and a request of that age takes nothing more.
{
  const start = clock;
  clock = start + 25199;
  assert.strictEqual(call('request', { id: b.id, shipId: 0, moduleIdx: 2 }).errorCode, 6, 'still within the wait');
  clock = start + 25200;
  assert.strictEqual(call('request', { id: b.id, shipId: 0, moduleIdx: 2 }).daily.requestTs, clock);
  world.tweak(a.id, (p) => { p.dock.ships[0].modules[2] = 3; });
  clock += 25200;
  assert.strictEqual(call('donate', { id: a.id, shipId: 0, moduleIdx: 2, targetId: b.id, donateCount: 1 }).errorCode, 6,
    'an expired request takes no more');
  assert.strictEqual(world.player(a.id).dock.ships[0].modules[2], 3);
  world.tweak(a.id, (p) => { p.dock.ships[0].modules[2] = 0; });
}

// Ranks and prices: a legion costs 200 diamonds and makes its founder the
// Commander (job 3); jobs step by rank (Recruit 0, Regular 4, Veteran 1, Vice
// Commander 2, Commander 3); a paid edit answers the editor's diamonds.
{
  const login = (ud) => call('login', { gameId: { udId: ud }, loginType: 0, needCreate: true });
  const [o, r, v] = ['rank-o', 'rank-r', 'rank-v'].map(login);
  world.tweak(o.id, (p) => { p.gem = 1500; });
  const keel = call('createClan', { id: o.id, name: 'Keel', description: '', region: 'DE', requirement: 0, afk: 1, publish: 0 });
  assert.deepStrictEqual([keel.job, keel.gem], [3, 1300], 'founder is Commander, 200 diamonds paid');
  for (const x of [r, v]) call('joinClan', { id: x.id, clanId: keel.clan });
  const jobOf = (x) => world.player(x.id).job;
  const steps = [];
  for (let i = 0; i < 4; i++) steps.push(call('promoteMember', { id: o.id, targetId: r.id }).success && jobOf(r));
  assert.deepStrictEqual(steps, [4, 1, 2, 3], 'Regular, Veteran, Vice Commander, then Commander');
  assert.strictEqual(jobOf(o), 2, 'the Commander who hands over steps down to Vice Commander');
  assert.strictEqual(call('promoteMember', { id: o.id, targetId: r.id }).success, false, 'no one above the Commander');
  // r is now Commander, o Vice Commander; v a Recruit.
  assert.strictEqual(call('kickMember', { id: v.id, targetId: o.id }).success, false, 'a Recruit kicks no one');
  call('promoteMember', { id: r.id, targetId: v.id });
  assert.strictEqual(jobOf(v), 4);
  assert.strictEqual(call('kickMember', { id: v.id, targetId: o.id }).success, false, 'a Regular (4) is below a Vice Commander (2)');
  assert.strictEqual(call('demoteMember', { id: o.id, targetId: r.id }).success, false, 'not a higher rank');
  assert.strictEqual(call('demoteMember', { id: o.id, targetId: v.id }).success && jobOf(v), 0, 'Regular back to Recruit');
  assert.strictEqual(call('demoteMember', { id: o.id, targetId: v.id }).success, false, 'below Recruit there is nothing');
  const edit = (who, fields) => call('editClan', Object.assign({ id: who.id, clanName: 'Keel', description: '', clanRegion: 'DE',
    requirement: 0, afk: 1, publish: 0, oldClanName: 'Keel', oldClanRegion: 'DE' }, fields));
  assert.strictEqual(edit(v, { description: 'x' }).success, false, 'a Recruit edits nothing');
  world.tweak(o.id, (p) => { p.gem = 1200; });
  assert.deepStrictEqual([edit(o, { description: 'free' }).gem, world.player(o.id).gem], [1200, 1200], 'a description is free');
  const paidEdit = edit(o, { clanName: 'Keel II' });
  assert.deepStrictEqual([paidEdit.success, paidEdit.gem, paidEdit.name, world.player(o.id).gem], [true, 200, 'Keel II', 200]);
  const edits = call('getChatMsg', { clanId: keel.clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m)).filter((m) => m.msgType === 14);
  assert.deepStrictEqual(edits.map((m) => [m.id, m.msg.name, m.msg.region]), [[o.id, 'Keel', 'DE'], [o.id, 'Keel II', 'DE']],
    'each edit is a legion-edit record in the feed, with the new name and region');
  assert.strictEqual(edit(o, { clanName: 'Keel', clanRegion: 'FR' }).success, false, 'a paid edit without 1000 diamonds');
  assert.strictEqual(world.player(o.id).gem, 200);
  // An officer's form loaded before another's rename still holds the old name as both the name and the
  // old name: only what it changed is taken, the rename stays and nothing is paid.
  const stale = edit(o, { description: 'stale form', clanName: 'Keel', oldClanName: 'Keel' });
  assert.deepStrictEqual([stale.success, stale.name, stale.description, world.player(o.id).gem],
    [true, 'Keel II', 'stale form', 200]);
  assert.strictEqual(call('kickMember', { id: o.id, targetId: v.id }).success, true, 'a Vice Commander kicks a Recruit');
  // The leave's reply names the legion the player has now, none, as the window's hint reads it.
  const left = call('leaveClan', { id: r.id });
  assert.deepStrictEqual([left.success, left.clan, left.clanName, left.job], [true, '', '', -1]);
  assert.strictEqual(jobOf(o), 3, 'the most senior member takes over a legion without a Commander');
  // A test sets a rank (sandbox/grant "job"): the command changes hands, each one told by "CLAN_JOB".
  const w = login('rank-w');
  call('joinClan', { id: w.id, clanId: keel.clan });
  pushes.length = 0;
  assert.strictEqual(call('sandbox/grant', { id: o.id, job: 2 }).success, true);
  assert.deepStrictEqual([jobOf(o), jobOf(w)], [2, 3], 'a Commander who steps down hands over to the next');
  assert.deepStrictEqual(pushed('CLAN_JOB').map((x) => [x.payload, x.ids[0]]), [['2', o.id], ['3', w.id]]);
  call('sandbox/grant', { id: o.id, job: 3 });
  assert.deepStrictEqual([jobOf(o), jobOf(w)], [3, 2], 'taking the command makes the Commander a Vice Commander');
  assert.strictEqual(call('promoteMember', { id: o.id, targetId: w.id }).success && jobOf(o), 2, 'the world goes by it');
  assert.strictEqual(call('sandbox/grant', { id: o.id, job: 7 }).success, false, 'no such rank');
  assert.strictEqual(call('sandbox/grant', { id: v.id, job: 1 }).success, false, 'no legion, no rank');
}

// Mail: a player mail with gems is an "EMAIL" mail of type 15; mails go by "mailId".
pushes.length = 0;
// The sender pays the gift and the postage (flat fee plus a share of the gift, in float, whole gems).
const senderGems = world.player(a.id).gem;
const sent = call('sendMail', { id: a.id, targetId: b.id, mailContent: 'fair winds', gem: 3 });
assert.strictEqual(sent.success, true);
assert.strictEqual(sent.gem, senderGems - 3 - Math.ceil(T.postage(3) - 1e-6));
assert.strictEqual(T.postage(0), T.MAIL_FEE);
assert.strictEqual(T.postage(100), Math.fround(T.MAIL_FEE + Math.fround(Math.fround(T.MAIL_FEE_RATE) * 100)));
assert.strictEqual(pushed('NEW_MAIL', b.id).length, 1);
const inbox = call('listMails', { id: b.id }).mails.map((m) => JSON.parse(m));
const gift = inbox.find((m) => m.category === 'EMAIL');
assert(typeof gift.mailId === 'string' && gift.mailId);
assert.deepStrictEqual([gift.content.msgType, gift.content.gem, gift.content.content, gift.content.id, gift.content.clan],
  [15, 3, 'fair winds', a.id, clanId]);
assert.strictEqual(call('removeMails', { id: b.id, mailIds: inbox.map((m) => m.mailId) }).mails.length, 0);
// A mailbox keeps every mail until it is acknowledged, however many wait: an
// order mail under a few hundred letters is still there to be settled.
{
  call('sandbox/grant', { id: a.id, gem: 100000 });
  const first = call('sandbox/order-mail', { id: b.id, productId: 'diamonds_500', payAfter: 0 });
  for (let k = 0; k < 300; k++) assert.strictEqual(call('sendMail', { id: a.id, targetId: b.id, mailContent: `letter ${k}`, gem: 0 }).success, true);
  const waiting = call('listMails', { id: b.id }).mails.map((m) => JSON.parse(m));
  assert.strictEqual(waiting.length, 301);
  assert.strictEqual(waiting[0].transId, first.transId);
  assert.strictEqual(waiting[300].content.content, 'letter 299');
  assert.strictEqual(call('removeMails', { id: b.id, mailIds: waiting.map((m) => m.mailId) }).mails.length, 0);
}

// An order the server learned of: an "ORDER" mail without receipt; saved
// back with an empty receipt it stays pending on the world's clock, then it
// is settled (and recorded as a "PAYMENT" mail), once.
const om = call('sandbox/order-mail', { id: b.id, productId: 'diamonds_500', payAfter: 30 });
const orderMail = call('listMails', { id: b.id }).mails.map((m) => JSON.parse(m)).find((m) => m.category === 'ORDER');
assert.deepStrictEqual(orderMail, { mailId: om.mailId, category: 'ORDER', transId: om.transId, productId: 'diamonds_500' });
call('saveOrder', { id: b.id, orderStruct: { iapType: 'app', productKey: 'diamonds_500', transcationId: om.transId, receipt: '',
  times: String(clock), transKey: null } });
const poll = () => call('pollingOrder', { id: b.id, bundleId: 'app', transId: om.transId, receipt: '', sign: '', ts: String(clock) });
assert.strictEqual(poll().status, 0, 'pending');
clock += 30;
const gemsBefore = world.player(b.id).gem;
const settled = poll();
assert.strictEqual(settled.status, 1, 'settled without a receipt, not refused');
assert.strictEqual(settled.gem, gemsBefore + T.PRODUCTS.diamonds_500.gem);
assert.strictEqual(poll().status, 2, 'delivered once');
assert.strictEqual(call('pollingOrder', { id: a.id, transId: om.transId, receipt: '', sign: '', ts: '1' }).status, 3, 'not A\'s order');
// On the store channel the order mail's transaction id rides in "receipt", without a receipt.
const om2 = call('sandbox/order-mail', { id: b.id, productId: 'diamonds_500', payAfter: 0 });
const storePoll = () => call('pollingOrder', { id: b.id, bundleId: 'app', transId: 'app', receipt: om2.transId, sign: '', ts: '' });
assert.strictEqual(storePoll().status, 1, 'an order mail settles on the store channel');
assert.strictEqual(storePoll().status, 2);
const record = call('listMails', { id: b.id }).mails.map((m) => JSON.parse(m)).find((m) => m.category === 'PAYMENT');
assert.deepStrictEqual(record.content, { productId: 'diamonds_500', packContent: { gold: 0, gem: T.PRODUCTS.diamonds_500.gem, chest: null },
  ts: clock });

// Rooms: ten slots, a host, a protected room shows only a mark, an expiry.
const room = call('createRoom', { id: a.id, password: '1234', serverList: [] });
assert.strictEqual(room.teamMode, 1);
assert.strictEqual(call('joinRoom', { id: b.id, roomId: room.roomId, password: '0000', serverList: [] }).errorCode, 12);
pushes.length = 0;
assert.strictEqual(call('joinRoom', { id: b.id, roomId: room.roomId, password: '1234', serverList: [] }).roomId, room.roomId);
assert.deepStrictEqual(pushed('ROOM_REFRESH')[0].ids, [a.id]);
const roomOf = (who) => JSON.parse(call('getRoom', { id: who, roomId: room.roomId }).room);
let view = roomOf(b.id);
assert.strictEqual(view.players.length, 10);
assert.deepStrictEqual([view.leader, view.password, view.ts], [a.id, '*', clock + 1800]);
assert.deepStrictEqual(view.players[0], { id: a.id, name: 'Alicia', clan: clanId, clanName: 'Harbor', region: 'DE', status: 1 });
assert.strictEqual(view.players[1].id, b.id);
assert.deepStrictEqual(view.players[2], { id: '', name: '', clan: '', clanName: '', region: '', status: 0 });
assert.strictEqual(view.challengeInfo, undefined);
assert.strictEqual(JSON.parse(call('listRooms', { id: b.id, pageIdx: 0 }).rooms[0]).players.length, 10);
// The host's slot operations: 3 close, 2 open, 0 to the other side; no one else's.
const member = (idx, operate, who = a.id) => call('changeRoomMember', { id: who, roomId: room.roomId, memberIdx: idx, operate });
assert.strictEqual(member(4, 3).success, true);
assert.strictEqual(roomOf(a.id).players[4].status, 2);
assert.strictEqual(member(4, 3).success, false, 'already closed');
assert.strictEqual(member(4, 2).success, true);
assert.strictEqual(member(1, 0).success, true);
view = roomOf(a.id);
assert.deepStrictEqual([view.players[1].status, view.players[5].id], [0, b.id], 'B went to the other side');
assert.strictEqual(member(0, 3, b.id).success, false, 'only the host');
pushes.length = 0;
call('newRoomMsg', { id: b.id, roomId: room.roomId, name: 'B', chatMsg: 'hi', teamMode: 1 });
assert.deepStrictEqual(pushed('ROOM_REFRESH')[0].ids.sort(), [a.id, b.id].sort(), 'the sender hears its own line too');
const log = call('listRoomMsg', { id: a.id, roomId: room.roomId, chatIdx: 0, teamMode: 1 });
const notices = log.messages.map((m) => JSON.parse(m));
assert.deepStrictEqual(notices.map((n) => n.action), [1, 5, 5, 5, 0]);
assert.deepStrictEqual(notices[4], { id: b.id, name: 'Captain ' + b.id.slice(-4), message: 'hi', memberIdx: 5, action: 0, ts: clock });
assert.strictEqual(log.total, 5);
assert.strictEqual(call('listRoomMsg', { id: a.id, roomId: room.roomId, chatIdx: 4, teamMode: 1 }).messages.length, 1);
// A kicked member is told and can still read why; the host who kicked hears of it too.
pushes.length = 0;
assert.strictEqual(member(5, 1).success, true);
assert.deepStrictEqual(pushed('ROOM_REFRESH')[0].ids.sort(), [a.id, b.id].sort());
const kick = JSON.parse(call('listRoomMsg', { id: b.id, roomId: room.roomId, chatIdx: 5, teamMode: 1 }).messages[0]);
assert.deepStrictEqual([kick.action, kick.id, kick.memberIdx], [3, b.id, 5]);
assert.strictEqual(call('getRoom', { id: b.id, roomId: room.roomId }).room, undefined, 'no room for the kicked');
assert.strictEqual(call('login', { gameId: { udId: 'dev-b' } }).roomId, '');
// The room's battle: both members get the same battle server and key.
assert.strictEqual(call('joinRoom', { id: b.id, roomId: room.roomId, password: '1234', serverList: [] }).success, true);
assert.strictEqual(call('roomMatch', { roomId: room.roomId, matchRegion: 0, battleVersion: '1.0.0' }).success, true);
assert.deepStrictEqual(arranged[0].players.map((x) => [x.userId, x.team]), [[a.id, 1], [b.id, 1]]);
assert.deepStrictEqual(arranged[0].players.map((x) => x.legion), [world.player(a.id).clanName, world.player(b.id).clanName]);
assert.strictEqual(arranged[0].players[0].legion, 'Harbor', 'each one\'s legion goes to the battle server');
// ... and to a battle of one's own, with the account's trophies and level.
assert.strictEqual(world.profileOf(a.id).legion, 'Harbor');
const pa = call('pollingMatch', { id: a.id });
const pb = call('pollingMatch', { id: b.id });
assert.deepStrictEqual([pa.serverUrl, pa.battleKey], ['[::1]:5555', 'k1']);
assert.deepStrictEqual([pb.serverUrl, pb.battleKey], [pa.serverUrl, pa.battleKey]);
assert.strictEqual(JSON.parse(call('listRoomMsg', { id: b.id, roomId: room.roomId, chatIdx: 0, teamMode: 1 }).messages.pop()).action, 6);
const roomBefore = world.player(a.id);
world.battleResult({ key: 'k1', winner: 1, gameMode: 2, mapId: 3,
  players: [{ userId: a.id, team: 1, win: true, mvp: true, kill: 2 }, { userId: b.id, team: 1, win: true }] });
const ra = call('getBattleResult', { id: a.id });
assert.deepStrictEqual([ra.win, ra.isCustom, ra.mvp, ra.kill, ra.gameMode, ra.map_id], [1, true, true, 2, 2, 3]);
// A room's battle wins nothing the client would not show: no trophies, gold or chest.
const roomAfter = world.player(a.id);
assert.deepStrictEqual([roomAfter.score, roomAfter.gold, roomAfter.bonus.chests.filter((c) => !c.empty).length, ra.rank],
  [roomBefore.score, roomBefore.gold, roomBefore.bonus.chests.filter((c) => !c.empty).length, 0]);
assert.strictEqual(roomAfter.statistic.games, roomBefore.statistic.games + 1, 'it counts as a battle played');
assert.strictEqual(call('getBattleResult', { id: a.id }).empty, true, 'handed out once');
// A waiting room ends at its expiry with a dissolution notice.
const late = call('createRoom', { id: a.id, password: '', serverList: [] });
call('joinRoom', { id: b.id, roomId: late.roomId, password: '', serverList: [] });
clock += 1800;
pushes.length = 0;
assert.strictEqual(call('listRooms', { id: a.id, pageIdx: 0 }).rooms.length, 0);
assert.deepStrictEqual(pushed('ROOM_REFRESH')[0].ids.sort(), [a.id, b.id].sort());
assert.strictEqual(JSON.parse(call('listRoomMsg', { id: b.id, roomId: late.roomId, chatIdx: 0, teamMode: 1 }).messages.pop()).action, 4);
assert.strictEqual(call('login', { gameId: { udId: 'dev-a' } }).roomId, '');

// Teams: a team card, B joins, getTeam brings its members.
const team = call('createTeam', { id: a.id, password: '', deckIdx: 0, shipId: 0, serverList: [], matchRegion: 0 });
assert.deepStrictEqual(team.teamId.split('|'), [a.id, clanId, ''], 'the real team id is its leader\'s');
pushes.length = 0;
const joined = call('joinTeam', { id: b.id, password: '', shipId: 0, deckIdx: 0, teamId: team.teamId, serverList: [], msgIdx: 0 });
assert.strictEqual(Object.keys(joined.leader).length, 2);
assert.deepStrictEqual(pushed('REFRESH_TEAM')[0], { event: 'REFRESH_TEAM', payload: team.teamId, ids: [a.id] });
const got = call('getTeam', { teamId: team.teamId });
assert.strictEqual(typeof Object.values(got.teamData)[0], 'string');
assert.strictEqual(call('getTeam', { teamId: 'none' }).errorCode, 2);
// Its start: a START line in the feed (every member hears of it) after the team's own card.
pushes.length = 0;
assert.strictEqual(call('teamMatch', { teamId: team.teamId, matchRegion: 0 }).success, true);
const teamLines = call('getChatMsg', { clanId, chatIdx: 0 }).messages.map((m) => JSON.parse(m))
  .filter((m) => m.msgType === 8 && m.teamId === team.teamId);
assert.deepStrictEqual(teamLines.map((m) => m.status), [0, 1], 'the card, then its start');
assert(teamLines[1].idx > teamLines[0].idx);
assert.deepStrictEqual(Object.keys(teamLines[1].leader).sort(), [a.id, b.id].sort());
assert.deepStrictEqual(pushed('NEW_MSG').flatMap((x) => x.ids).filter((id) => id === a.id || id === b.id).sort(), [a.id, b.id].sort());
// A start sent again (its first answer lost) finds the battle already made: no second battle, no second START.
const battlesBefore = arranged.length;
assert.strictEqual(call('teamMatch', { teamId: team.teamId, matchRegion: 0 }).success, true);
assert.strictEqual(arranged.length, battlesBefore, 'the team is in its battle once');
assert.deepStrictEqual(call('getChatMsg', { clanId, chatIdx: 0 }).messages.map((m) => JSON.parse(m))
  .filter((m) => m.msgType === 8 && m.teamId === team.teamId).map((m) => m.status), [0, 1]);

// A team that did not start in its time is gone (its card closed itself): a member left in it
// may make a room again, its join and its start are refused, and its leader opens a second team.
{
  const c = call('login', { gameId: { udId: 'dev-team-c' }, loginType: 0, needCreate: true });
  const d = call('login', { gameId: { udId: 'dev-team-d' }, loginType: 0, needCreate: true });
  for (const x of [c, d]) {
    call('joinClan', { id: x.id, clanId });
    world.tweak(x.id, (q) => { q.dock.ships[0].level = Math.max(q.dock.ships[0].level, 1); q.score = 5000; });
  }
  const lone = call('createTeam', { id: c.id, password: '', deckIdx: 0, shipId: 0, serverList: [], matchRegion: 0 });
  assert.strictEqual(lone.success, true);
  const joinBody = { id: d.id, password: '', shipId: 0, deckIdx: 0, teamId: lone.teamId, serverList: [], msgIdx: 0 };
  assert.strictEqual(call('joinTeam', joinBody).success, true);
  clock += 599;
  assert.strictEqual(call('getTeam', { teamId: lone.teamId }).success, true, 'still forming');
  assert.strictEqual(call('createRoom', { id: d.id, password: '', serverList: [] }).errorCode, 20, 'a member of a team makes no room');
  clock += 1;
  for (const [path, body] of [['getTeam', { teamId: lone.teamId }], ['teamMatch', { teamId: lone.teamId, matchRegion: 0 }],
    ['joinTeam', joinBody]]) assert.strictEqual(call(path, body).errorCode, 2, `${path} of a team out of time`);
  assert.strictEqual(call('login', { gameId: { udId: 'dev-team-d' } }).teamId, null, 'no team left to hold him');
  const room = call('createRoom', { id: d.id, password: '', serverList: [] });
  assert.strictEqual(room.teamMode, 1, 'free for a room');
  call('leaveRoom', { id: d.id, roomId: room.roomId });
  const second = call('createTeam', { id: c.id, password: '', deckIdx: 0, shipId: 0, serverList: [], matchRegion: 0 });
  assert.strictEqual(call('getTeam', { teamId: second.teamId }).success, true, 'a second team after the first');
  // A member's leave is heard by the legion; the leader's dissolves the team, and only its CANCEL line tells.
  assert.strictEqual(call('joinTeam', Object.assign({}, joinBody, { teamId: second.teamId })).success, true);
  pushes.length = 0;
  call('leaveTeam', { id: d.id, msgIdx: 0, teamId: second.teamId });
  assert.deepStrictEqual(pushed('REFRESH_TEAM').map((x) => x.payload), [second.teamId]);
  pushes.length = 0;
  const gone = call('leaveTeam', { id: c.id, msgIdx: 0, teamId: second.teamId });
  assert.deepStrictEqual([gone.success, Object.keys(gone.leader).length], [true, 0]);
  assert.deepStrictEqual(pushed('REFRESH_TEAM'), [], 'nothing left to refresh');
  assert.strictEqual(pushed('NEW_MSG').length > 0, true);
  const cancel = call('getChatMsg', { clanId, chatIdx: 0 }).messages.map((m) => JSON.parse(m))
    .filter((m) => m.msgType === 8 && m.teamId === second.teamId).pop();
  assert.strictEqual(cancel.status, 2, 'its CANCEL line closes the card');
}

// Chests: a won battle fills a slot; its timer runs on the world's clock.
const scoreBefore = world.player(a.id).score;
world.recordResult(a.id, true);
const won = call('getBattleResult', { id: a.id });
assert.deepStrictEqual([won.win, won.rank, won.score], [1, 30, scoreBefore + 30], 'rank: the trophies the battle won');
world.tweak(b.id, (x) => { x.score = 40; });
world.recordResult(b.id, false);
assert.deepStrictEqual([call('getBattleResult', { id: b.id }).rank, world.player(b.id).score], [-15, 25], 'a defeat loses 15');
world.tweak(b.id, (x) => { x.score = 10; });
world.recordResult(b.id, false);
assert.strictEqual(call('getBattleResult', { id: b.id }).rank, -10, 'never below no trophies');
// A draw (the battle server's winner 0) is result 2: the trophies stay, no gold, no chest.
world.tweak(b.id, (x) => { x.score = 40; });
const drawBefore = world.player(b.id);
world.battleResult({ key: '', winner: 0, gameMode: 1, mapId: 1, players: [{ userId: b.id, team: 1, win: false }] });
const drawn = call('getBattleResult', { id: b.id });
assert.deepStrictEqual([drawn.win, drawn.rank, drawn.score, drawn.gold], [2, 0, 40, drawBefore.gold], 'a draw');
assert.deepStrictEqual(drawn.bonus.chests.map((c) => c.empty), drawBefore.bonus.chests.map((c) => c.empty), 'a draw wins no chest');
world.battleResult({ key: '', winner: 2, gameMode: 1, mapId: 1, players: [{ userId: b.id, team: 1, win: false }] });
assert.deepStrictEqual([call('getBattleResult', { id: b.id }).win, world.player(b.id).score], [0, 25], 'a lost battle is no draw');
// The tutorial's result takes a new player (arena 0, level 0) to level 1; other battles keep the level.
world.tweak(b.id, (x) => { x.arena = 0; x.level = 0; });
world.recordResult(b.id, true, { gameMode: 1 });
assert.strictEqual(call('getBattleResult', { id: b.id }).level, 0, 'a normal battle leaves the level');
const chestsBefore = world.player(b.id).bonus.chests.map((c) => c.empty);
world.recordResult(b.id, true, { gameMode: 2 });
const tut = call('getBattleResult', { id: b.id });
assert.deepStrictEqual([tut.level, world.player(b.id).level], [1, 1], 'the tutorial is done');
const tutSlot = tut.bonus.chests.findIndex((c, i) => !c.empty && chestsBefore[i]);
assert(tutSlot >= 0, 'the tutorial won a chest');
assert.deepStrictEqual([tut.bonus.chests[tutSlot].quality, tut.bonus.chests[tutSlot].arena], [0, 0], 'the training chest');
call('signChest', { id: b.id, chestIdx: tutSlot });
clock += 5;
assert(call('openChest', { id: b.id, chestIdx: tutSlot }).success, 'the training chest opens 5 s after its unlock');
world.recordResult(b.id, true, { gameMode: 2 });
assert.strictEqual(call('getBattleResult', { id: b.id }).level, 1, 'only the first step');
const slot = call('login', { gameId: { udId: 'dev-a' } }).bonus.chests.findIndex((c) => !c.empty);
assert.strictEqual(call('signChest', { id: a.id, chestIdx: slot }).bonus.chests[slot].ts, clock);
clock += T.CHEST_SECONDS[1];
const gemsNow = world.player(a.id).gem;
const opened = call('openChest', { id: a.id, chestIdx: slot });
assert(opened.success && opened.bonus.chests[slot].empty);
assert.strictEqual(opened.gem, gemsNow, 'a finished timer opens for nothing');
assert.strictEqual(opened.packContent.gold, Math.round(T.CHEST_REWARD[1][0].gold));
// The battle's best player wins an MVP chest: marked so, and opened with twice the goods.
const emptyNow = world.player(a.id).bonus.chests.map((c) => c.empty);
world.recordResult(a.id, true, { mvp: true });
const mvpWon = call('getBattleResult', { id: a.id });
const mvpSlot = mvpWon.bonus.chests.findIndex((c, i) => !c.empty && emptyNow[i]);
assert(mvpSlot >= 0 && mvpWon.mvp === true, 'the MVP won a chest');
assert.strictEqual(mvpWon.bonus.chests[mvpSlot].mvp, true, "the MVP's chest is an MVP chest");
call('signChest', { id: a.id, chestIdx: mvpSlot });
clock += T.CHEST_SECONDS[1];
assert.strictEqual(call('openChest', { id: a.id, chestIdx: mvpSlot }).packContent.gold, Math.round(T.CHEST_REWARD[1][0].gold * 2));

// The fleet and the crew of the shipped tables, at their prices.
const fresh = call('login', { gameId: { udId: 'dev-c' }, needCreate: true });
assert.strictEqual(fresh.dock.ships.length, T.SHIPS.length);
assert.deepStrictEqual(Object.keys(fresh.dock.ships[0]), ['cooldown', 'active', 'pack', 'level', 'modules', 'times', 'deckIdx']);
assert.deepStrictEqual(Object.keys(fresh.crew), ['current', 'caption', 'decks', 'rate']);
assert.deepStrictEqual(fresh.crew.rate, [0, 0]);
const c = fresh.id;
const q1 = T.SHIPS[1].quality;
world.tweak(c, (p) => { p.gold = 100000; p.gem = 1000; p.dust = 10000; p.dock.ships[1].modules = [9, 9, 9, 9]; });
const captain0 = fresh.crew.caption;
const built = call('buildShip', { id: c, shipId: 1 });
assert.deepStrictEqual([built.dock.ships[1].level, built.gold], [1, 100000 - T.UPGRADE[q1][0].gold]);
assert.deepStrictEqual(built.crew.caption, { level: captain0.level, exp: captain0.exp + 100 }, 'a build earns the captain exp');
assert.deepStrictEqual(built.dock.ships[1].modules, new Array(4).fill(9 - T.UPGRADE[q1][0].count));
// A gold shortfall is charged as the client prices it, tier by tier.
for (const [gold, gem] of [[1000, 60], [1001, 51], [1500, 75], [10000, 500], [10001, 451], [200000, 9000]])
  assert.strictEqual(T.gemForGold(gold), gem, `gold ${gold}`);
const step = Math.round(T.UPGRADE[q1][1].gold * 0.8);
// Short of gold by one enhancement: the rest is taken in diamonds.
world.tweak(c, (p) => { p.gold = 3 * step; });
const enhanced = call('upgradeModule', { id: c, shipId: 1, modules: [0, 1, 2, 3] });
assert.deepStrictEqual([enhanced.gold, enhanced.gem], [0, 1000 - T.gemForGold(step)]);
world.tweak(c, (p) => { p.gold = built.gold - 4 * step; });
enhanced.gold = built.gold - 4 * step;
world.tweak(c, (p) => { p.dock.ships[1].modules = [100, 0, 0, 0]; });
const sold = call('sellModule', { id: c, shipId: 1 });
const partsLeft = T.UPGRADE[q1].slice(1).reduce((n, r) => n + r.count, 0);
assert.deepStrictEqual([sold.gold, sold.dock.ships[1].modules[0]], [enhanced.gold + (100 - partsLeft) * T.SALE_PRICE[q1], partsLeft]);
const upgraded = call('upgradeShip', { id: c, shipId: 1 });
assert.deepStrictEqual([upgraded.dock.ships[1].level, upgraded.gold], [2, sold.gold - Math.round(T.UPGRADE[q1][1].gold * 0.8)]);
// The battle server's word on the fleet: the built ships by table ship id, the current ship first.
const fleetIds = () => world.fleetOf(c).map((x) => [x.ship_id, x.level]);
assert.deepStrictEqual(fleetIds(), [[T.SHIPS[0].shipId, 1], [T.SHIPS[1].shipId, 2]]);
world.tweak(c, (p) => { p.dock.current = 1; });
assert.deepStrictEqual(fleetIds(), [[T.SHIPS[1].shipId, 2], [T.SHIPS[0].shipId, 1]]);
world.tweak(c, (p) => { p.dock.current = 0; });
// A build or an upgrade short of gold is made up in diamonds, as the client's
// shortage pop-up offers it; too few diamonds for the rest refuse it and change nothing.
{
  const d = call('login', { gameId: { udId: 'dev-short' }, needCreate: true }).id;
  const buildGold = T.buildGold(1);
  const upGold = T.stepGold(1, 1);
  for (const [what, path, ready, gold, gem, after] of [
    ['build, short by 7', 'buildShip', (p) => { p.dock.ships[1].modules = [9, 9, 9, 9]; }, buildGold - 7, T.gemForGold(7), { level: 1, gold: 0, gem: 0 }],
    ['build, a diamond short', 'buildShip', (p) => { p.dock.ships[1].modules = [9, 9, 9, 9]; }, buildGold - 7, T.gemForGold(7) - 1, null],
    ['upgrade, short by 3', 'upgradeShip', (p) => { p.dock.ships[1].active = [true, true, true, true]; }, upGold - 3, 5 + T.gemForGold(3), { level: 2, gold: 0, gem: 5 }],
    ['upgrade, no diamonds', 'upgradeShip', (p) => { p.dock.ships[1].active = [true, true, true, true]; }, upGold - 3, 0, null],
  ]) {
    world.tweak(d, (p) => {
      Object.assign(p.dock.ships[1], { level: path === 'buildShip' ? 0 : 1, active: [false, false, false, false] });
      ready(p);
      Object.assign(p, { gold, gem });
    });
    const r = call(path, { id: d, shipId: 1 });
    const got = { level: world.player(d).dock.ships[1].level, gold: world.player(d).gold, gem: world.player(d).gem };
    if (after) {
      assert.strictEqual(r.success, true, what);
      assert.deepStrictEqual(got, after, what);
      assert.deepStrictEqual([r.gold, r.gem], [after.gold, after.gem], `${what}: the reply carries the new balances`);
    } else {
      assert.strictEqual(r.success, false, what);
      assert.deepStrictEqual(got, { level: path === 'buildShip' ? 0 : 1, gold, gem }, `${what}: nothing changes`);
    }
  }
}
// A recruit for gold short of it is made up in diamonds the same way; too few refuse it.
{
  const d = call('login', { gameId: { udId: 'dev-short-crew' }, needCreate: true }).id;
  const price = T.CREW_OFFERS[0].gold;
  for (const [what, gem, bought] of [['short by 9', T.gemForGold(9), true], ['a diamond short', T.gemForGold(9) - 1, false]]) {
    world.tweak(d, (p) => Object.assign(p, { gold: price - 9, gem }));
    const crewBefore = Object.keys(world.player(d).crew.crews || {}).length;
    const r = call('buyCrew', { id: d, crewIdx: 0 });
    const p = world.player(d);
    assert.strictEqual(r.success, bought, what);
    assert.deepStrictEqual([p.gold, p.gem], bought ? [0, 0] : [price - 9, gem], `${what}: the balances`);
    if (!bought) assert.strictEqual(Object.keys(p.crew.crews || {}).length, crewBefore, `${what}: no recruit`);
  }
}
// Four slots enhanced (25 each) and the upgrade (50) reach the next level's
// threshold: the captain rises and every deck gets the seat it opens.
assert.strictEqual(enhanced.crew.caption.exp, captain0.exp + 200);
assert.strictEqual(sold.crew.caption.exp, enhanced.crew.caption.exp, 'a sale earns nothing');
assert.deepStrictEqual(upgraded.crew.caption, { level: captain0.level + 1, exp: captain0.exp + 250 });
assert.strictEqual(T.CAPTAIN_EXP[captain0.level], captain0.exp + 250);
assert(upgraded.crew.decks.every((d) => d.crews.length === captain0.level + 1));
const bought = call('buyCrew', { id: c, crewIdx: 0 });
// A recruit's reply carries the purse whole, league crystals too, with the records it changed.
assert.deepStrictEqual(Object.keys(bought).filter((k) => !['success', 'ts', 'errorCode', 'id'].includes(k)).sort(),
  ['crew', 'crewContent', 'crystal', 'daily', 'gem', 'gold', 'item']);
assert.strictEqual(bought.crystal, world.player(c).crystal);
assert.deepStrictEqual([bought.gold, bought.crew.rate], [upgraded.gold - T.CREW_OFFERS[0].gold, [1, 0]]);
assert(Object.prototype.hasOwnProperty.call(T.CREW, bought.crewContent[0]));
const free = call('buyCrew', { id: c, crewIdx: 2 });
assert.deepStrictEqual([free.gem, free.crew.rate, free.daily.crewTs], [upgraded.gem, [1, 1], clock + 86400], 'offer 2 is free once a day');
const paidCrew = call('buyCrew', { id: c, crewIdx: 2 });
assert.deepStrictEqual([paidCrew.gem, paidCrew.crew.rate], [free.gem - T.CREW_OFFERS[2].gem, [1, 2]], 'then it costs diamonds');
assert.strictEqual(T.CREW_OFFERS.length, 4);
// Every fifth purchase of offer 0 draws from the promised levels.
let fifth = null;
for (let k = 0; k < 4; k++) fifth = call('buyCrew', { id: c, crewIdx: 0 });
assert.deepStrictEqual(fifth.crew.rate, [5, 2]);
const lv = T.CREW[fifth.crewContent[0]].level;
assert(lv >= 1 && lv <= 3, 'the guarantee of offer 0');
const key = T.CREW_KEYS[0];
assert.strictEqual(call('createCrew', { id: c, crewId: key }).dust, 10000 - T.CREW_PRICE[T.CREW[key].level].create);
assert.strictEqual(call('createCrew', { id: c, crewId: 'crew_b' }).success, false, 'not a crew of the table');
const decks = [{ name: 'A', crews: [key, '', ''] }, { name: '', crews: ['', '', ''] }];
// Refused: a crew not owned, a crew of another colour, a closed seat; the
// refusal carries the server's line-ups and changes nothing.
const other = T.CREW_KEYS.find((k) => T.CREW[k].color !== T.CREW_SEATS[0]);
world.tweak(c, (p) => { p.item.crew[other] = 1; });
for (const bad of [[{ name: '', crews: ['crew_none', '', ''] }, decks[1]], [{ name: '', crews: [other, '', ''] }, decks[1]],
  [{ name: '', crews: [...new Array(world.player(c).crew.decks[0].crews.length).fill(''), key] }, decks[1]], [decks[0]]]) {
  const r = call('deployCrews', { id: c, decks: bad });
  assert.strictEqual(r.success, false, JSON.stringify(bad));
  assert.deepStrictEqual(r.crew.decks, world.player(c).crew.decks);
  assert.strictEqual(world.player(c).crew.decks[0].crews[0], '');
}
assert.strictEqual(call('deployCrews', { id: c, decks }).crew.decks[0].crews[0], key);
const dismissed = call('destroyCrew', { id: c, crewIds: { [key]: world.player(c).item.crew[key] }, decks });
assert.strictEqual(dismissed.crew.decks[0].crews[0], '', 'a dismissed crew leaves its seat');
// Dismissed already (on another device, say): the refusal carries the dust, the
// crews and the line-ups the server holds; so does a recruit refused for dust.
for (const [path, body] of [['destroyCrew', { id: c, crewIds: { [key]: 1 }, decks }], ['createCrew', { id: c, crewId: key }]]) {
  if (path === 'createCrew') world.tweak(c, (p) => { p.dust = 0; });
  const r = call(path, body);
  assert.strictEqual(r.success, false, path);
  assert.deepStrictEqual([r.dust, r.item, r.crew], [world.player(c).dust, world.player(c).item, world.player(c).crew], path);
  assert.strictEqual(r.item.crew[key], undefined, path);
}
const shop = call('refreshShop', { id: c });
const offer = shop.daily.modules[0];
assert.deepStrictEqual(Object.keys(offer).sort(), ['baseCount', 'count', 'index', 'shipId']);
const goldBefore = world.player(c).gold;
const partBuy = call('buyModule', { id: c, shopModuleIdx: 0, shopModuleCount: offer.count });
assert.strictEqual(partBuy.gold, goldBefore - offer.count * T.PART_PRICE[T.SHIPS[offer.shipId].quality].price);
assert.strictEqual(partBuy.daily.modules[0].count, 0);
assert.strictEqual(call('buyModule', { id: c, shopModuleIdx: 1, shopModuleCount: world.player(c).daily.modules[1].count + 1 }).success,
  false, 'no more parts than the offer holds');
// Gold short of a part offer is made up from diamonds.
{
  const o = world.player(c).daily.modules[1];
  const price = o.count * T.PART_PRICE[T.SHIPS[o.shipId].quality].price;
  world.tweak(c, (p) => { p.gold = price - 100; p.gem = 1000; });
  const madeUp = call('buyModule', { id: c, shopModuleIdx: 1, shopModuleCount: o.count });
  assert(madeUp.success && madeUp.gold === 0 && madeUp.gem === 1000 - T.gemForGold(100), JSON.stringify(madeUp));
  world.tweak(c, (p) => { p.gold = 100000; p.gem = 100000; });
}
const chestKey = Object.keys(T.CHEST_PRICES)[0];
const gemBeforeChest = world.player(c).gem;
assert.strictEqual(call('buyChest', { id: c, chestId: chestKey }).gem, gemBeforeChest - T.CHEST_PRICES[chestKey][0]);
// A chest key's digits are its quality; the bought chest counts as opened today.
for (const key of Object.keys(T.CHEST_PRICES)) assert(/^(shop|chest)\d+$/.test(key), key);
const shopChest = call('buyChest', { id: c, chestId: 'shop2' });
assert.strictEqual(shopChest.packContent.chest.quality, 2);
assert.strictEqual(shopChest.daily.statistic.chest, 2);
// The top section's free chest opens once a day; its chest offer, once bought, is marked in extData.
assert.strictEqual(world.player(c).daily.pack.free, true);
assert.strictEqual(call('openChest', { id: c, chestIdx: 4 }).daily.pack.free, false);
assert.strictEqual(call('openChest', { id: c, chestIdx: 4 }).success, false);
// The day's offers: the value packs (keys holding "new") first, then the chest offers.
const offers = world.player(c).daily.pack.content;
const packs = offers.filter((k) => k.includes('new'));
assert(packs.length > 0 && packs.every((k) => T.PRODUCTS[k]), offers.join());
assert.deepStrictEqual(offers.slice(0, packs.length), packs);
const offerKey = offers[packs.length];
assert(/^chest\d+$/.test(offerKey), offerKey);
assert(call('buyChest', { id: c, chestId: offerKey }).extData.pack[offerKey][0] > clock);
// A paid value pack brings its chest, gold and diamonds, and counts as bought for the day.
const vp = world.testReceipt(packs[0]);
const vpPaid = call('verifyOrder', { id: c, receipt: vp.receipt, sign: vp.sign });
assert.strictEqual(vpPaid.status, 1);
assert.strictEqual(vpPaid.packContent.chest.quality, T.PRODUCTS[packs[0]].quality);
assert(vpPaid.packContent.gold >= T.PRODUCTS[packs[0]].gold && vpPaid.packContent.gem === T.PRODUCTS[packs[0]].gem);
assert(vpPaid.extData.pack[packs[0]][0] > clock);
// A right gift code hands its goods over as a purchase does; a used one is refused.
const redeemed = call('giftCode', { id: c, bundleId: 'x', giftCode: 'sandbox-gift' });
assert.deepStrictEqual(redeemed.packContent, { gold: 0, gem: 50, chest: null });
assert.strictEqual(redeemed.productId, 'SANDBOX-GIFT');
// The refusals carry the code the client hints: an unknown code, one used
// again, another code of a gift already received; the balances stay.
const gemsAfterGift = world.player(c).gem;
for (const [code, errorCode] of [['NO-SUCH-CODE', 30], ['sandbox-gift', 31], [' Sandbox-Gems ', 32]]) {
  const r = call('giftCode', { id: c, bundleId: 'x', giftCode: code });
  assert.deepStrictEqual([r.success, r.errorCode], [false, errorCode], code);
}
assert.strictEqual(world.player(c).gem, gemsAfterGift);
assert.strictEqual(call('giftCode', { id: c, bundleId: 'x', giftCode: 'sandbox-gold' }).success, true, 'another gift');

// Daily quests: a quest whose counter reached its condition is claimed once for its points;
// one short of it is refused; the points open the day's first step, paid by the step table.
const questAt = (column) => T.DAILY_QUESTS.findIndex((q) => q.column === column);
assert(questAt('chest') >= 0 && questAt('battle') >= 0);
const claimed = call('finishQuest', { id: c, idx: questAt('chest') });
assert.deepStrictEqual(claimed.daily.finish, [questAt('chest')]);
assert.strictEqual(claimed.daily.statistic.total, T.DAILY_QUESTS[questAt('chest')].value);
assert.strictEqual(call('finishQuest', { id: c, idx: questAt('chest') }).success, false, 'claimed once');
assert.strictEqual(call('finishQuest', { id: c, idx: questAt('battle') }).success, false, 'no battle yet');
assert.strictEqual(call('finishQuest', { id: c, idx: T.DAILY_QUESTS.length }).success, false);
for (let i = 0; i < T.DAILY_QUESTS[questAt('battle')].condition; i++) world.recordResult(c, i === 0, { kill: 2, mvp: i === 0 });
const day = world.player(c).daily.statistic;
assert.deepStrictEqual([day.battle, day.win, day.kill, day.mvp], [T.DAILY_QUESTS[questAt('battle')].condition, 1,
  2 * T.DAILY_QUESTS[questAt('battle')].condition, 1]);
assert.strictEqual(call('finishQuest', { id: c, idx: questAt('battle') }).success, true);
const points = world.player(c).daily.statistic.total;
assert(points >= T.DAILY_STEPS[0].progress);
const goldBeforeStep = world.player(c).gold;
const firstStep = call('dailyReward', { id: c, idx: 0 });
assert.strictEqual(world.player(c).gold, goldBeforeStep + T.DAILY_STEPS[0].gold[0]);
assert.strictEqual(firstStep.gold, world.player(c).gold, 'the reply carries the new balance');
assert.strictEqual(call('dailyReward', { id: c, idx: 0 }).success, false, 'a step is claimed once');
assert.strictEqual(call('dailyReward', { id: c, idx: T.DAILY_STEPS.length - 1 }).errorCode, 13, 'not reached');

// The daily reset comes with the world's clock: the counters start again, the day's points go to the week.
clock += 86400;
assert.strictEqual(call('refreshShop', { id: c }).daily.modules[0].count, offer.count);
const nextDay = world.player(c).daily;
assert.deepStrictEqual([nextDay.statistic.total, nextDay.statistic.battle, nextDay.finish.length], [0, 0, 0]);
assert(nextDay.weekly.total === points || nextDay.weekly.total === 0, 'the points went to the week, or a new week began');

// Rewards by the shipped tables. The grant's day counters open a quest; its lifetime
// counters open an achievement stage, paid the stage's diamonds, once.
const rw = call('login', { gameId: { udId: 'dev-rewards' }, loginType: 0, needCreate: true }).id;
call('sandbox/grant', { id: rw, day: { win: T.DAILY_QUESTS[questAt('win')].condition, total: 999 }, statistic: { mvp: 5, road: 9 } });
assert.strictEqual(world.player(rw).daily.statistic.total, 0, 'points come only from claims');
assert.strictEqual(world.player(rw).statistic.road, T.roadPart(0), 'the road moves only by claims');
assert.strictEqual(call('finishQuest', { id: rw, idx: questAt('win') }).success, true);
const ace = T.ACH.combat[0];
assert(ace && ace.condition <= 5, 'the shipped mvp achievement opens at 5');
const gemBeforeAch = world.player(rw).gem;
const ach = call('achievement', { id: rw, achType: 'combat' });
assert.deepStrictEqual([ach.success, ach.ach.combat, ach.gem], [true, 1, gemBeforeAch + ace.gem]);
assert.strictEqual(call('achievement', { id: rw, achType: 'combat' }).success, T.ACH.combat[1].condition <= 5);
assert.strictEqual(call('achievement', { id: rw, achType: 'ever' }).success, false, 'no wins yet');
assert.strictEqual(call('achievement', { id: rw, achType: 'honors' }).success, false, 'honors never count');
// The sign-in pays the day of the table, once a day; the next reset opens the next day.
const goldBeforeSign = world.player(rw).gold;
const signed = call('getCheckinReward', { id: rw });
assert.strictEqual(signed.gold, goldBeforeSign + T.CHECKIN[0].gold);
assert.deepStrictEqual(signed.daily.checkin, { active: false, progress: 0 });
// The event's period is its first and last day, as text.
assert.match(signed.checkinDate.start, /^\d{4}-\d{2}-\d{2}$/);
assert.match(signed.checkinDate.end, /^\d{4}-\d{2}-\d{2}$/);
assert.deepStrictEqual(Object.keys(signed.checkinDate).sort(), ['end', 'start']);
assert.strictEqual(call('getCheckinReward', { id: rw }).success, false, 'claimed today');
clock += 86400;
call('refreshShop', { id: rw });
assert.deepStrictEqual(world.player(rw).daily.checkin, { active: true, progress: 1 });
const dustBeforeSign = world.player(rw).dust;
assert.strictEqual(call('getCheckinReward', { id: rw }).dust, dustBeforeSign + T.CHECKIN[1].dust);
// The trophy road: its first part step opens with the arena its trophies reach, pays that
// part, and the road moves on to the next part step.
const first = T.roadPart(0);
assert(first < T.ROAD.length, 'the shipped road has a part step');
assert.strictEqual(call('getRoadRewards', { id: rw }).success, false, 'arena 0 has not reached it');
call('sandbox/grant', { id: rw, score: T.ARENA_LEVEL[first - 1] });
assert.strictEqual(world.player(rw).statistic.arena, first);
const [roadShip, roadSlot] = T.ROAD[first].desc.split(',').map(Number);
const partsBefore = world.player(rw).dock.ships[roadShip].modules[roadSlot];
const road = call('getRoadRewards', { id: rw });
assert.strictEqual(road.dock.ships[roadShip].modules[roadSlot], partsBefore + 1);
assert.strictEqual(road.statistic.road, T.roadPart(first + 1));
assert.strictEqual(call('getRoadRewards', { id: rw }).success, false, 'the next step lies in a higher arena');

// Replays come from the battle server's recordings.
assert.strictEqual(call('listReplays', { id: a.id, pageIdx: 0 }).replays[0].battleId, 'b2');
assert.strictEqual(call('getReplayContent', { id: a.id, battleId: 'b1' }).replayContent, 'AAAA');
// Each record tells its battle's own mode and winner (an assault won by team 2 here).
{
  const [b2, b1] = call('listReplays', { id: a.id, pageIdx: 0 }).replays;
  assert.deepStrictEqual([b2.gameMode, b2.winner, b2.map], [4, 2, 1]);
  assert.deepStrictEqual([b1.gameMode, b1.winner, b1.map], [1, 1, 1]);
}
// A player whose replays the server closed reads so in his profile, and his list is refused.
call('sandbox/grant', { id: a.id, deniedReplay: true });
assert.strictEqual(call('login', { gameId: { udId: 'dev-a' } }).deniedReplay, true);
assert.strictEqual(call('listReplays', { id: a.id, pageIdx: 0 }).success, false);
call('sandbox/grant', { id: a.id, deniedReplay: false });
assert.strictEqual(call('login', { gameId: { udId: 'dev-a' } }).deniedReplay, false);
assert.strictEqual(call('listReplays', { id: a.id, pageIdx: 0 }).replays.length, 2);

// Leaving: a kicked member is told by CLAN_JOB "-1" and a notice mail.
pushes.length = 0;
assert.strictEqual(call('kickMember', { id: a.id, targetId: b.id }).errorCode, 10, 'a member in a team is not kicked');
call('leaveTeam', { id: b.id, msgIdx: 0, teamId: team.teamId });
const feedBefore = call('getChatMsg', { clanId, chatIdx: 0 }).idx;
assert.strictEqual(call('kickMember', { id: a.id, targetId: b.id }).success, true);
assert.deepStrictEqual(pushed('CLAN_JOB', b.id)[0].payload, '-1');
// The legion reads one line of it: kicked by A, not a quit of his own.
const kickLines = call('getChatMsg', { clanId, chatIdx: feedBefore + 1 }).messages.map((m) => JSON.parse(m));
assert.deepStrictEqual(kickLines.map((m) => [m.msgType, m.id, m.msg && m.msg.id]), [[3, a.id, b.id]]);
assert.strictEqual(call('login', { gameId: { udId: 'dev-b' } }).clan, '');
assert.strictEqual(JSON.parse(call('listMails', { id: b.id }).mails.pop()).content.msgType, 3);

// A challenge: A's legion asks B's new legion, B accepts; the ask and the answer reach both
// feeds, the acceptance puts Reef on A's list (no room yet), A makes the room against it.
world.tweak(b.id, (p) => { p.gem = 1000; });
const reef = call('createClan', { id: b.id, name: 'Reef', description: '', region: 'FR', requirement: 0, afk: 0, publish: 0 }).clan;
assert.strictEqual(call('requestChallenge', { id: a.id, clanId: reef }).success, true);
assert.strictEqual(call('requestChallenge', { id: a.id, clanId: reef }).errorCode, 4, 'asked once');
const lines16 = (clan) => call('getChatMsg', { clanId: clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m)).filter((m) => m.msgType === 16);
const ask = lines16(reef).pop();
assert.deepStrictEqual([ask.status, ask.msg.sourceId, ask.msg.targetId], [0, clanId, reef]);
assert.deepStrictEqual([lines16(clanId).pop().status, lines16(clanId).pop().msg.targetId], [0, reef], 'the asking legion\'s note');
assert.strictEqual(call('listChallenges', { id: b.id }).clans.length, 0, 'an ask is no acceptance');
// Only a Vice Commander or the Commander answers a challenge; a Recruit's answer is refused and changes nothing.
const hand = call('login', { gameId: { udId: 'reef-hand' }, loginType: 0, needCreate: true });
call('joinClan', { id: hand.id, clanId: reef });
assert.strictEqual(call('confirmChallenge', { id: hand.id, clanId, msgIdx: ask.idx, clanConfirm: true }).errorCode, 13, 'a Recruit answers no challenge');
assert.strictEqual(lines16(reef).pop().status, 0, 'the ask still stands');
call('leaveClan', { id: hand.id });
const accepted = call('confirmChallenge', { id: b.id, clanId, msgIdx: ask.idx, clanConfirm: true });
assert.deepStrictEqual([accepted.success, accepted.roomId], [true, ''], 'accepting makes no room');
assert.deepStrictEqual([lines16(reef).pop().status, lines16(reef).pop().msgIdx], [1, ask.idx]);
assert.strictEqual(lines16(clanId).pop().status, 1, 'the asking legion hears the acceptance');
assert.deepStrictEqual(call('listChallenges', { id: a.id }).clans.map((c) => c.id), [reef]);
assert.deepStrictEqual(call('findClan', { id: a.id, clanId: reef }).challenges, [clanId], 'its window offers A no second ask');
assert.strictEqual(call('confirmChallenge', { id: b.id, clanId, msgIdx: ask.idx, clanConfirm: true }).errorCode, 6);
assert.strictEqual(call('createChallengeRoom', { id: a.id, targetId: reef, serverList: [] }).errorCode, 20, 'not from a team');
call('leaveTeam', { id: a.id, msgIdx: 0, teamId: team.teamId });
// A member of each legion has the challenge view open: both lists are read again on the room's news.
const mate = call('login', { gameId: { udId: 'harbor-mate' }, loginType: 0, needCreate: true });
call('joinClan', { id: mate.id, clanId });
const heard = (id) => pushed('CHALLENGE_REFRESH', id).length;
const heardBefore = () => [heard(mate.id), heard(b.id)];
let was = heardBefore();
const challengeMade = call('createChallengeRoom', { id: a.id, targetId: reef, serverList: [] });
assert.strictEqual(challengeMade.teamMode, 2);
assert.deepStrictEqual(heardBefore().map((n, i) => n - was[i]), [1, 1], 'both legions hear of the new room');
assert.strictEqual(call('joinChallengeRoom', { id: b.id, roomId: challengeMade.roomId, serverList: [] }).teamMode, 2);
accepted.roomId = challengeMade.roomId;
const duel = JSON.parse(call('getChallengeRoom', { id: a.id, roomId: accepted.roomId }).room);
assert.deepStrictEqual([duel.players[0].id, duel.players[5].id, duel.challengeStatus, duel.winner], [a.id, b.id, 0, 0]);
assert.deepStrictEqual([duel.challengeInfo.sourceId, duel.challengeInfo.targetId, duel.challengeInfo.targetName], [clanId, reef, 'Reef']);
assert.strictEqual(call('changeRoomMember', { id: b.id, roomId: accepted.roomId, memberIdx: 5, operate: 1 }).success, false,
  'no member operations in a challenge room');
was = heardBefore();
assert.strictEqual(call('challengeRoomMatch', { roomId: accepted.roomId, matchRegion: 0, battleVersion: '1.0.0' }).success, true);
assert.deepStrictEqual(heardBefore().map((n, i) => n - was[i]), [1, 1], 'both legions hear that its battle started');
const fight = arranged[arranged.length - 1];
assert.deepStrictEqual([fight.info.kind, fight.players.map((x) => x.team)], ['challenge', [1, 2]]);
world.battleResult({ key: fight.key, winner: 2, players: [{ userId: a.id, team: 1, win: false }, { userId: b.id, team: 2, win: true }] });
assert(heard(mate.id) > was[0] + 1, 'and that it is over');
const over = JSON.parse(call('listChallengeRooms', { id: a.id, clanId }).rooms[0]);
assert.deepStrictEqual([over.challengeStatus, over.winner], [3, 2], 'the target legion won');
// Both feeds follow the room: its card, the battle and the result, each a type 17 line of the room.
const lines17 = (clan) => call('getChatMsg', { clanId: clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m))
  .filter((m) => m.msgType === 17 && m.roomId === accepted.roomId);
for (const clan of [clanId, reef]) {
  assert.deepStrictEqual(lines17(clan).map((m) => [m.status, m.winner || 0, m.msg.sourceId, m.msg.targetId]),
    [[0, 0, clanId, reef], [1, 0, clanId, reef], [3, 2, clanId, reef]], 'the room\'s lines in each feed');
  assert(lines17(clan)[1].ttl > clock, 'the battle line stands while it is fought');
}
// A waiting room its last member leaves is gone unfought: both feeds hear it (status 2).
const unfought = call('createChallengeRoom', { id: a.id, targetId: reef, serverList: [] }).roomId;
assert.strictEqual(call('leaveChallengeRoom', { id: a.id, roomId: unfought }).success, true);
for (const clan of [clanId, reef]) {
  assert.deepStrictEqual(call('getChatMsg', { clanId: clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m))
    .filter((m) => m.msgType === 17 && m.roomId === unfought).map((m) => m.status), [0, 2]);
}
assert.strictEqual(call('getBattleResult', { id: a.id }).isCustom, true);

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

// Seeded legions (in a world of their own, so that their captains stay out of
// the ranks below): each led by a captain of its own; the list replies carry 20
// unless the control asks for more.
{
  const w = createWorld({ push: () => {}, now: () => clock, battleAddress: () => '127.0.0.1:4321' });
  const ask = (path, body) => w.handle(path, body, {});
  const me = ask('login', { gameId: { udId: 'dev-legions' }, loginType: 0, needCreate: true });
  const list = () => ask('listClan', { id: me.id, score: 0, region: 'US' }).clans;
  assert.strictEqual(list().length, 0);
  assert.deepStrictEqual(ask('sandbox/clans', { seed: 40 }), { success: true, clans: 40, listLength: 20 });
  assert.strictEqual(list().length, 20);
  assert.strictEqual(ask('sandbox/clans', { listLength: 60 }).listLength, 60);
  const all = list();
  assert.deepStrictEqual(all.map((c) => c.name), Array.from({ length: 40 }, (_, i) => `Legion ${i + 1}`));
  assert(all.every((c) => c.members === 1 && typeof c.id === 'string' && c.id), 'seeded legions in the list shape');
  assert.strictEqual(ask('searchClan', { clanName: 'Legion 1', clanBegin: 1, clanEnd: 100, requirement: 0,
    region: 'GLOBAL', available: false }).clans.length, 11);
  // A legion that asks for trophies is found by its name: the search's trophy
  // filter at its start (0) is no filter; above it, legions asking at most that.
  const captain = ask('login', { gameId: { udId: 'dev-peak' }, loginType: 0, needCreate: true });
  ask('sandbox/grant', { id: captain.id, score: 9500 });
  assert.strictEqual(ask('createClan', { id: captain.id, name: 'Peak', publish: 0, requirement: 9000 }).success, true);
  const find = (requirement) => ask('searchClan', { clanName: 'Peak', clanBegin: 1, clanEnd: 100, requirement,
    region: 'GLOBAL', available: false }).clans.map((c) => c.name);
  assert.deepStrictEqual(find(0), ['Peak'], 'found by name with the filter at its start');
  assert.deepStrictEqual(find(9000), ['Peak']);
  assert.deepStrictEqual(find(8500), [], 'a filter below its requirement leaves it out');
}

// The boot's running-battle check: the address of a battle of the player's
// that still runs, "END" once there is none; a match being made comes first.
{
  const running = new Set();
  const w = createWorld({ push: () => {}, now: () => clock, battleAddress: () => '127.0.0.1:4321',
    runningBattle: (id) => (running.has(id) ? '127.0.0.1:4321' : null) });
  const ask = (path, body) => w.handle(path, body, {});
  const me = ask('login', { gameId: { udId: 'dev-rejoin' }, loginType: 0, needCreate: true });
  assert.strictEqual(ask('pollingMatch', { id: me.id }).serverUrl, 'END');
  running.add(me.id);
  assert.deepStrictEqual([ask('pollingMatch', { id: me.id }).serverUrl, ask('pollingMatch', { id: me.id }).serverUrl],
    ['127.0.0.1:4321', '127.0.0.1:4321'], 'asked again while it runs, the same address');
  ask('joinMatch', { id: me.id, serverList: [] });
  assert.strictEqual(ask('pollingMatch', { id: me.id }).serverUrl, 'WAIT');
  running.delete(me.id);
  assert.strictEqual(ask('pollingMatch', { id: me.id }).serverUrl, '127.0.0.1:4321');
  assert.strictEqual(ask('pollingMatch', { id: me.id }).serverUrl, 'END');
}

// Quick match of two: the first two waiting meet in one battle, sides in the
// order they joined; a third waits for the next one, or goes with whoever is
// there once he has waited long enough; one who stopped asking is dropped.
{
  const made = [];
  const w = createWorld({ push: () => {}, now: () => clock, battleAddress: () => '127.0.0.1:4321', quick: 2, quickWait: 30,
    arrangeBattle: (list, info) => { made.push({ list, info }); return { address: `127.0.0.1:${5000 + made.length}`, key: `q${made.length}` }; } });
  const ask = (path, body) => w.handle(path, body, {});
  const [a, b, c, d] = ['qa', 'qb', 'qc', 'qd'].map((u) => ask('login', { gameId: { udId: u }, loginType: 0, needCreate: true }).id);
  const join = (id) => ask('joinMatch', { id, serverList: [], matchRegion: 0, battleVersion: '1' });
  const poll = (id) => { const r = ask('pollingMatch', { id }); return [r.serverUrl, r.remain, r.battleKey || '']; };
  assert.strictEqual(join(a).serverUrl, 'WAIT');
  assert.deepStrictEqual(poll(a), ['WAIT', 30, '']);
  clock += 10;
  assert.deepStrictEqual(poll(a), ['WAIT', 20, '']);
  assert.strictEqual(join(b).serverUrl, 'WAIT', 'a join never hands out the battle');
  assert.deepStrictEqual(made.map((m) => m.list.map((x) => [x.userId, x.team])), [[[a, 1], [b, 2]]]);
  assert.strictEqual(made[0].info.mapId, undefined, 'the battle server\'s own map and mode');
  assert.deepStrictEqual([poll(a), poll(b)], [['127.0.0.1:5001', 0, 'q1'], ['127.0.0.1:5001', 0, 'q1']]);
  assert.deepStrictEqual(poll(a), ['END', 0, ''], 'handed out once');
  join(d);
  clock += 41;
  join(c);
  assert.deepStrictEqual(poll(d), ['END', 0, ''], 'd stopped asking: out of the queue, not in c\'s battle');
  assert.deepStrictEqual(poll(c), ['WAIT', 30, '']);
  clock += 5;
  join(c);
  for (let i = 0; i < 6; i++) { assert.strictEqual(poll(c)[0], 'WAIT'); clock += 5; }
  assert.deepStrictEqual(poll(c), ['127.0.0.1:5002', 0, 'q2'], 'a join again waits anew; then alone');
  assert.deepStrictEqual(made[1].list.map((x) => [x.userId, x.team]), [[c, 1]]);
}

// Ranks: pages of 20 with the ranking's version; seeding or a rebuild moves the version.
const seeded = call('sandbox/ranks', { seed: 2500 });
const r0 = call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: 0 });
assert.strictEqual(r0.players.length, 20);
assert.strictEqual(r0.pageSize, 20);
assert.strictEqual(r0.listVersion, seeded.listVersion);
const last = call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: Math.floor((seeded.players + 1) / 20) + 1 });
assert(last.players.length < 20, 'the last page is short');
assert(Number.isInteger(r0.rank) && r0.rank >= 20, 'own rank 0-based, below the seeded captains');
assert.notStrictEqual(call('sandbox/ranks', { rebuild: true }).listVersion, r0.listVersion);
// A ranking whose order changed between two pages (trophies won meanwhile) was rebuilt:
// the next page carries a new version, so no client appends the shifted rows of another
// order (a row twice, another missing); an unchanged ranking keeps its version.
const before = call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: 0 });
assert.strictEqual(call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: 1 }).listVersion, before.listVersion);
call('sandbox/grant', { id: b.id, score: 200000 });
const moved = call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: 1 });
assert.notStrictEqual(moved.listVersion, before.listVersion, 'a changed ranking is a rebuilt one');
assert.strictEqual(call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: 0 }).listVersion, moved.listVersion);
call('sandbox/grant', { id: b.id, name: 'Renamed b' });
assert.notStrictEqual(call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: 0 }).listVersion, moved.listVersion,
  'a renamed row too');
// Nobody of this world was ranked before it began: its players' and legions' rows carry no
// previous place (-1), so no row shows a drop it never made.
const own = call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: 0 });
assert.strictEqual(own.lastRank, -1, 'the own row');
const firstPlayers = [];
for (let i = 0; i * 20 <= seeded.players + 2; i++) {
  firstPlayers.push(...call('listTopPlayer', { id: a.id, area: 'GLOBAL', pageIdx: i }).players.map((t) => JSON.parse(t)));
}
assert.deepStrictEqual([...new Set(firstPlayers.filter((x) => !x.id.startsWith('rank-')).map((x) => x.lastRank))], [-1]);
assert.deepStrictEqual([...new Set(call('getLeagueData', { id: a.id }).players.map((x) => x.lastRank))], [-1]);
const legionRows = call('listTopClan', { id: a.id, area: 'GLOBAL', pageIdx: 0 }).clans.map((t) => JSON.parse(t));
assert(legionRows.length > 0 && legionRows.every((c) => c.lastRank === -1), 'legion rows');
// A ranked captain's row opens his card: "findPlayer" knows him.
const topOne = JSON.parse(r0.players[0]);
const found = call('findPlayer', { id: topOne.id });
assert(found.success && found.name === topOne.name && found.score === topOne.score, 'a ranked captain is found');
assert(found.statistic && found.statistic.score === topOne.score && found.dock && Array.isArray(found.dock.ships),
  'his card has a player\'s shape');
assert.strictEqual(call('listTopClan', { id: a.id, area: 'GLOBAL', pageIdx: 0 }).pageSize, 20);

// The lobby tour's world: mails for every tab, blocked senders, reward slots, a
// legion he leads with members and 30 chat lines, 25 challenging legions, 25 rooms.
const tourist = world.handle('login', { gameId: { udId: 'tour-self-test' } }, {});
assert.strictEqual(call('sandbox/tour', { id: tourist.id }).success, true);
const toured = world.player(tourist.id);
const mails = call('listMails', { id: tourist.id }).mails.map((m) => JSON.parse(m));
assert.deepStrictEqual([...new Set(mails.map((m) => m.category))].sort(), ['EMAIL', 'PAYMENT']);
assert.deepStrictEqual(mails.filter((m) => m.category === 'EMAIL').map((m) => m.content.msgType), [3, 7, 10, 11, 12, 15]);
assert.strictEqual(call('listSpans', { id: tourist.id }).spans.length, 2);
assert.strictEqual(toured.reward.length, 2);
// A reward slot pays its record; the delayed purchase names a product of the tables.
const gemsToured = toured.gem;
const slotPaid = call('getPlayerReward', { id: tourist.id, rewardIdx: 0, language: 'en' });
assert.deepStrictEqual([slotPaid.success, slotPaid.gem, slotPaid.reward.length], [true, gemsToured + toured.reward[0].gem, 1]);
assert.strictEqual(toured.reward[0].gem, 100);
const delayed = mails.find((m) => m.category === 'EMAIL' && m.content.msgType === 12);
assert(Object.prototype.hasOwnProperty.call(T.PRODUCTS, delayed.content.name), delayed.content.name);
for (const m of mails.filter((x) => x.category === 'PAYMENT')) assert(Object.prototype.hasOwnProperty.call(T.PRODUCTS, m.content.productId));
assert.strictEqual(toured.job, 3, 'he leads his legion');
// The world's own legions carry an absence limit the legion window can show (1 to 12 weeks), as a created one does.
{
  const afk = (clanId) => call('findClan', { id: tourist.id, clanId }).afk;
  const others = call('listChallenges', { id: tourist.id }).clans.map((c) => (typeof c === 'string' ? JSON.parse(c) : c));
  for (const a of [afk(toured.clan), ...others.map((c) => afk(c.id))]) assert(a >= 1 && a <= 12, `absence limit ${a}`);
}
const talk = call('getChatMsg', { clanId: toured.clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m)).filter((m) => m.msgType === 0);
assert.strictEqual(talk.length, 30);
// After the talk: a join he accepted and one still asked.
const joins = call('getChatMsg', { clanId: toured.clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m)).filter((m) => m.msgType === 7);
assert(joins.some((m) => m.status === 1 && m.msg && m.msg.name === 'Captain 12'), 'an accepted join');
assert(joins.some((m) => !m.status && m.name === 'Captain 13' && !m.destory), 'an open join request');
assert.strictEqual(call('kickMember', { id: tourist.id, targetId: `${tourist.id}-tour-11` }).errorCode, 10, 'a member waiting in a team stays');
assert.strictEqual(call('listChallenges', { id: tourist.id }).clans.length, 25);
const pages = [0, 1, 2].map((pageIdx) => call('listRooms', { id: tourist.id, pageIdx }).rooms.length);
assert(pages.reduce((a, b) => a + b, 0) >= 25, 'at least 25 rooms wait');
{
  // A legion team has five places: four members join its leader, a sixth is refused;
  // one who comes after a leave takes the place left, not one a member holds.
  const t = call('createTeam', { id: tourist.id, password: '', deckIdx: 0, shipId: 0, serverList: [], matchRegion: 0 });
  const join = (k) => call('joinTeam', { id: `${tourist.id}-tour-${k}`, password: '', shipId: 0, deckIdx: 0,
    teamId: t.teamId, serverList: [], msgIdx: 0 });
  for (const k of [3, 4, 5, 6]) assert.strictEqual(join(k).success, true, `member ${k} joins`);
  assert.strictEqual(join(7).errorCode, 3, 'the sixth finds the team full');
  call('leaveTeam', { id: `${tourist.id}-tour-4`, teamId: t.teamId, msgIdx: 0 });
  const places = Object.values(join(7).leader).map((x) => JSON.parse(x).idx).sort();
  assert.deepStrictEqual(places, [0, 1, 2, 3, 4], 'every member in a place of his own');
  // The leader leaves: the team is dissolved, and a CANCEL line closes its card in every feed.
  const card = call('getTeam', { teamId: t.teamId }).msgIdx;
  call('leaveTeam', { id: tourist.id, teamId: t.teamId, msgIdx: card });
  const closing = call('getChatMsg', { clanId: toured.clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m))
    .filter((m) => m.msgType === 8 && m.teamId === t.teamId).pop();
  assert.deepStrictEqual([closing.status, closing.msgIdx], [2, card], 'a CANCEL line for the card');
  assert(closing.idx > card);
  assert.strictEqual(world.player(`${tourist.id}-tour-3`).teamId, null, 'its members are out of it');
}
{
  // A full legion refuses an accept (7) and changes nothing: the request stays open and is answered later.
  const ask = joins.find((m) => !m.status && m.name === 'Captain 13' && !m.destory);
  // A legion holds 100: the 31st member still gets in, the 101st does not.
  let k = 0;
  const filler = () => call('login', { gameId: { udId: `filler-${k++}` }, loginType: 0, needCreate: true });
  while (call('findClan', { id: tourist.id, clanId: toured.clan }).members < 30) call('joinClan', { id: filler().id, clanId: toured.clan });
  assert.strictEqual(call('joinClan', { id: filler().id, clanId: toured.clan }).success, true, 'thirty is not full');
  while (call('findClan', { id: tourist.id, clanId: toured.clan }).members < 100) call('joinClan', { id: filler().id, clanId: toured.clan });
  assert.strictEqual(call('joinClan', { id: filler().id, clanId: toured.clan }).errorCode, 7, 'a hundred is');
  const answer = (yes) => call('confirmClan', { id: tourist.id, targetId: ask.id, clanId: toured.clan, msgIdx: ask.idx, clanConfirm: yes });
  assert.strictEqual(answer(true).errorCode, 7, 'no room for him');
  const notes = () => call('getChatMsg', { clanId: toured.clan, chatIdx: 0 }).messages.map((m) => JSON.parse(m))
    .filter((m) => m.msgType === 7 && m.msgIdx === ask.idx);
  assert.deepStrictEqual(notes(), [], 'no answer is posted');
  assert.strictEqual(world.player(ask.id).clan, '');
  assert.strictEqual(answer(false).success, true, 'the request is still there to answer');
  assert.deepStrictEqual(notes().map((m) => m.status), [2]);
}

{
  // The legion notices of the top bar's banner, played on a player step by step.
  const newcomer = call('login', { gameId: { udId: 'dev-notices' }, loginType: 0, needCreate: true });
  pushes.length = 0;
  const noticeStep = (name) => call('sandbox/legion-notices', { id: newcomer.id, step: name });
  assert.strictEqual(noticeStep('join').success, true);
  const joined = pushed('CLAN_CONFIRM', newcomer.id);
  assert.deepStrictEqual([joined.length, joined[0].payload.clanName, joined[0].payload.job], [1, 'Tidewatch', 0]);
  assert.strictEqual(call('getPlayerInfo', { id: newcomer.id }).clanName, 'Tidewatch');
  assert.strictEqual(noticeStep('join').success, false, 'once in, not again');
  assert.strictEqual(noticeStep('donate').success, true);
  const gift = pushed('NEW_DONATE', newcomer.id)[0].payload;
  assert.deepStrictEqual([gift.id, gift.name, gift.donateCount, gift.shipId, gift.moduleIdx], [newcomer.id, 'Gunner Ivo', 2, 0, 2]);
  assert(call('listMails', { id: newcomer.id }).mails.map((m) => JSON.parse(m)).some((m) => m.category === 'DONATE' && m.content.fromName === 'Gunner Ivo'));
  assert.strictEqual(noticeStep('team').success, true);
  const team = pushed('NEW_TEAM', newcomer.id);
  assert.deepStrictEqual([team.length, team[0].payload.name], [1, 'Gunner Ivo'], 'the member\'s team, told to the others');
  assert.strictEqual(noticeStep('kick').success, true);
  assert.deepStrictEqual(pushed('CLAN_JOB', newcomer.id).map((x) => x.payload), ['-1']);
  assert.strictEqual(call('getPlayerInfo', { id: newcomer.id }).clan, '');
  assert.strictEqual(noticeStep('sail').success, false);
}

{
  // The day ends at the clock's midnight, not a day after the account was made: a captain made at
  // 23:00 finds his day's sign-in renewed an hour later, and the next reset is the next midnight.
  const midnight = 1800057600;  // a multiple of 86400
  let t = midnight - 3600;
  const w = createWorld({ push: () => {}, now: () => t });
  const ask = (path, body) => w.handle(path, body, {});
  const late = ask('login', { gameId: { udId: 'dev-late' }, loginType: 0, needCreate: true });
  t = midnight - 1;
  const before = ask('refreshShop', { id: late.id }).daily;
  assert.deepStrictEqual([before.refreshTs, before.checkin.progress], [midnight, 0], 'not before midnight');
  ask('getCheckinReward', { id: late.id });
  t = midnight + 5;
  const reset = ask('refreshShop', { id: late.id }).daily;
  assert.deepStrictEqual([reset.refreshTs, reset.checkin.progress, reset.checkin.active], [midnight + 86400, 1, true]);
  t = midnight + 3 * 86400 + 7;
  assert.strictEqual(ask('refreshShop', { id: late.id }).daily.refreshTs, midnight + 4 * 86400, 'days missed: the coming midnight');
}

{
  // With `seasons` the player league's season ends with the clock's week: whoever had a level in it
  // finds its chest at his next league request, claims it once, and the next season starts clean.
  let t = 1800000000;
  const w = createWorld({ push: () => {}, now: () => t, seasons: true });
  const ask = (path, body) => w.handle(path, body, {});
  const sailor = ask('login', { gameId: { udId: 'dev-season' }, loginType: 0, needCreate: true });
  const rookie = ask('login', { gameId: { udId: 'dev-season-rookie' }, loginType: 0, needCreate: true });
  ask('sandbox/grant', { id: sailor.id, arena: 2 });
  // One who never opens his league during the season is paid at its end all the same, at the level
  // he reached in it (asked at level 1, he ends it at 3).
  const quiet = ask('login', { gameId: { udId: 'dev-season-quiet' }, loginType: 0, needCreate: true });
  const climber = ask('login', { gameId: { udId: 'dev-season-climber' }, loginType: 0, needCreate: true });
  ask('sandbox/grant', { id: quiet.id, arena: 1 });
  ask('sandbox/grant', { id: climber.id, arena: 1 });
  assert.strictEqual(ask('getLeagueData', { id: climber.id }).llvl, 1);
  ask('sandbox/grant', { id: climber.id, arena: 3 });
  const first = ask('getLeagueData', { id: sailor.id });
  assert.deepStrictEqual([first.llvl, first.leagueChest], [2, 0], 'no chest during the season');
  assert.strictEqual(ask('getLeagueData', { id: rookie.id }).llvl, 0);
  t = first.endTime + 1;
  const after = ask('getLeagueData', { id: sailor.id });
  assert.deepStrictEqual([after.leagueChest, after.endTime], [2, first.endTime + 604800], 'the ended season\'s chest, the next season\'s end');
  assert.strictEqual(ask('getLeagueData', { id: rookie.id }).leagueChest, 0, 'no level, no chest');
  assert.strictEqual(ask('getLeagueData', { id: quiet.id }).leagueChest, 1, 'paid without asking in the season');
  assert.strictEqual(ask('getLeagueData', { id: climber.id }).leagueChest, 3, 'the level at the end, not at the last look');
  const gem = w.player(sailor.id).gem;
  const paid = ask('getLeagueReward', { id: sailor.id, leagueType: 0 });
  assert.deepStrictEqual([paid.success, paid.gem], [true, gem + T.LEAGUE_REWARD.gem[2]]);
  assert.strictEqual(ask('getLeagueData', { id: sailor.id }).leagueChest, 0, 'claimed once');
  assert.strictEqual(ask('getLeagueReward', { id: sailor.id, leagueType: 0 }).success, false, 'not twice');
  t += 604800;
  assert.strictEqual(ask('getLeagueData', { id: sailor.id }).leagueChest, 2, 'the next season pays again');
  assert.strictEqual(ask('getLeagueReward', { id: sailor.id, leagueType: 0 }).success, true);
}

{
  // With `legionSeasons` the legion league's season ends with the clock's month: every member who
  // was in the legion at its end finds the legion level's chest, each claims his own once; one who
  // joined after the end or left before it finds none.
  let t = Date.UTC(2027, 0, 31, 23, 59, 0) / 1000;
  const w = createWorld({ push: () => {}, now: () => t, legionSeasons: true });
  const ask = (path, body) => w.handle(path, body, {});
  const [lead, mate, gone, late] = ['lead', 'mate', 'gone', 'late'].map((n) =>
    ask('login', { gameId: { udId: `dev-lseason-${n}` }, loginType: 0, needCreate: true }));
  ask('sandbox/grant', { id: lead.id, gem: 1000 });
  const clanId = ask('createClan', { id: lead.id, name: 'Monthly', description: '', region: 'DE', requirement: 0, afk: 0, publish: 0 }).clan;
  for (const x of [mate, gone]) ask('joinClan', { id: x.id, clanId });
  ask('sandbox/league', { clanId, clanLlvl: 4 });
  const first = ask('getClanLeagueData', { id: lead.id });
  assert.deepStrictEqual([first.llvl, first.leagueChest, first.endTime], [4, 0, Date.UTC(2027, 1, 1) / 1000],
    'no chest during the season, which ends with the month');
  // A chest a test gives the legion is each member's: the first claim does not take it from the others.
  ask('sandbox/league', { clanId, clanChest: 2 });
  const gold = w.player(lead.id).gold;
  assert.strictEqual(ask('getLeagueReward', { id: lead.id, leagueType: 1 }).gold, gold + T.CLAN_LEAGUE_REWARD.gold[2]);
  assert.deepStrictEqual([lead, mate].map((x) => ask('getClanLeagueData', { id: x.id }).leagueChest), [0, 2]);
  ask('sandbox/league', { clanId, clanChest: 0 });
  ask('leaveClan', { id: gone.id });
  t = first.endTime + 1;
  ask('joinClan', { id: late.id, clanId });
  const after = ask('getClanLeagueData', { id: lead.id });
  assert.deepStrictEqual([after.leagueChest, after.endTime], [4, Date.UTC(2027, 2, 1) / 1000], 'the ended season\'s chest, March\'s end');
  assert.strictEqual(ask('getClanLeagueData', { id: late.id }).leagueChest, 0, 'joined after the end');
  assert.strictEqual(ask('getClanLeagueData', { id: gone.id }).success, false, 'left before the end');
  for (const x of [lead, mate]) {
    const gold = w.player(x.id).gold;
    const paid = ask('getLeagueReward', { id: x.id, leagueType: 1 });
    assert.deepStrictEqual([paid.success, paid.gold], [true, gold + T.CLAN_LEAGUE_REWARD.gold[4]], 'each member\'s own chest');
    assert.strictEqual(ask('getClanLeagueData', { id: x.id }).leagueChest, 0, 'claimed once');
    assert.strictEqual(ask('getLeagueReward', { id: x.id, leagueType: 1 }).success, false, 'not twice');
  }
  t += 31 * 86400;
  assert.strictEqual(ask('getClanLeagueData', { id: late.id }).leagueChest, 4, 'the next season pays the newcomer');
}

// With chest kinds on, a chest deals its parts by its row's rarity shares over
// several kinds: the rarest first, each on a ship of its rarity, two white kinds,
// every part in the dock; the row's part count in all (twice it for an MVP chest).
{
  const kinds = createWorld({ now: () => clock, chestKinds: true });
  const k = (path, body) => kinds.handle(path, body, {});
  const id = k('login', { gameId: { udId: 'dev-kinds' }, needCreate: true }).id;
  for (const [quality, mvp, rarities] of [[2, false, [2, 1, 0, 0]], [1, true, [2, 1, 0, 0]], [0, false, [0, 0]]]) {
    k('sandbox/grant', { id, chests: [{ slot: 0, quality, ready: true }] });
    if (mvp) kinds.tweak(id, (p) => { p.bonus.chests[0].mvp = true; });
    const chest = kinds.player(id).bonus.chests[0];
    const before = kinds.player(id).dock.ships.map((x) => x.modules.slice());
    const got = k('openChest', { id, chestIdx: 0 });
    assert(got.success, `chest ${quality} opens`);
    const rewards = got.packContent.chest.rewards;
    assert.deepStrictEqual(rewards.map((r) => T.SHIPS[r.shipId].quality), rarities, `chest ${quality}: kinds by rarity`);
    const row = T.CHEST_REWARD[quality][Math.min(T.CHEST_REWARD[quality].length - 1, chest.arena)];
    assert.strictEqual(rewards.reduce((n, r) => n + r.count, 0), Math.ceil(row.count * (mvp ? 2 : 1)), `chest ${quality}: its parts`);
    assert.strictEqual(new Set(rewards.map((r) => `${r.shipId}|${r.moduleIdx}`)).size, rewards.length, 'each kind once');
    for (const r of rewards) {
      assert.strictEqual(got.dock.ships[r.shipId].modules[r.moduleIdx], before[r.shipId][r.moduleIdx] + r.count, 'in the dock');
    }
  }
}

{
  // The day's battle rewards: ten won battles pay their gold, the next wins none and says so; the reset brings them back.
  const lim = call('login', { gameId: { udId: 'dev-limit' }, loginType: 0, needCreate: true });
  world.tweak(lim.id, (x) => { x.daily.battleReward = 1; });
  const paidBefore = world.player(lim.id).gold;
  world.recordResult(lim.id, true);
  const lastPaid = call('getBattleResult', { id: lim.id });
  assert.deepStrictEqual([lastPaid.gold, lastPaid.daily.battleReward], [paidBefore + 40, 0], 'the last paid battle');
  world.recordResult(lim.id, true);
  const unpaid = call('getBattleResult', { id: lim.id });
  assert.deepStrictEqual([unpaid.win, unpaid.gold, unpaid.daily.battleReward, unpaid.rank], [1, paidBefore + 40, 0, 30], 'the limit reached');
  clock += 86400;
  world.recordResult(lim.id, true);
  assert.deepStrictEqual([call('getBattleResult', { id: lim.id }).daily.battleReward, world.player(lim.id).gold], [9, paidBefore + 80], 'a new day');
}

process.stdout.write(`lobby world self-test ok (${world.paths().length} operations)\n`);
