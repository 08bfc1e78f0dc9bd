'use strict';
// The lobby's game world: every lobby operation answered from an in-memory
// world kept for the life of the sandbox. It knows nothing of HTTP, LZMA or
// "ts": the lobby service hands it (path, body) and sends back the plain
// reply object it returns (null: not an operation of the world).
//
//   const world = createWorld({ push(event, payload, playerIds) {...},
//                               battleAddress() -> "host:port" | null,
//                               runningBattle(id) -> "host:port" | null,
//                               online(id) -> bool (on the push socket),
//                               replayContent(battleId) -> Base64 | null,
//                               replayIds() -> [battleId...],
//                               replayInfo(battleId) -> {gameMode, mapId, winner} | null,
//                               now() -> Unix seconds, receiptKey })
//
// Pushes go through opts.push to the players named; the push server decides
// which of them are connected.
const crypto = require('crypto');
const M = require('./model');
const T = require('./tables');
const { createRooms } = require('./rooms');

const PAGE_SIZE = 10;
// Rank lists come in pages of 20; the version changes when the ranking is rebuilt.
const RANK_PAGE_SIZE = 20;
const MAX_FEED = 200;          // legion feed messages kept per legion
const CLAN_CAPACITY = 100;     // members a legion holds (the client shows "n / 100")
const MAX_ROOM_MSGS = 100;
// The map and mode of a room's or a team's battle (GAME_MODE GM_TeamDeath).
const ROOM_MAP = 1;
const ROOM_MODE = 0;

function createWorld(opts = {}) {
  // Pushes name their players; one that would reach nobody is not sent (an
  // empty list means "everyone" to a push server).
  const sendPush = typeof opts.push === 'function' ? opts.push : () => {};
  const push = (event, payload, ids) => {
    const to = Array.isArray(ids) ? [...new Set(ids.filter((id) => typeof id === 'string' && id))] : [];
    if (to.length) sendPush(event, payload, to);
  };
  const now = typeof opts.now === 'function' ? opts.now : () => Math.floor(Date.now() / 1000);
  const receiptKey = String(opts.receiptKey || 'sandbox-test-store');
  const battleAddress = typeof opts.battleAddress === 'function' ? opts.battleAddress : () => null;
  // id -> "host:port" of a battle of this account still running without it, or null.
  const runningBattle = typeof opts.runningBattle === 'function' ? opts.runningBattle : () => null;
  const online = typeof opts.online === 'function' ? opts.online : () => false;
  const replayContent = typeof opts.replayContent === 'function' ? opts.replayContent : () => null;
  const replayIds = typeof opts.replayIds === 'function' ? opts.replayIds : () => [];
  const replayInfo = typeof opts.replayInfo === 'function' ? opts.replayInfo : () => null;
  // (players [{userId, team, name}], info) -> { address, key } of one battle for them all, or null.
  const arrangeBattle = typeof opts.arrangeBattle === 'function' ? opts.arrangeBattle : () => null;
  // Chests hold parts of several kinds, by their rows' rarity shares (off: one kind, one ship slot).
  const chestKinds = opts.chestKinds === true;

  const players = new Map();     // id -> profile (the world's own copy)
  const side = new Map();        // id -> { mails, spans, orders, usedGift, match, lastResult, ... }
  const accounts = new Map();    // identity key -> player id
  const gameCenter = new Map();  // gcId -> player id
  const clans = new Map();       // clan id -> clan
  const teams = new Map();       // team id (own part) -> team
  const usedReceipts = new Set();
  const knownOrders = new Map(); // transaction id -> { owner, productId, payAt, settled }
  const storeReceipts = new Map(); // receipt of the sandbox store -> { productId, pending, outcome, paid }
  const storeCues = []; // the store's answers to the next purchases: { outcome, pendingPolls, id }
  const battles = new Map();     // battle key -> what it was arranged for { kind, roomId | teamId, players }
  const injected = new Map();    // path -> [reply...], replies a test asked for
  let seq = 0;
  const next = (p) => `${p}${(++seq).toString(36)}${crypto.randomBytes(3).toString('hex')}`;
  // The holiday event the server plays ({name, plus, start, end}, the days as "year-month-day"):
  // while the world's day lies within its days, every profile carries it as the running and the
  // announced event, chests won in battle carry it, and their contents and the diamond packs grow
  // by its multiplier.
  const festival = festivalRecord(opts.festival);
  function festivalNow() {
    if (!festival) return null;
    const today = new Date(now() * 1000).toISOString().slice(0, 10);
    return today >= festival.start && today <= festival.end ? M.clone(festival) : null;
  }
  function markFestival(p) {
    if (!festival) return;
    const f = festivalNow();
    p.festivalEvent = f;
    p.festivalNotice = M.clone(f);
  }

  // ---------------------------------------------------------------- players

  function ensure(id) {
    if (typeof id !== 'string' || !id) return null;
    let p = players.get(id);
    if (!p) {
      p = M.profile(id, now(), opts.serverList ? opts.serverList() : []);
      players.set(id, p);
      side.set(id, { mails: [], spans: [], orders: [], usedGift: new Set(), match: null, lastResult: null, reports: [] });
    }
    return p;
  }
  const sideOf = (id) => side.get(id);

  function identityKeys(gameId) {
    const keys = [];
    if (gameId && typeof gameId === 'object') {
      for (const k of ['udId', 'adId', 'gcId', 'openId', 'unionId']) {
        if (typeof gameId[k] === 'string' && gameId[k]) keys.push(`${k}:${gameId[k]}`);
      }
    }
    return keys;
  }

  // The login road: the same identity finds the same player again.
  function login(body) {
    const keys = identityKeys(body.gameId);
    let id = null;
    // A platform identity (login type 1) names the account its platform id is
    // bound to, whatever its device id found before: that is how a captain
    // takes over the account offered by "Load Commander?".
    // Any other identity finds its account by its keys first, by the platform id after.
    const gc = body.gameId && typeof body.gameId.gcId === 'string' ? body.gameId.gcId : '';
    const bound = gc && gameCenter.has(gc) ? gameCenter.get(gc) : null;
    if (body.loginType === 1 && bound) id = bound;
    if (!id) for (const k of keys) if (accounts.has(k)) { id = accounts.get(k); break; }
    if (!id) id = bound;
    if (!id) {
      if (!keys.length || body.needCreate === false) return { success: false, errorCode: 13 };
      id = next('p');
      ensure(id);
    } else {
      players.get(id).isRookie = false;
    }
    for (const k of keys) accounts.set(k, id);
    markFestival(players.get(id));
    return Object.assign({ success: true }, M.clone(players.get(id)));
  }

  // ---------------------------------------------------------------- helpers

  const ok = (extra) => Object.assign({ success: true }, extra || {});
  const refuse = (code, extra) => Object.assign({ success: false }, code ? { errorCode: code } : {}, extra || {});
  const int = (v, d = 0) => (typeof v === 'number' && Number.isFinite(v) ? Math.trunc(v) : d);
  const str = (v) => (typeof v === 'string' ? v : '');
  const pub = (p) => M.publicProfile(p);
  const clanMembers = (clan) => [...clan.members.keys()];

  // Gold, with a shortfall made up from diamonds at the smallest gold pack's rate.
  function spendMadeUp(p, gold) {
    const short = Math.max(0, gold - p.gold);
    const gem = short > 0 ? T.gemForGold(short) : 0;
    if (p.gem < gem) return false;
    p.gem -= gem;
    p.gold -= gold - short;
    return true;
  }
  function spend(p, gold, gem) {
    if (p.gold < gold || p.gem < gem) return false;
    p.gold -= gold;
    p.gem -= gem;
    return true;
  }

  // ---------------------------------------------------------------- accounts and orders

  function goodReceipt(receipt, sign) {
    if (typeof receipt !== 'string' || !receipt.startsWith('sandbox-receipt.')) return null;
    const want = crypto.createHmac('sha256', receiptKey).update(receipt).digest('hex');
    if (typeof sign !== 'string' || sign.length !== want.length ||
        !crypto.timingSafeEqual(Buffer.from(sign), Buffer.from(want))) return null;
    try {
      const o = JSON.parse(Buffer.from(receipt.slice('sandbox-receipt.'.length), 'base64').toString('utf8'));
      return typeof o.productId === 'string' ? o : null;
    } catch (e) { return null; }
  }

  // The goods of one paid product, and its purchase record in the mailbox.
  function deliver(p, productId) {
    const offer = T.PRODUCTS[productId];
    // A value pack also holds a chest of its quality and arena, and is bought for the day.
    const valuePack = T.isValuePack(productId);
    const packContent = valuePack ? chestGoods(p, offer.quality, offer.arena) : { gold: 0, gem: 0, chest: null };
    // A diamond pack bought during a holiday event gives the event's share more.
    const f = String(productId).includes('diamonds') ? festivalNow() : null;
    const gem = f ? Math.floor(f.plus * offer.gem) : offer.gem;
    p.gem += gem;
    p.gold += offer.gold;
    packContent.gold += offer.gold;
    packContent.gem += gem;
    if (valuePack) p.extData.pack[productId] = [p.daily.refreshTs];
    mailTo(p.id, { category: 'PAYMENT', content: { productId, packContent: M.clone(packContent), ts: now() } });
    return ok({
      gold: p.gold, gem: p.gem, dock: M.clone(p.dock), daily: M.clone(p.daily),
      packContent, extData: M.clone(p.extData),
      status: 1, error: '', productId, price: String(offer.price), reward: [],
    });
  }

  function settle(p, receipt, sign) {
    const r = goodReceipt(receipt, sign);
    if (!r) return ok({ status: 3, error: 'receipt refused' });
    if (usedReceipts.has(receipt)) return ok({ status: 2, error: 'receipt already used', productId: r.productId });
    if (!T.PRODUCTS[r.productId]) return ok({ status: 3, error: 'unknown product', productId: r.productId });
    usedReceipts.add(receipt);
    if (storeReceipts.has(receipt)) storeReceipts.get(receipt).paid = true;
    return deliver(p, r.productId);
  }

  // An order the server learned of by itself (a channel payment, an order
  // mail): known by its transaction id, settled without a receipt; pending
  // until the world's clock reaches `payAt`.
  function settleKnown(p, o) {
    if (o.owner !== p.id) return ok({ status: 3, error: 'not this player\'s order', productId: o.productId });
    if (o.settled) return ok({ status: 2, error: 'order already delivered', productId: o.productId });
    if (now() < o.payAt) return ok({ status: 0, error: '', productId: o.productId });
    o.settled = true;
    return deliver(p, o.productId);
  }

  // A store purchase of the sandbox's own store: pending for a set number
  // of polls, then paid or failed; paid once however often it is polled
  // after (a lost "removeOrder" brings it back), as the orders the server
  // learned of by itself.
  function settleStore(p, receipt, held) {
    if (held.paid) return ok({ status: 2, error: 'order already delivered', productId: held.productId });
    if (held.pending > 0) {
      held.pending -= 1;
      return ok({ status: 0, error: '', productId: held.productId });
    }
    if (held.outcome === 'fail') return ok({ status: 2, error: 'payment declined', productId: held.productId });
    if (!T.PRODUCTS[held.productId]) return ok({ status: 3, error: 'unknown product', productId: held.productId });
    held.paid = true;
    usedReceipts.add(receipt);
    return deliver(p, held.productId);
  }

  const ops = {};

  ops.login = (b) => login(b);

  ops.findSocial = (b, p) => {
    const key = identityKeys(b.gameId)[0];
    const owner = key ? accounts.get(key) : null;
    return ok({ saId: key || '', id: owner || '', socialType: int(b.loginType), hasConflict: !!owner && owner !== p.id });
  };
  ops.bindSocial = (b, p) => {
    const keys = identityKeys(b.gameId);
    if (!keys.length) return refuse(13);
    const owner = accounts.get(keys[0]);
    if (owner && owner !== p.id) return refuse(13, { social: { saId: keys[0], id: owner, socialType: int(b.loginType), hasConflict: true } });
    for (const k of keys) accounts.set(k, p.id);
    p.social = { saId: keys[0], id: p.id, socialType: int(b.loginType), hasConflict: false };
    p.statistic.gameCenter = 1;
    return ok({ social: M.clone(p.social) });
  };
  ops.findGameCenter = (b) => {
    const gc = b.gameId && typeof b.gameId.gcId === 'string' ? b.gameId.gcId : '';
    const owner = gameCenter.get(gc);
    return owner ? ok(pub(players.get(owner))) : ok();
  };
  ops.bindGameCenter = (b, p) => {
    const gc = b.gameId && typeof b.gameId.gcId === 'string' ? b.gameId.gcId : '';
    if (!gc) return refuse(13);
    const owner = gameCenter.get(gc);
    if (owner && owner !== p.id) return refuse(13);
    gameCenter.set(gc, p.id);
    accounts.set(`gcId:${gc}`, p.id);
    p.gcId = gc;
    p.statistic.gameCenter = 1;
    return ok({ gcId: gc });
  };
  ops.getPlayerInfo = (b) => {
    const other = players.get(str(b.id));
    if (other) return ok(pub(other));
    // A seeded captain of the ranking is a player like any other to look up.
    const ranked = rankedBots.find((x) => x.id === str(b.id));
    if (!ranked) return refuse(13);
    // His card as a player's: a profile of the tables' shape with his ranking's name, region and trophies.
    const card = Object.assign(M.profile(ranked.id, now()), M.clone(ranked), { level: 10 });
    card.statistic.score = ranked.score;
    card.statistic.arena = ranked.arena;
    return ok(pub(card));
  };
  ops.findPlayer = ops.getPlayerInfo;

  const orderReply = (p, extra) => ok(Object.assign({ sign: '', orderId: '', orders: M.clone(sideOf(p.id).orders) }, extra || {}));
  const orderOf = (o) => {
    const keys = ['iapType', 'productKey', 'transcationId', 'receipt', 'times', 'transKey'];
    const r = {};
    for (const k of keys) r[k] = o && typeof o[k] === 'string' ? o[k] : null;
    return r;
  };
  ops.requestOrder = (b, p) => orderReply(p);
  ops.saveOrder = (b, p) => {
    const o = orderOf(b.orderStruct);
    if (!o.transcationId) return refuse(13, { orders: M.clone(sideOf(p.id).orders) });
    const list = sideOf(p.id).orders;
    if (!list.some((x) => x.transcationId === o.transcationId)) list.push(o);
    return orderReply(p, { orderId: o.transcationId });
  };
  ops.removeOrder = (b, p) => {
    const o = orderOf(b.orderStruct);
    const list = sideOf(p.id).orders;
    const i = list.findIndex((x) => x.transcationId === o.transcationId);
    if (i < 0) return refuse(6);
    list.splice(i, 1);
    return ok();
  };
  ops.pollingOrder = (b, p) => {
    // App Store and Google Play send the bundle id as "transId"; Google Play
    // then the transaction id as "receipt" and the receipt as "sign".
    if (str(b.transId) && str(b.transId) === str(b.bundleId)) {
      const google = str(b.sign) !== '';
      // An order the server learned of (an order mail) comes back with its
      // transaction id in "receipt" and no receipt in "sign".
      const known = knownOrders.get(str(b.receipt));
      if (known) return settleKnown(p, known);
      const receipt = google ? str(b.sign) : str(b.receipt);
      const held = storeReceipts.get(receipt);
      if (held) return settleStore(p, receipt, held);
      return receipt ? ok({ status: 3, error: 'receipt refused' }) : ok({ status: 0 });
    }
    // The channels put the transaction id in "transId" or in "receipt".
    const known = knownOrders.get(str(b.transId)) || knownOrders.get(str(b.receipt));
    if (known) return settleKnown(p, known);
    if (!str(b.receipt) && !str(b.ts)) return ok({ status: 0 });
    const order = sideOf(p.id).orders.find((x) => x.transcationId === str(b.transId));
    const receipt = str(b.receipt) || (order && order.receipt) || '';
    const held = storeReceipts.get(receipt);
    if (held && !str(b.sign)) return settleStore(p, receipt, held);
    return settle(p, receipt, str(b.sign));
  };
  ops.verifyOrder = (b, p) => settle(p, str(b.receipt), str(b.sign));
  ops.createOrder = (b, p) => settle(p, str(b.receipt), str(b.tid) ? crypto.createHmac('sha256', receiptKey).update(str(b.receipt)).digest('hex') : '');
  ops.signHuaweiAbroad = (b, p) => {
    if (!str(b.orderStruct)) return refuse(13);
    const orderId = next('hw');
    return orderReply(p, { orderId, sign: crypto.createHmac('sha256', receiptKey).update(orderId).digest('hex') });
  };
  ops.prepareOrder = (b) => {
    const productId = str(b.productId);
    const offer = Object.prototype.hasOwnProperty.call(T.PRODUCTS, productId) ? T.PRODUCTS[productId] : null;
    if (!offer) return refuse(13);
    return ok({ sign: '', transId: next('t'), productName: productId, productDesc: offer.name, price: String(offer.price) });
  };

  // ---------------------------------------------------------------- profile, match, mail, rewards

  ops.changeGuide = (b, p) => {
    const g = str(b.gameNewGuide);
    if (!/^[0-9]{15}$/.test(g)) return refuse(13);
    p.gameNewGuide = g;
    return ok({ gameGuide: p.gameGuide });
  };
  ops.updatePersonal = (b, p) => {
    const list = b.personal && Array.isArray(b.personal.shipAllotCrewData) ? b.personal.shipAllotCrewData : null;
    if (!list) return refuse(13);
    p.personal = { shipAllotCrewData: M.clone(list) };
    return ok({ personal: M.clone(p.personal) });
  };
  ops.rename = (b, p) => {
    const name = str(b.name).trim();
    if (!name || name.length > 24) return refuse(13);
    // A name another captain goes by is not given twice; keeping one's own is no clash.
    if ([...players.values()].some((x) => x.id !== p.id && x.name === name)) return refuse(13);
    const cost = T.RENAME[Math.min(p.renameTime, T.RENAME.length - 1)] | 0;
    if (!spend(p, 0, cost)) return refuse(13, { name: p.name, region: p.region, gem: p.gem, renameTime: p.renameTime });
    p.name = name;
    if (str(b.region)) p.region = str(b.region);
    p.renameTime += 1;
    return ok({ name: p.name, region: p.region, gem: p.gem, renameTime: p.renameTime });
  };
  // Quick match. With quick above 1 "joinMatch" puts the player in the queue,
  // and the first `quick` players waiting meet in one arranged battle (sides
  // alternate in the order they joined, on the battle server's own map and
  // mode); whoever has waited quickWait seconds (0: no limit) goes with those
  // waiting then. A player who has asked nothing for QUICK_STALE seconds has
  // stopped waiting and leaves the queue.
  const quickSize = Math.max(1, Math.floor(Number(opts.quick) || 1));
  const quickWait = Math.max(0, Number(opts.quickWait) || 0);
  // Longer than a client waits on a reply it never gets and sends it once more.
  const QUICK_STALE = 40;
  const quickQueue = [];  // [{id, at, seen}] in the order they joined
  function quickPair() {
    const t = now();
    for (let i = quickQueue.length - 1; i >= 0; i--) {
      const q = quickQueue[i];
      const s = sideOf(q.id);
      if (t - q.seen <= QUICK_STALE && s && s.match && s.match.queued) continue;
      quickQueue.splice(i, 1);
      if (s && s.match && s.match.queued) s.match = null;
    }
    const meet = (n) => arrange(quickQueue.splice(0, n).map((q, i) => ({ userId: q.id, team: (i % 2) + 1 })),
      { kind: 'quick', mapId: undefined, mode: undefined });
    while (quickQueue.length >= quickSize) meet(quickSize);
    if (quickQueue.length && quickWait > 0 && t - quickQueue[0].at >= quickWait) meet(quickQueue.length);
  }
  ops.joinMatch = (b, p) => {
    if (!Array.isArray(b.serverList)) return refuse(13);
    if (quickSize < 2) {
      sideOf(p.id).match = { polls: 0 };
      return ok({ current: 1, count: 2, serverUrl: 'WAIT' });
    }
    const at = quickQueue.findIndex((q) => q.id === p.id);
    if (at >= 0) quickQueue.splice(at, 1);
    sideOf(p.id).match = { polls: 0, queued: true };
    quickQueue.push({ id: p.id, at: now(), seen: now() });
    quickPair();
    return ok({ current: Math.max(1, quickQueue.length), count: quickSize, serverUrl: 'WAIT' });
  };
  ops.pollingMatch = (b, p) => {
    let m = sideOf(p.id).match;
    if (m && m.queued) {
      const q = quickQueue.find((x) => x.id === p.id);
      if (q) q.seen = now();
      quickPair();
      m = sideOf(p.id).match;
      if (m && m.queued) {
        const left = q && quickWait > 0 ? Math.max(0, Math.ceil(q.at + quickWait - now())) : 0;
        return ok({ serverUrl: 'WAIT', remain: left });
      }
    }
    // No match being made: a battle of the player's that still runs is handed out again.
    if (!m) return ok({ serverUrl: runningBattle(p.id) || 'END', remain: 0 });
    m.polls += 1;
    if (m.polls < 2) return ok({ serverUrl: 'WAIT', remain: 2 });
    sideOf(p.id).match = null;
    const addr = m.address || battleAddress();
    return ok({ serverUrl: addr || 'END', remain: 0, battleKey: m.key || '' });
  };

  // A mail is {mailId, category, ...}: "DONATE" and "EMAIL" carry a
  // "content" record, "PAYMENT" the purchase record, "ORDER" the "transId"
  // and "productId" of an order still to be settled.
  function mailTo(targetId, mail) {
    const s = sideOf(targetId);
    if (!s) return null;
    const m = Object.assign({ mailId: next('m') }, mail);
    // Kept until the client acknowledges it ("removeMails"), however many wait.
    s.mails.push(m);
    push('NEW_MAIL', { id: targetId }, [targetId]);
    return m;
  }
  // A legion or player notice: its msgType says which (15 a gift, 3 a kick, 7 a refused join ...).
  function noticeMail(targetId, from, msgType, extra) {
    const c = from ? clans.get(from.clan) : null;
    return mailTo(targetId, { category: 'EMAIL', content: Object.assign({
      id: from ? from.id : '', name: from ? from.name : '', clan: c ? c.id : '', clanName: c ? c.name : '',
      region: from ? from.region : '', content: '', gem: 0, ts: now(), msgType }, extra || {}) });
  }
  const mailsOf = (p) => sideOf(p.id).mails.map((m) => JSON.stringify(m));
  ops.listMails = (b, p) => ok({ mails: mailsOf(p) });
  ops.removeMails = (b, p) => {
    if (!Array.isArray(b.mailIds)) return refuse(13);
    const ids = new Set(b.mailIds.filter((x) => typeof x === 'string'));
    const s = sideOf(p.id);
    s.mails = s.mails.filter((m) => !ids.has(m.mailId));
    return ok({ mails: mailsOf(p) });
  };
  ops.sendMail = (b, p) => {
    const target = players.get(str(b.targetId));
    const gem = int(b.gem);
    if (!target || target.id === p.id || gem < 0) return refuse(13, { gem: p.gem });
    if (sideOf(target.id).spans.some((s) => s.id === p.id)) return refuse(36, { gem: p.gem });
    // The gift and its postage; a fractional postage costs the next whole gem.
    if (!spend(p, 0, gem + Math.ceil(T.postage(gem) - 1e-6))) return refuse(13, { gem: p.gem });
    target.gem += gem;
    noticeMail(target.id, p, 15, { content: str(b.mailContent).slice(0, 500), gem });
    return ok({ gem: p.gem });
  };
  const spansOf = (p) => sideOf(p.id).spans.map((s) => JSON.stringify(s));
  ops.listSpans = (b, p) => ok({ spans: spansOf(p) });
  ops.removeSpan = (b, p) => {
    const s = sideOf(p.id);
    const before = s.spans.length;
    s.spans = s.spans.filter((x) => x.id !== str(b.targetId));
    return before === s.spans.length ? refuse(6, { spans: spansOf(p) }) : ok({ id: str(b.targetId), spans: spansOf(p) });
  };
  ops.reportSpan = (b, p) => {
    const target = players.get(str(b.targetId));
    if (!target || target.id === p.id) return refuse(13);
    const s = sideOf(p.id);
    if (!s.spans.some((x) => x.id === target.id)) s.spans.push({ id: target.id, region: target.region, name: target.name, ts: now() });
    return ok();
  };
  // Gift codes and the gift each hands over; two codes of one gift give it once.
  const GIFT_CODES = { 'SANDBOX-GIFT': 'gems', 'SANDBOX-GEMS': 'gems', 'SANDBOX-GOLD': 'gold' };
  ops.giftCode = (b, p) => {
    const code = str(b.giftCode).trim().toUpperCase();
    const s = sideOf(p.id);
    const gift = Object.prototype.hasOwnProperty.call(GIFT_CODES, code) ? GIFT_CODES[code] : null;
    if (!gift) return refuse(30, { status: 0 });
    // 31: this code was used already; 32: its gift was received through another code.
    if (s.usedGift.has(code)) return refuse(31, { status: 0 });
    if ([...s.usedGift].some((c) => GIFT_CODES[c] === gift)) return refuse(32, { status: 0 });
    s.usedGift.add(code);
    // The goods come as a store purchase's do: the pack's content beside the new balances.
    const packContent = gift === 'gems' ? { gold: 0, gem: 50, chest: null } : { gold: 500, gem: 0, chest: null };
    p.gem += packContent.gem;
    p.gold += packContent.gold;
    return ok({ gold: p.gold, gem: p.gem, dock: M.clone(p.dock), daily: M.clone(p.daily), packContent,
      extData: M.clone(p.extData), status: 1, error: '', productId: code, price: '', reward: [] });
  };
  ops.getPlayerAccount = (b, p) => ok({ gem: p.gem });
  ops.getAdReward = (b, p) => { p.gem += 5; return ok({ bonus: M.clone(p.bonus), gem: p.gem, status: 1 }); };
  // The road's part step at `road`, once the player's arena reached it: one part of
  // the step's ship slot, and the road moves on to the next part step.
  ops.getRoadRewards = (b, p) => {
    const st = p.statistic;
    const step = T.ROAD[st.road];
    const [s, slot] = step && step.category === 'part' ? String(step.desc).split(',').map(Number) : [];
    const ship = shipAt(p, s);
    if (st.road > st.arena || !ship || !Number.isInteger(slot) || slot < 0 || slot >= ship.modules.length) {
      return refuse(6, { dock: M.clone(p.dock), statistic: M.clone(st) });
    }
    ship.modules[slot] += 1;
    st.road = T.roadPart(st.road + 1);
    return ok({ dock: M.clone(p.dock), statistic: M.clone(st) });
  };
  const shopReply = (p) => ok({ deniedIAP: p.deniedIAP, dock: M.clone(p.dock), daily: M.clone(p.daily),
    festivalEvent: M.clone(p.festivalEvent), checkinDate: M.clone(p.checkinDate) });
  ops.getNewQuestInfo = (b, p) => shopReply(p);
  ops.changeNewQuest = (b, p) => {
    const q = p.daily.newQuest.quests;
    const i = int(b.questIdx, -1);
    if (i < 0 || i >= q.length) return refuse(13);
    q[i] = { tid: q[i].tid + 1, count: 0, arena: q[i].arena | 0 };
    return shopReply(p);
  };
  // Today's sign-in day of the table; the day moves on with the next daily reset.
  ops.getCheckinReward = (b, p) => {
    const c = p.daily.checkin;
    const day = T.CHECKIN[c.progress | 0];
    if (!c.active || !day) return refuse(6, { gem: p.gem, gold: p.gold, dust: p.dust });
    c.active = false;
    p.gold += day.gold | 0;
    p.gem += day.gem | 0;
    p.dust += day.dust | 0;
    return ok({ gem: p.gem, gold: p.gold, dust: p.dust, daily: M.clone(p.daily), checkinDate: M.clone(p.checkinDate) });
  };
  ops.getPlayerReward = (b, p) => {
    const i = int(b.rewardIdx, -1);
    if (i < 0 || i >= p.reward.length) return refuse(13, { gem: p.gem, gold: p.gold, reward: M.clone(p.reward) });
    // A slot is the record the mailbox shows ({title, gem, gold}): it pays both.
    const r = p.reward.splice(i, 1)[0];
    p.gem += Math.max(0, int(r.gem));
    p.gold += Math.max(0, int(r.gold));
    return ok({ gem: p.gem, gold: p.gold, reward: M.clone(p.reward) });
  };
  ops.getBattleResult = (b, p) => {
    const r = sideOf(p.id).lastResult;
    if (!r) return ok({ empty: true, hasNext: false, gold: p.gold, level: p.level, score: p.score, arena: p.arena });
    sideOf(p.id).lastResult = null;
    return ok(r);
  };
  ops.getNoticeContent = (b) => {
    const ids = Array.isArray(b.noticeIds) ? b.noticeIds.filter((x) => typeof x === 'string') : [];
    const lang = str(b.language) || 'en';
    return ok({ notices: ids.map((id) => ({ title: `Notice ${id}`, content: `Sandbox notice ${id} (${lang})`, urlTitle: '', url: '' })) });
  };

  function replayEntry(battleId, i) {
    const team = (n) => ({ name: `Team ${n}`, region: '', players: [{ name: `Robot ${n}`, region: 'BC', shipId: 1, shipLevel: 1, partsLvl: [0, 0, 0, 0] }] });
    // The recorded battle's own mode, map and winner; a capture-point win on map 1 when unknown.
    const info = replayInfo(battleId) || {};
    const num = (v, d) => (Number.isInteger(v) ? v : d);
    return { battleId, team1: team(1), team2: team(2), winner: num(info.winner, 1), timestamp: now() - i * 60,
      map: num(info.mapId, 1) || 1, gameMode: num(info.gameMode, 1) };
  }
  ops.listReplays = (b, p) => {
    if (p.deniedReplay) return refuse(13);
    const ids = replayIds().slice().reverse();
    const page = Math.max(0, int(b.pageIdx));
    const slice = ids.slice(page * PAGE_SIZE, page * PAGE_SIZE + PAGE_SIZE);
    return ok({ replays: slice.map((id, i) => replayEntry(id, page * PAGE_SIZE + i)), pageIdx: page, pageSize: PAGE_SIZE,
      listVersion: `v${ids.length}` });
  };
  ops.getReplayContent = (b) => {
    const c = replayContent(str(b.battleId));
    return c ? ok({ replayContent: c }) : refuse(13);
  };

  // ---------------------------------------------------------------- rooms

  // A battle for these players ({userId, team}) on the battle server, each
  // with the ship it has chosen, on the match's map and mode: each one's next
  // "pollingMatch" hands out the same address and battle key.
  function arrange(list, info) {
    const entries = list.map((x) => {
      const p = players.get(x.userId);
      const ship = p && p.dock ? T.SHIPS[p.dock.current] : null;
      return { userId: x.userId, team: x.team, name: p ? p.name : '', legion: p ? p.clanName || '' : '', shipId: ship ? ship.shipId : 0 };
    });
    const got = arrangeBattle(entries, Object.assign({ mapId: ROOM_MAP, mode: ROOM_MODE }, info || {})) || null;
    if (got) battles.set(got.key, Object.assign({ players: entries }, info || {}));
    for (const x of list) {
      const s = sideOf(x.userId);
      if (s) s.match = { polls: 1, address: got ? got.address : null, key: got ? got.key : '' };
    }
    return got;
  }
  const R = createRooms({ players, clans, now, next, ok, refuse, str, int, push, arrange, pageSize: PAGE_SIZE,
    challengeNews: (r, status, ttl) => challengeNews(r, status, ttl) });
  Object.assign(ops, R.ops);

  // ---------------------------------------------------------------- chests, fleet, crew, shop
  //
  // Durations, prices and steps come from the shipped tables (./tables).

  const chestReply = (p, extra) => ok(Object.assign({ bonus: M.clone(p.bonus) }, extra || {}));
  const chestAt = (p, i) => (Number.isInteger(i) && i >= 0 && i < p.bonus.chests.length ? p.bonus.chests[i] : null);
  // Seconds until a chest opens by itself: the guide chest (quality 0, arena 0) takes 5 s.
  const chestLeft = (c) => {
    const d = c.quality === 0 && c.arena === 0 ? 5 : T.chestSeconds(c.quality);
    return c.ts > 0 ? Math.min(d, c.ts + d - now()) : d;
  };
  ops.signChest = (b, p) => {
    const c = chestAt(p, b.chestIdx);
    if (!c || c.empty) return refuse(13, { bonus: M.clone(p.bonus) });
    if (p.bonus.chests.some((x) => !x.empty && x.ts > 0 && x !== c && chestLeft(x) > 0)) {
      return refuse(6, { bonus: M.clone(p.bonus) });
    }
    if (c.ts <= 0) c.ts = now();
    return chestReply(p);
  };
  // The chest's goods: its table gold and its parts. An MVP chest holds twice
  // as much, a holiday chest its event's share more (`times`).
  function chestGoods(p, quality, arena, times = 1) {
    const rows = T.CHEST_REWARD[quality] || T.CHEST_REWARD[0];
    const row = rows[Math.max(0, Math.min(rows.length - 1, arena))];
    const gold = Math.round(row.gold * times);
    const count = Math.ceil(row.count * times);
    const rewards = chestKinds ? partsByRarity(p, row, count, quality + arena)
      : [{ shipId: (quality + arena) % p.dock.ships.length, moduleIdx: quality % T.SLOTS, count }];
    for (const r of rewards) p.dock.ships[r.shipId].modules[r.moduleIdx] += r.count;
    p.gold += gold;
    return { gold, gem: 0, chest: { quality, arena, gold, gem: 0, rewards } };
  }
  // A chest's parts dealt by the row's rarity shares (`param`, by ship quality):
  // each rarity's share on a ship of that quality, the rest and the white share
  // split over two white ships; the rarest kind comes first, as a server lists
  // them, not in the order the opening reveals them. `seed` picks the ships.
  function partsByRarity(p, row, count, seed) {
    const shares = Array.isArray(row.param) ? row.param : [];
    const byQuality = (q) => T.SHIPS.filter((x) => x.quality === q && x.index < p.dock.ships.length);
    const out = [];
    let left = count;
    for (let q = shares.length - 1; q >= 1; q--) {
      const ships = byQuality(q);
      const n = Math.min(left, Math.round(count * (Number(shares[q]) || 0)));
      if (n < 1 || !ships.length) continue;
      out.push({ shipId: ships[seed % ships.length].index, moduleIdx: (seed + q) % T.SLOTS, count: n });
      left -= n;
    }
    const whites = byQuality(0);
    if (!whites.length) whites.push(T.SHIPS[0]);
    const first = Math.ceil(left / 2);
    [first, left - first].forEach((n, k) => {
      if (n > 0) out.push({ shipId: whites[(seed + k) % whites.length].index, moduleIdx: (seed + k) % T.SLOTS, count: n });
    });
    return out;
  }
  const chestTimes = (c) => (c.mvp ? 2 : 1) * (c.festival && c.festival.plus > 0 ? c.festival.plus : 1);
  // An opened chest's reply: its goods beside the balances and records they changed.
  const openReply = (p, packContent) =>
    ok({ bonus: M.clone(p.bonus), dock: M.clone(p.dock), daily: M.clone(p.daily), packContent, gem: p.gem, gold: p.gold });
  const openRefuse = (p, code) => refuse(code, { bonus: M.clone(p.bonus), gem: p.gem, gold: p.gold });
  const FREE_CHEST = 4;          // "chestIdx" of the shop's free chest
  const FREE_CHEST_QUALITY = 3;  // its row of the chest table
  ops.openChest = (b, p) => {
    if (b.chestIdx === FREE_CHEST) {
      if (!p.daily.pack.free) return openRefuse(p, 6);
      p.daily.pack.free = false;
      const packContent = chestGoods(p, FREE_CHEST_QUALITY, Math.max(0, p.arena));
      p.daily.statistic.chest += 1;
      return openReply(p, packContent);
    }
    const c = chestAt(p, b.chestIdx);
    if (!c || c.empty) return openRefuse(p, 13);
    const left = chestLeft(c);
    const rate = p.daily.unitPrice > 0 ? p.daily.unitPrice : 600;
    const price = left > 0 ? Math.ceil(left / rate) : 0;
    if (!spend(p, 0, price)) return openRefuse(p, 13);
    const packContent = chestGoods(p, c.quality, c.arena, chestTimes(c));
    p.daily.statistic.chest += 1;
    // The slot is free again; it still describes the chest just opened, which the client's
    // opening reads from the merged slot (its quality, arena, MVP mark and holiday).
    Object.assign(c, { ts: 0, empty: true });
    return openReply(p, packContent);
  };

  const shipAt = (p, i) => (Number.isInteger(i) && i >= 0 && i < p.dock.ships.length ? p.dock.ships[i] : null);
  // Captain experience a fleet step earns (each enhanced slot counts); every
  // level reached opens its seat in each deck, as the captain tweak does.
  const CAPTAIN_GAIN = { build: 100, enhance: 25, upgrade: 50 };
  function gainCaptainExp(p, n) {
    const cap = p.crew.caption;
    cap.exp += n;
    while (cap.level < T.CAPTAIN_EXP.length && cap.exp >= T.CAPTAIN_EXP[cap.level]) cap.level += 1;
    const open = Math.min(T.CREW_SEATS.length, Math.max(M.SEATS, cap.level));
    for (const d of p.crew.decks) while (d.crews.length < open) d.crews.push('');
  }
  const fleetReply = (p) => ok({ crew: M.clone(p.crew), dock: M.clone(p.dock), gem: p.gem, gold: p.gold });
  const fleetRefuse = (p) => refuse(13, { crew: M.clone(p.crew), dock: M.clone(p.dock), gem: p.gem, gold: p.gold });
  // A build takes the first step's parts from every slot and its gold; gold
  // short of the price is made up in diamonds, as the client's shortage pop-up offered.
  ops.buildShip = (b, p) => {
    const s = shipAt(p, b.shipId);
    if (!s || s.level > 0) return fleetRefuse(p);
    const need = T.need(b.shipId, 0);
    if (!s.modules.every((m) => m >= need) || !spendMadeUp(p, T.buildGold(b.shipId))) return fleetRefuse(p);
    s.modules = s.modules.map((m) => m - need);
    s.level = 1;
    s.active = s.active.map(() => false);
    gainCaptainExp(p, CAPTAIN_GAIN.build);
    return fleetReply(p);
  };
  // An upgrade needs every slot enhanced at the level; it costs 0.8 of the level's gold
  // (made up in diamonds when short).
  ops.upgradeShip = (b, p) => {
    const s = shipAt(p, b.shipId);
    if (!s || s.level < 1 || s.level >= T.maxLevel(b.shipId) || !s.active.every(Boolean)) return fleetRefuse(p);
    if (!spendMadeUp(p, T.stepGold(b.shipId, s.level))) return fleetRefuse(p);
    s.level += 1;
    s.active = s.active.map(() => false);
    gainCaptainExp(p, CAPTAIN_GAIN.upgrade);
    return fleetReply(p);
  };
  // Enhancing a slot takes the level's parts and 0.8 of its gold.
  ops.upgradeModule = (b, p) => {
    const s = shipAt(p, b.shipId);
    const idxs = Array.isArray(b.modules) ? [...new Set(b.modules)] : null;
    if (!s || s.level < 1 || s.level >= T.maxLevel(b.shipId) || !idxs || !idxs.length) return fleetRefuse(p);
    const need = T.need(b.shipId, s.level);
    for (const i of idxs) if (!Number.isInteger(i) || i < 0 || i >= T.SLOTS || s.active[i] || s.modules[i] < need) return fleetRefuse(p);
    if (!spendMadeUp(p, T.stepGold(b.shipId, s.level) * idxs.length)) return fleetRefuse(p);
    for (const i of idxs) { s.modules[i] -= need; s.active[i] = true; }
    gainCaptainExp(p, CAPTAIN_GAIN.enhance * idxs.length);
    return fleetReply(p);
  };
  // Parts beyond what a slot can still use go for the table's price each.
  ops.sellModule = (b, p) => {
    const s = shipAt(p, b.shipId);
    if (!s) return fleetRefuse(p);
    const left = s.level < 1 ? T.remaining(b.shipId, 0) : T.remaining(b.shipId, s.level);
    const excess = s.modules.map((m) => Math.max(0, m - left));
    const n = excess.reduce((a, m) => a + m, 0);
    if (!n) return fleetRefuse(p);
    s.modules = s.modules.map((m, i) => m - excess[i]);
    p.gold += n * (T.SALE_PRICE[T.ship(b.shipId).quality] | 0);
    return fleetReply(p);
  };
  ops.renameDeck = (b, p) => {
    const i = int(b.deckIdx, -1);
    const name = str(b.name).trim();
    if (i < 0 || i >= p.crew.decks.length || !name || name.length > 24) return refuse(13);
    p.crew.decks[i].name = name;
    return ok({ deckIdx: i, name });
  };
  // The profile's decks, each seat an owned crew of the seat's colour or "";
  // a deck may not fill more seats than the captain has opened.
  function decksError(p, decks) {
    if (!Array.isArray(decks) || decks.length !== p.crew.decks.length) return 'deck count';
    for (let d = 0; d < decks.length; d++) {
      const deck = decks[d];
      if (!deck || typeof deck.name !== 'string' || !Array.isArray(deck.crews)) return 'deck shape';
      if (deck.crews.length > p.crew.decks[d].crews.length) return 'closed seat';
      const need = {};
      for (let i = 0; i < deck.crews.length; i++) {
        const c = deck.crews[i];
        if (c === '') continue;
        if (typeof c !== 'string' || !Object.prototype.hasOwnProperty.call(T.CREW, c)) return 'unknown crew';
        if (T.CREW[c].color !== T.CREW_SEATS[i]) return 'seat colour';
        need[c] = (need[c] || 0) + 1;
      }
      for (const [k, n] of Object.entries(need)) if ((p.item.crew[k] || 0) < n) return 'crew not owned';
    }
    return '';
  }
  const takeDecks = (p, decks) => {
    p.crew.decks = decks.map((d, i) => {
      const crews = d.crews.slice();
      while (crews.length < p.crew.decks[i].crews.length) crews.push('');
      return { name: p.crew.decks[i].name, crews };
    });
  };
  ops.deployCrews = (b, p) => {
    const why = decksError(p, b.decks);
    if (why) {
      if (opts.log) opts.log({ ev: 'deploy-refused', id: p.id, why });
      return refuse(13, { crew: M.clone(p.crew) });
    }
    takeDecks(p, b.decks);
    return ok({ crew: M.clone(p.crew) });
  };
  // Recruit offers of the table: gold, else diamonds; offer 2 is free once
  // the daily timer has run out. `rate` counts offers 0 and 2; every fifth
  // purchase of those draws from the promised level range.
  const FREE_OFFER = 2;
  const PROMISED = { 0: [1, 3], 2: [3, 4] };  // crew levels (shown one higher)
  function draw(offer, promised) {
    let keys = T.CREW_KEYS;
    if (promised) keys = keys.filter((k) => T.CREW[k].level >= promised[0] && T.CREW[k].level <= promised[1]);
    else {
      // The offer's weights by level band: low (0-1), middle (2), high (3-4).
      const w = Array.isArray(offer.quality) ? offer.quality : [1];
      const roll = ((seq * 7919) % 100) / 100;
      let band = 0;
      for (let acc = 0; band < w.length - 1 && roll >= (acc += w[band]); band++);
      const bands = [[0, 1], [2, 2], [3, 4]];
      const [lo, hi] = bands[Math.min(band, bands.length - 1)];
      const inBand = keys.filter((k) => T.CREW[k].level >= lo && T.CREW[k].level <= hi);
      if (inBand.length) keys = inBand;
    }
    return keys[seq % keys.length];
  }
  ops.buyCrew = (b, p) => {
    const i = int(b.crewIdx, -1);
    const offer = T.CREW_OFFERS[i];
    if (!offer) return refuse(13);
    const free = i === FREE_OFFER && now() >= p.daily.crewTs;
    if (free) p.daily.crewTs = now() + 86400;
    // Gold short of the price is made up in diamonds, as the client's shortage pop-up offered.
    else if (!(offer.gold > 0 ? spendMadeUp(p, offer.gold) : spend(p, 0, offer.gem | 0))) {
      return refuse(13, { gold: p.gold, gem: p.gem });
    }
    let promised = null;
    if (i === 0 || i === FREE_OFFER) {
      const at = i === 0 ? 0 : 1;
      p.crew.rate[at] += 1;
      if (p.crew.rate[at] % 5 === 0) promised = PROMISED[i];
    }
    p.daily.statistic.crew += 1;
    const drawn = [];
    for (let k = 0; k < Math.max(1, offer.cnt | 0); k++) {
      const key = draw(offer, k === 0 ? promised : null);
      seq++;
      p.item.crew[key] = (p.item.crew[key] || 0) + 1;
      drawn.push(key);
    }
    return ok({ gold: p.gold, gem: p.gem, crystal: p.crystal, item: M.clone(p.item), crew: M.clone(p.crew),
      daily: M.clone(p.daily), crewContent: drawn });
  };
  const CREW_LIMIT = 10;  // copies of one crew member a player may hold
  // A refused deal carries the dust, the crews owned and the line-ups, as a
  // refused fleet step carries the fleet: another device may have changed them.
  const dealRefuse = (p) => refuse(13, { dust: p.dust, item: M.clone(p.item), crew: M.clone(p.crew) });
  ops.createCrew = (b, p) => {
    const key = str(b.crewId);
    if (!Object.prototype.hasOwnProperty.call(T.CREW, key)) return dealRefuse(p);
    const price = T.crewPrice(key).create;
    if (p.dust < price || (p.item.crew[key] || 0) >= CREW_LIMIT) return dealRefuse(p);
    p.dust -= price;
    p.item.crew[key] = (p.item.crew[key] || 0) + 1;
    return ok({ dust: p.dust, item: M.clone(p.item), crew: M.clone(p.crew) });
  };
  ops.destroyCrew = (b, p) => {
    const ids = b.crewIds && typeof b.crewIds === 'object' && !Array.isArray(b.crewIds) ? b.crewIds : null;
    if (!ids) return dealRefuse(p);
    for (const [k, n] of Object.entries(ids)) if (!Number.isInteger(n) || n < 1 || (p.item.crew[k] || 0) < n) return dealRefuse(p);
    for (const [k, n] of Object.entries(ids)) {
      p.item.crew[k] -= n;
      if (!p.item.crew[k]) delete p.item.crew[k];
      p.dust += T.crewPrice(k).destroy * n;
    }
    if (!decksError(p, b.decks)) takeDecks(p, b.decks);
    // A seat may not keep a copy the player no longer has.
    for (const d of p.crew.decks) {
      const held = Object.assign({}, p.item.crew);
      d.crews = d.crews.map((c) => (c && held[c]-- > 0 ? c : ''));
    }
    return ok({ dust: p.dust, item: M.clone(p.item), crew: M.clone(p.crew) });
  };
  // The daily reset: part offers, the sign-in and the daily counters come back.
  function dailyReset(p) {
    if (now() < p.daily.refreshTs) return;
    p.daily.refreshTs = M.dayEnd(now());
    p.daily.modules = M.shopModules();
    const c = p.daily.checkin;
    if (!c.active) c.progress = (c.progress | 0) + 1;
    c.active = c.progress < T.CHECKIN.length;
    p.daily.pack = M.dailyPack();
    p.daily.donates = 0;
    p.daily.battleReward = M.BATTLE_REWARDS;
    // The day's points go to the week's before the counters start again; a new week starts both over.
    const week = Math.floor(now() / 604800);
    if (p.daily.weekly.week !== week) p.daily.weekly = { week, total: 0, progress: 0, arena: p.daily.weekly.arena | 0 };
    else p.daily.weekly.total += p.daily.statistic.total;
    p.daily.statistic = M.dailyStatistic();
    p.daily.finish = [];
    for (const k of Object.keys(p.daily.chestLimit)) p.daily.chestLimit[k] = 3;
  }
  ops.refreshShop = (b, p) => {
    dailyReset(p);
    markFestival(p);
    return shopReply(p);
  };
  const buyReply = (p) => ok({ daily: M.clone(p.daily), dock: M.clone(p.dock), gem: p.gem, gold: p.gold, extData: M.clone(p.extData) });
  const buyRefuse = (p) => refuse(13, { gem: p.gem, gold: p.gold });
  // A part offer of the day: the count the client asks (never above what is left) at
  // the table's part price, gold short made up from diamonds as for upgrades.
  ops.buyModule = (b, p) => {
    const slot = p.daily.modules[int(b.shopModuleIdx, -1)];
    const count = int(b.shopModuleCount, -1);
    if (!slot || count < 1 || count > slot.count) return buyRefuse(p);
    const price = T.PART_PRICE[T.ship(slot.shipId).quality].price * count;
    if (!spendMadeUp(p, price)) return buyRefuse(p);
    slot.count -= count;
    p.dock.ships[slot.shipId].modules[slot.index] += count;
    p.daily.statistic.module += 1;
    return buyReply(p);
  };
  // A ship's part pack: the slot's pack on offer, `PACK[quality]`'s parts for its diamonds, once.
  ops.buyShip = (b, p) => {
    const s = shipAt(p, b.shipId);
    const i = b.shopModuleIdx;
    const row = s && T.SHIP_PACK[T.ship(b.shipId).quality];
    if (!row || !Number.isInteger(i) || i < 0 || i >= T.SLOTS || !s.pack[i] || !spend(p, 0, row.price)) return buyRefuse(p);
    s.modules[i] += row.count;
    s.pack[i] = false;
    return buyReply(p);
  };
  ops.buyItem = (b, p) => {
    const count = int(b.itemCount);
    if (str(b.item) !== 'repair' || count < 1 || count > 99 || !spend(p, 0, 5 * count)) return refuse(13, { gem: p.gem });
    p.item.repair += count;
    return ok({ item: M.clone(p.item), gem: p.gem });
  };
  // A shop chest, priced by the player's arena; the digits of its key ("shop" or
  // "chest" and the quality) are its quality.
  const chestQuality = (key) => {
    const m = /^(?:shop|chest)(\d+)$/.exec(key);
    return m ? Number(m[1]) : 0;
  };
  ops.buyChest = (b, p) => {
    const key = str(b.chestId);
    const prices = Object.prototype.hasOwnProperty.call(T.CHEST_PRICES, key) ? T.CHEST_PRICES[key] : null;
    if (!prices || (p.daily.chestLimit[key] | 0) < 1) return buyRefuse(p);
    const arena = Math.max(0, Math.min(prices.length - 1, p.arena));
    if (!spend(p, 0, prices[arena])) return buyRefuse(p);
    p.daily.chestLimit[key] -= 1;
    // A chest offer of the top section counts as bought until the next daily reset.
    if (key.startsWith('chest')) p.extData.pack[key] = [p.daily.refreshTs];
    const packContent = chestGoods(p, chestQuality(key), arena);
    p.daily.statistic.chest += 1;
    return ok({ dock: M.clone(p.dock), daily: M.clone(p.daily), packContent, gem: p.gem, gold: p.gold, extData: M.clone(p.extData) });
  };
  ops.recharge = (b, p) => {
    const i = int(b.rechargeIdx, -1);
    if (i < 0 || i > 2) return refuse(13, { gem: p.gem });
    p.gem += 60 * (i + 1);
    return ok({ gem: p.gem });
  };
  ops.achievement = (b, p) => {
    const type = str(b.achType);
    if (!(type in p.ach)) return refuse(13, { gem: p.gem });
    const st = p.statistic;
    // Built ships count 1, each level past the first a part slot each and one, each enhanced slot 1.
    const fleet = () => p.dock.ships.filter((s) => s.level > 0)
      .reduce((n, s) => n + 1 + (s.level - 1) * (s.active.length + 1) + s.active.filter(Boolean).length, 0);
    const measured = { combat: st.mvp, trembling: st.kill, steady: st.score, team: st.clan, timely: st.donate, ever: st.win,
      written: st.gameCenter, honors: 0 }[type];
    const stage = (T.ACH[type] || [])[p.ach[type]];
    const count = type === 'arms' ? fleet() : measured;
    if (!stage || count === undefined || count < stage.condition) return refuse(6, { gem: p.gem });
    p.ach[type] += 1;
    p.gem += stage.gem | 0;
    return ok({ level: p.level, exp: p.exp, gem: p.gem, ach: M.clone(p.ach) });
  };
  ops.exchange = (b, p) => {
    const offer = T.EXCHANGE[int(b.exchangeIdx, -1)];
    if (!offer || !spend(p, 0, offer.gem)) return refuse(13, { gold: p.gold, gem: p.gem });
    p.gold += offer.gold;
    return ok({ gold: p.gold, gem: p.gem });
  };
  // Ranked players beside the logged-in ones (sandbox/ranks seeds them), and
  // the ranking's version, moved on cue.
  const rankedBots = [];
  let rankVersion = 1;
  function ranks(body) {
    const b = body && typeof body === 'object' ? body : {};
    const n = Math.min(100000, Math.max(0, int(b.seed)));
    for (let i = 0; i < n; i++) {
      const k = rankedBots.length;
      rankedBots.push({ id: `rank-${k}`, name: `Captain ${k}`, region: str(b.region) || (k % 2 ? 'DE' : 'US'),
        clan: '', clanName: '', arena: k % 10, score: 100000 - k, lastRank: k % 3 ? k - 1 : -1 });
    }
    if (n > 0 || b.rebuild === true) {
      rankVersion += 1;
      rankSeen.clear();
    }
    return ok({ players: rankedBots.length, listVersion: `r${rankVersion}` });
  }
  // The server's ranking is a built one: pages of one version come from one order. Here the
  // order is the live one, so a ranking that changed since its last page was asked for (trophies
  // won, a rename, a legion joined or left) counts as rebuilt and moves the version.
  const rankSeen = new Map();
  function rankVersionOf(list, rows) {
    const seen = rows.map((x) => [x.id, x.name, x.score, x.region, x.arena, x.clan, x.clanName, x.members].join('\u0001')).join('\u0002');
    if (rankSeen.has(list) && rankSeen.get(list) !== seen) rankVersion += 1;
    rankSeen.set(list, seen);
    return `r${rankVersion}`;
  }
  const rankPage = (all, b) => {
    const page = Math.max(0, int(b.pageIdx));
    return { page, slice: all.slice(page * RANK_PAGE_SIZE, page * RANK_PAGE_SIZE + RANK_PAGE_SIZE) };
  };
  ops.listTopPlayer = (b, p) => {
    const area = str(b.area) === 'LOCAL' ? 'LOCAL' : 'GLOBAL';
    const entries = [...players.values()].map((x) => ({ x, view: pub(x) })).concat(rankedBots.map((x) => ({ x, view: x })));
    const all = entries.filter((e) => area === 'GLOBAL' || e.x.region === p.region)
      .sort((a, c) => c.x.score - a.x.score || (a.x.id < c.x.id ? -1 : 1));
    const { page, slice } = rankPage(all, b);
    const listVersion = rankVersionOf(`players ${area} ${area === 'LOCAL' ? p.region : ''}`, all.map((e) => e.x));
    // Ranks are 0-based; -1 is unranked.
    return ok({ players: slice.map((e) => JSON.stringify(e.view)),
      rank: all.findIndex((e) => e.x === p), region: p.region, lastRank: p.lastRank, area, pageIdx: page,
      pageSize: RANK_PAGE_SIZE, listVersion });
  };
  ops.listTopClan = (b, p) => {
    const area = str(b.area) === 'LOCAL' ? 'LOCAL' : 'GLOBAL';
    const all = [...clans.values()].filter((c) => area === 'GLOBAL' || c.region === p.region).sort((a, c) => clanScore(c) - clanScore(a));
    const { page, slice } = rankPage(all, b);
    const mine = clans.get(p.clan);
    const listVersion = rankVersionOf(`legions ${area} ${area === 'LOCAL' ? p.region : ''}`, all.map(clanInfo));
    return ok({ clans: slice.map((c) => JSON.stringify(clanInfo(c))),
      rank: mine ? all.indexOf(mine) : -1, lastRank: -1, region: p.region, members: mine ? mine.members.size : 0,
      score: mine ? clanScore(mine) : 0, area, pageIdx: page, pageSize: RANK_PAGE_SIZE, listVersion });
  };

  // ---------------------------------------------------------------- legions

  // Job values are not in order of seniority: Recruit 0, Regular 4, Veteran 1,
  // Vice Commander 2, Commander 3. Every rule compares ranks.
  const JOB_ORDER = [0, 4, 1, 2, 3];
  const COMMANDER = 3;
  const rankOf = (job) => Math.max(0, JOB_ORDER.indexOf(job));
  const jobAt = (rank) => JOB_ORDER[Math.max(0, Math.min(JOB_ORDER.length - 1, rank))];
  const CLAN_PRICE = 200;
  const CLAN_EDIT_PRICE = 1000;
  const clanScore = (c) => [...c.members.keys()].reduce((a, id) => a + players.get(id).score, 0);
  function clanInfo(c) {
    return {
      idx: c.idx, icon: c.icon, requirement: c.requirement, publish: c.publish, location: c.location, score: clanScore(c),
      members: c.members.size, donations: c.donations, lastRank: -1, afk: c.afk, won: c.won, gem: c.gem,
      id: c.id, name: c.name, tag: c.tag, region: c.region, description: c.description, challenges: c.challenges.slice(),
    };
  }
  function feed(c, msg) {
    const m = Object.assign({ idx: ++c.feedIdx, ts: now(), ttl: 0, destory: false }, msg);
    c.feed.push(m);
    if (c.feed.length > MAX_FEED) c.feed.shift();
    push('NEW_MSG', { clanId: c.id, idx: m.idx }, clanMembers(c));
    return m;
  }
  function joinClan(c, p, job) {
    c.members.set(p.id, { job, joined: now() });
    p.clan = c.id;
    p.clanName = c.name;
    p.job = job;
    p.statistic.clan += 1;
    feed(c, { msgType: 1, id: p.id, name: p.name });
  }
  // A kicked member's legion reads the kick line alone (`quitLine` false), not a quit of his own.
  function leaveClanOf(p, quitLine = true) {
    const c = clans.get(p.clan);
    p.clan = '';
    p.clanName = '';
    p.job = -1;
    if (p.teamId) leaveTeamOf(p);
    if (p.teamMode === 2) R.leaveAny(p);
    if (!c) return;
    c.members.delete(p.id);
    c.requests.delete(p.id);
    if (!c.members.size) { clans.delete(c.id); return; }
    passCommand(c);
    if (quitLine) feed(c, { msgType: 2, id: p.id, name: p.name });
  }
  // A legion left without a Commander: the most senior member takes over (the
  // longest in the legion among equals), `exceptId` aside while others remain.
  function passCommand(c, exceptId) {
    if ([...c.members.values()].some((m) => m.job === COMMANDER)) return;
    let heir = null;
    for (const [id, m] of c.members) {
      if (id === exceptId && c.members.size > 1) continue;
      if (heir === null || rankOf(m.job) > rankOf(c.members.get(heir).job)) heir = id;
    }
    c.members.get(heir).job = COMMANDER;
    players.get(heir).job = COMMANDER;
    push('CLAN_JOB', String(COMMANDER), [heir]);
  }
  function member(c, id) { return c && c.members.get(id); }
  function memberRecord(c, id) {
    const x = players.get(id);
    // status: 0 away, 1 on the push socket, 2 in a battle; the row's donations and battles in activeDegree.
    const status = runningBattle(id) ? 2 : online(id) ? 1 : 0;
    return { id, name: x.name, region: x.region, level: x.level, exp: x.exp, score: x.score, arena: x.arena,
      job: c.members.get(id).job, idx: 0, status, activeDegree: { donate: x.statistic.donate, battle: x.statistic.games },
      statistic: M.clone(x.statistic) };
  }
  function clanPush(c, event, payload, exceptId) {
    push(event, payload, clanMembers(c).filter((id) => id !== exceptId));
  }

  ops.newChatMsg = (b, p) => {
    const c = clans.get(p.clan);
    const msg = str(b.chatMsg).slice(0, 200);
    if (!c || !msg) return refuse(13);
    feed(c, { msgType: 0, id: p.id, name: p.name, msg, region: p.region, job: p.job });
    return ok();
  };
  ops.getChatMsg = (b) => {
    const c = clans.get(str(b.clanId));
    if (!c) return refuse(9);
    const from = int(b.chatIdx);
    const msgs = c.feed.filter((m) => m.idx >= from).map((m) => JSON.stringify(m));
    return ok({ messages: msgs, idx: c.feedIdx });
  };
  // The creation form's absence limit when none is asked (the world's own legions): 4 weeks.
  const CLAN_AFK = 4;
  function newClan(name, region, b, founder) {
    const c = { id: next('c'), idx: clans.size + 1, icon: 0, name, tag: name.slice(0, 3).toUpperCase(), description: str(b.description).slice(0, 200),
      region, location: 0, requirement: Math.max(0, int(b.requirement)), afk: int(b.afk, CLAN_AFK), publish: int(b.publish),
      donations: 0, won: 0, gem: 0, challenges: [], members: new Map(), feed: [], feedIdx: 0, requests: new Map(), challengeFrom: new Set(),
      league: { score: 0 } };
    clans.set(c.id, c);
    joinClan(c, founder, COMMANDER);
    return c;
  }
  // Legions beside the players' own (sandbox/clans seeds them, each led by a
  // captain of its own, open to all or, with "publish": 1, by request), and
  // how many a legion list reply carries at most.
  let clanListLength = 20;
  let clansSeeded = 0;
  function seedClans(body) {
    const b = body && typeof body === 'object' ? body : {};
    const n = Math.min(1000, Math.max(0, int(b.seed)));
    for (let i = 0; i < n; i++) {
      const k = ++clansSeeded;
      const founder = ensure(`clan-captain-${k}`);
      founder.name = `Captain ${k}`;
      newClan(`Legion ${k}`, k % 2 ? 'DE' : 'US', { publish: b.publish }, founder);
    }
    if (b.listLength !== undefined) clanListLength = Math.min(1000, Math.max(1, int(b.listLength, clanListLength)));
    return ok({ clans: clans.size, listLength: clanListLength });
  }
  ops.createClan = (b, p) => {
    const name = str(b.name).trim();
    if (p.clan) return refuse(8);
    if (!name || name.length > 24 || [...clans.values()].some((c) => c.name === name)) return refuse(13);
    if (!spend(p, 0, CLAN_PRICE)) return refuse(13, { gem: p.gem });
    const c = newClan(name, str(b.region) || p.region, b, p);
    return ok(Object.assign({ gem: p.gem, clan: c.id, clanName: c.name, job: COMMANDER }, { clanInfo: clanInfo(c) }));
  };
  ops.joinClan = (b, p) => {
    const c = clans.get(str(b.clanId));
    if (!c) return refuse(9);
    if (p.clan) return refuse(8);
    if (c.members.size >= CLAN_CAPACITY) return refuse(7);
    if (p.score < c.requirement || c.publish === 2) return refuse(8);
    if (c.publish === 1) {
      if ([...c.feed].some((m) => m.msgType === 7 && m.id === p.id && !m.destory)) return refuse(4);
      feed(c, { msgType: 7, id: p.id, name: p.name, score: p.score, region: p.region });
      return refuse(4);
    }
    joinClan(c, p, 0);
    return ok({ clan: c.id, clanName: c.name, job: 0, clanInfo: clanInfo(c) });
  };
  ops.confirmClan = (b, p) => {
    const c = clans.get(str(b.clanId));
    if (!c || p.clan !== c.id || rankOf(member(c, p.id).job) < 2) return refuse(13);
    const req = c.feed.find((m) => m.msgType === 7 && m.idx === int(b.msgIdx) && m.id === str(b.targetId) && !m.destory);
    if (!req) return refuse(6);
    const target = players.get(req.id);
    // Each answer closes the request; a full legion's refusal leaves it open.
    const answer = (status) => {
      req.destory = true;
      feed(c, { msgType: 7, id: p.id, name: p.name, status, msgIdx: req.idx, msg: { id: target.id, name: target.name } });
    };
    if (b.clanConfirm !== true) {
      answer(2);
      noticeMail(target.id, p, 7);
      return ok();
    }
    if (target.clan) { answer(3); return refuse(1); }
    if (c.members.size >= CLAN_CAPACITY) return refuse(7);
    joinClan(c, target, 0);
    answer(1);
    push('CLAN_CONFIRM', { job: 0, clan: c.id, clanName: c.name, donateTs: target.daily.donateTs,
      statisticClan: target.statistic.clan }, [target.id]);
    return ok();
  };
  ops.listClan = (b, p) => {
    const score = int(b.score, p.score);
    const list = [...clans.values()].filter((c) => c.requirement <= score && c.publish !== 2).slice(0, clanListLength).map(clanInfo);
    return ok({ clans: list });
  };
  ops.searchClan = (b) => {
    const name = str(b.clanName).toLowerCase();
    const lo = int(b.clanBegin);
    const hi = int(b.clanEnd, CLAN_CAPACITY);
    const region = str(b.region);
    // The client's trophy filter at its start (0) filters nothing.
    const req = int(b.requirement, 0);
    const list = [...clans.values()].filter((c) => (!name || c.name.toLowerCase().includes(name)) &&
      c.members.size >= lo && c.members.size <= hi && (req <= 0 || c.requirement <= req) &&
      (!region || region === 'GLOBAL' || c.region === region) && (b.available !== true || c.members.size < CLAN_CAPACITY)).slice(0, clanListLength).map(clanInfo);
    return ok({ clans: list });
  };
  ops.findClan = (b) => {
    const c = clans.get(str(b.clanId));
    return c ? ok(clanInfo(c)) : refuse(9);
  };
  ops.editClan = (b, p) => {
    const c = clans.get(p.clan);
    if (!c || rankOf(member(c, p.id).job) < 3) return refuse(13);
    // A name or region the editor left as its form loaded it (the old values it sends) keeps the
    // legion's current one: another officer may have changed it since, and it is not paid again.
    const kept = (field, old) => b[old] !== undefined && str(b[field]).trim() === str(b[old]).trim();
    const name = kept('clanName', 'oldClanName') ? c.name : str(b.clanName).trim();
    if (!name || name.length > 24) return refuse(13);
    if (name !== c.name && [...clans.values()].some((o) => o !== c && o.name === name)) return refuse(13);
    // A new name or region is paid; the reply's gem is the editor's diamonds.
    const region = kept('clanRegion', 'oldClanRegion') ? c.region : str(b.clanRegion) || c.region;
    if ((name !== c.name || region !== c.region) && !spend(p, 0, CLAN_EDIT_PRICE)) return refuse(13, { gem: p.gem });
    c.name = name;
    c.description = str(b.description).slice(0, 200);
    c.region = region;
    c.requirement = Math.max(0, int(b.requirement));
    c.afk = int(b.afk);
    c.publish = int(b.publish);
    for (const id of c.members.keys()) players.get(id).clanName = name;
    // The legion-edit record (14): every member's feed takes the new name and region from it.
    feed(c, { msgType: 14, id: p.id, name: p.name, msg: { id: p.id, name, region } });
    return ok(Object.assign(clanInfo(c), { gem: p.gem }));
  };
  function setJob(b, p, delta) {
    const c = clans.get(p.clan);
    const target = players.get(str(b.targetId));
    const me = member(c, p.id);
    const them = target && member(c, target.id);
    if (!them) return refuse(1);
    if (!me || target.id === p.id) return refuse(13);
    // Officers (Vice Commander up) move members below them one rank; a
    // Commander who makes a Vice Commander the Commander steps down to it.
    const mine = rankOf(me.job), theirs = rankOf(them.job), to = theirs + delta;
    if (mine < 3 || theirs >= mine || to < 0 || to > mine) return refuse(13);
    const job = jobAt(to);
    them.job = job;
    target.job = job;
    push('CLAN_JOB', String(job), [target.id]);
    if (job === COMMANDER) {
      me.job = jobAt(rankOf(COMMANDER) - 1);
      p.job = me.job;
      push('CLAN_JOB', String(me.job), [p.id]);
    }
    // Promote (4) or demote (5): the officer who acted, the member in "msg".
    feed(c, { msgType: delta > 0 ? 4 : 5, id: p.id, name: p.name, msg: { id: target.id, name: target.name, region: target.region } });
    return ok(pub(target));
  }
  ops.promoteMember = (b, p) => setJob(b, p, 1);
  ops.demoteMember = (b, p) => setJob(b, p, -1);
  ops.listMembers = (b) => {
    const c = clans.get(str(b.clanId));
    if (!c) return refuse(9);
    return ok({ players: [...c.members.keys()].map((id) => memberRecord(c, id)) });
  };
  ops.leaveClan = (b, p) => {
    if (!p.clan) return refuse(13);
    leaveClanOf(p);
    // The legion the player has now: none.
    return ok({ clan: p.clan, clanName: p.clanName, job: p.job });
  };
  ops.kickMember = (b, p) => {
    const c = clans.get(p.clan);
    const target = players.get(str(b.targetId));
    const me = member(c, p.id);
    const them = target && member(c, target.id);
    if (!them) return refuse(1);
    if (!me || rankOf(me.job) < 3 || rankOf(me.job) <= rankOf(them.job) || target.id === p.id) return refuse(13);
    if (target.teamId) return refuse(10);
    const day = Math.floor(now() / 86400);
    c.kicks = c.kicks && c.kicks.day === day ? c.kicks : { day, n: 0 };
    if (c.kicks.n >= 10) return refuse(11);
    c.kicks.n += 1;
    leaveClanOf(target, false);
    target.daily.clanTs = now() + 43200;
    push('CLAN_JOB', '-1', [target.id]);
    noticeMail(target.id, p, 3);
    // Kick (3): the officer who acted, the member kicked in "msg".
    feed(c, { msgType: 3, id: p.id, name: p.name, msg: { id: target.id, name: target.name, region: target.region } });
    return ok();
  };
  // A part request: one open request per member, its feed card carries the
  // donation state; donations are told to the legion in the shape the
  // requester's client reads (id: the requester, parts: its new total,
  // count: parts still missing, realCount: the parts just given).
  const REQUEST_MAX = 10;
  // The wait between two requests of a member, and a request's life: the
  // client's release period ("requestTs" is the time of the last request).
  const REQUEST_TIME = 25200;
  const donateState = (req, viewerId) => ({ id: req.owner, count: req.max - req.received,
    donate: req.donors.get(viewerId) || 0, ts: req.ts });
  ops.request = (b, p) => {
    const c = clans.get(p.clan);
    const s = shipAt(p, b.shipId);
    const index = int(b.moduleIdx, -1);
    if (!c || !s || index < 0 || index >= s.modules.length) return refuse(13);
    if (now() < p.daily.requestTs + REQUEST_TIME) return refuse(6);
    p.daily.requestTs = now();
    const req = { owner: p.id, shipId: int(b.shipId), index, received: 0, max: REQUEST_MAX, ts: now(), donors: new Map() };
    const m = feed(c, { msgType: 6, id: p.id, name: p.name, shipId: req.shipId, index, max: req.max, receive: donateState(req, '') });
    req.msgIdx = m.idx;
    c.requests.set(p.id, req);
    return ok({ daily: M.clone(p.daily) });
  };
  ops.donate = (b, p) => {
    const c = clans.get(p.clan);
    const target = players.get(str(b.targetId));
    const shipId = int(b.shipId, -1);
    const index = int(b.moduleIdx, -1);
    const count = int(b.donateCount);
    if (!c || !target || target.id === p.id || !member(c, target.id)) return refuse(1);
    const req = c.requests.get(target.id);
    const mine = shipAt(p, shipId);
    if (!req || now() - req.ts >= REQUEST_TIME || req.shipId !== shipId || req.index !== index || !mine || count < 1 ||
        req.received + count > req.max || mine.modules[index] < count) return refuse(6);
    mine.modules[index] -= count;
    const theirs = target.dock.ships[shipId];
    theirs.modules[index] += count;
    req.received += count;
    req.donors.set(p.id, (req.donors.get(p.id) || 0) + count);
    p.gold += 10 * count;
    p.statistic.donate += count;
    p.daily.donates += count;
    c.donations += count;
    const card = c.feed.find((m) => m.idx === req.msgIdx);
    if (card) card.receive = donateState(req, '');
    clanPush(c, 'NEW_DONATE', { id: target.id, from: p.id, name: p.name, parts: theirs.modules[index], shipId,
      moduleIdx: index, count: req.max - req.received, donateCount: count, realCount: count, ts: now() });
    mailTo(target.id, { category: 'DONATE', content: { from: p.id, fromName: p.name, shipId, moduleIdx: index, count, realCount: count } });
    // A filled request stays (taking no more) until the member asks again or
    // leaves: "listDonate" still answers its card, with nothing missing.
    // The card reads the donor's running total and the parts still missing from "result".
    return ok({ daily: M.clone(p.daily), dock: M.clone(p.dock), gold: p.gold, statistic: M.clone(p.statistic),
      result: { success: true, donateCount: req.donors.get(p.id), requestCount: Math.max(0, req.max - req.received), ts: now() } });
  };
  // The state of each asked card, matched by its requester's id.
  ops.listDonate = (b, p) => {
    const c = clans.get(p.clan);
    if (!c || !Array.isArray(b.ids)) return refuse(13);
    const donates = [];
    for (const card of b.ids.slice(0, 100)) {
      if (!card || typeof card !== 'object') continue;
      const req = c.requests.get(str(card.id));
      if (req) donates.push(donateState(req, p.id));
    }
    return ok({ donates, ts: now() });
  };

  // ---------------------------------------------------------------- teams

  // The places of a team, its leader's among them, as its card in the feed has them.
  const TEAM_PLACES = 5;
  // A forming team lives as long as its card counts down (the client's TeamBattleTime).
  const TEAM_SECONDS = 600;
  // A team that did not start in its time is gone: its members are free for a room or another team
  // (their cards closed themselves when the time ran out).
  function sweepTeams() {
    const t = now();
    for (const team of [...teams.values()]) {
      if (team.status !== 0 || t < team.ts + TEAM_SECONDS) continue;
      teams.delete(team.id);
      for (const id of team.members.keys()) {
        const x = players.get(id);
        if (x && teamPart(x.teamId) === team.id) x.teamId = null;
      }
    }
  }
  // "leader id|legion id|join code": the real team id is its leader's player id.
  function teamFullId(t) { return `${t.id}|${t.clan}|${t.password}`; }
  function teamPlayerMsg(id, m) {
    const x = players.get(id);
    const s = x.dock.ships[m.shipId] || x.dock.ships[0];
    return JSON.stringify({ name: x.name, shipId: m.shipId, level: s.level, arena: x.arena, idx: m.idx, region: x.region, active: s.active.slice() });
  }
  function teamRecord(t) {
    const leader = {};
    for (const [id, m] of t.members) leader[id] = teamPlayerMsg(id, m);
    return { teamId: teamFullId(t), msgIdx: t.msgIdx, status: t.status, leader, matchRegion: t.matchRegion,
      isBattle: t.status === 1, needUpdate: false, leaderId: t.leaderId, msgType: 8, idx: t.msgIdx, id: t.leaderId,
      name: players.get(t.leaderId).name, ts: t.ts, ttl: 0, destory: false };
  }
  function teamPart(id) { return str(id).split('|')[0]; }
  function leaveTeamOf(p) {
    const t = teams.get(teamPart(p.teamId));
    p.teamId = null;
    if (!t) return;
    t.members.delete(p.id);
    const c = clans.get(t.clan);
    // The team is its leader's: without the leader it is dissolved.
    if (t.leaderId === p.id || !t.members.size) {
      t.status = 2;
      teams.delete(t.id);
      for (const id of t.members.keys()) if (players.has(id)) players.get(id).teamId = null;
      // A CANCEL line closes the team's card in every member's feed.
      const leader = players.get(t.leaderId);
      if (c) feed(c, { msgType: 8, id: t.leaderId, name: leader ? leader.name : '', teamId: teamFullId(t), msgIdx: t.msgIdx, status: 2 });
      // No team is left to fetch: a refresh would only bring every member's "getTeam" its refusal.
      return;
    }
    if (c) clanPush(c, 'REFRESH_TEAM', teamFullId(t));
  }
  function createTeam(b, p) {
    const c = clans.get(p.clan);
    const s = shipAt(p, b.shipId);
    if (!c || !s || s.level < 1) return null;
    if (p.teamId) leaveTeamOf(p);
    const t = { id: p.id, clan: c.id, password: str(b.password), leaderId: p.id, status: 0, members: new Map(),
      matchRegion: int(b.matchRegion), ts: now(), msgIdx: 0 };
    t.members.set(p.id, { shipId: int(b.shipId), deckIdx: int(b.deckIdx), idx: 0 });
    teams.set(t.id, t);
    p.teamId = teamFullId(t);
    const m = feed(c, { msgType: 8, id: p.id, name: p.name, teamId: teamFullId(t) });
    t.msgIdx = m.idx;
    Object.assign(m, teamRecord(t));
    clanPush(c, 'NEW_TEAM', { id: p.id, name: p.name, shipId: int(b.shipId), moduleIdx: 0, ts: now() }, p.id);
    return t;
  }
  // A team's battle ends: a result card in the feed closes it.
  function teamResult(info, report) {
    const c = clans.get(info.clan);
    const t = teams.get(teamPart(info.teamId));
    if (t) { teams.delete(t.id); for (const id of t.members.keys()) if (players.has(id)) players.get(id).teamId = null; }
    if (!c) return;
    const mine = report.players.filter((x) => x && x.team === 1 && players.has(str(x.userId)));
    const result = report.winner === 1 ? 1 : report.winner === 2 ? 0 : 2;
    feed(c, { msgType: 9, id: '', name: '', teamId: info.teamId, msg: { result, players: mine.map((x) => ({
      user_id: x.userId, name: players.get(x.userId).name, region: players.get(x.userId).region, mvp: x.mvp === true,
      mvp_score: Number.isFinite(x.mvpScore) ? x.mvpScore : 0 })) } });
  }
  ops.createTeam = (b, p) => {
    const t = createTeam(b, p);
    return t ? ok({ teamId: teamFullId(t) }) : refuse(13);
  };
  ops.getTeams = (b) => {
    if (!Array.isArray(b.teamIds)) return refuse(13);
    const list = [];
    for (const id of b.teamIds.slice(0, 50)) {
      const t = teams.get(teamPart(id));
      if (t) list.push(teamRecord(t));
    }
    return ok({ teams: list, ts: now() });
  };
  ops.getTeam = (b) => {
    const t = teams.get(teamPart(b.teamId));
    if (!t) return refuse(2);
    const r = teamRecord(t);
    return ok(Object.assign(r, { teamData: r.leader }));
  };
  ops.joinTeam = (b, p) => {
    const t = teams.get(teamPart(b.teamId));
    if (!t || t.clan !== p.clan) return refuse(2);
    if (t.password && t.password !== str(b.password)) return refuse(12);
    if (t.members.has(p.id)) return ok(teamRecord(t));
    if (t.members.size >= TEAM_PLACES) return refuse(3);
    const s = shipAt(p, b.shipId);
    if (!s || s.level < 1) return refuse(13);
    if (p.teamId) leaveTeamOf(p);
    // The first place nobody holds: after a leave the places are not in a row.
    const taken = new Set([...t.members.values()].map((m) => m.idx));
    let idx = 0;
    while (taken.has(idx)) idx++;
    t.members.set(p.id, { shipId: int(b.shipId), deckIdx: int(b.deckIdx), idx });
    p.teamId = teamFullId(t);
    clanPush(clans.get(t.clan), 'REFRESH_TEAM', teamFullId(t), p.id);
    return ok(teamRecord(t));
  };
  ops.leaveTeam = (b, p) => {
    const t = teams.get(teamPart(b.teamId));
    if (!t || !t.members.has(p.id)) return refuse(2);
    leaveTeamOf(p);
    return teams.has(t.id) ? ok(teamRecord(t)) : ok({ teamId: teamFullId(t), msgIdx: t.msgIdx, status: 3, leader: {} });
  };
  ops.teamMatch = (b) => {
    const t = teams.get(teamPart(b.teamId));
    if (!t) return refuse(2);
    // A team already in its battle (a start sent again after a lost answer) is not sent into a second one:
    // its members' polling finds the battle it has.
    if (t.status === 1) return ok();
    t.status = 1;
    arrange([...t.members.keys()].map((id) => ({ userId: id, team: 1 })), { kind: 'team', teamId: teamFullId(t), clan: t.clan });
    const c = clans.get(t.clan);
    if (c) {
      // The opening card stays the team's CREATE line (now a battle); the START line that
      // follows it in the feed takes every member's client into the battle.
      const card = c.feed.find((m) => m.idx === t.msgIdx);
      if (card) Object.assign(card, teamRecord(t), { status: 0 });
      const start = teamRecord(t);
      delete start.idx;
      feed(c, Object.assign(start, { ts: now() }));
      clanPush(c, 'REFRESH_TEAM', teamFullId(t));
    }
    return ok();
  };

  // ---------------------------------------------------------------- challenges

  function challengeReply(p, c) {
    const from = c ? [...c.challengeFrom].map((id) => clans.get(id)).filter(Boolean).map(clanInfo) : [];
    const room = p.clan ? R.challengeRoomOf(p.clan) : null;
    return ok({ roomId: room ? room.id : '', clans: from });
  }
  // The two legions of a challenge, as the feed's challenge cards read them.
  const sides = (source, target) => ({ sourceId: source.id, sourceName: source.name, sourceRegion: source.region,
    targetId: target.id, targetName: target.name, targetRegion: target.region });
  ops.listChallenges = (b, p) => challengeReply(p, clans.get(p.clan));
  // A legion asks another for a challenge: the ask goes to both feeds (the asked
  // legion's card to answer, the asking legion's note).
  ops.requestChallenge = (b, p) => {
    const mine = clans.get(p.clan);
    const other = clans.get(str(b.clanId));
    if (!mine || !other || other === mine || p.deniedChallenge) return refuse(9);
    other.askIdx = other.askIdx || new Map();
    if (other.askIdx.has(mine.id) || mine.challengeFrom.has(other.id)) return refuse(4);
    const m = feed(other, { msgType: 16, id: p.id, name: p.name, status: 0, msg: sides(mine, other) });
    other.askIdx.set(mine.id, m.idx);
    mine.sentIdx = mine.sentIdx || new Map();
    mine.sentIdx.set(other.id, feed(mine, { msgType: 16, id: p.id, name: p.name, status: 0, msg: sides(mine, other) }).idx);
    other.challenges.push(mine.id);
    clanPush(other, 'CHALLENGE_REFRESH', { clanId: mine.id });
    return challengeReply(p, mine);
  };
  // The asking legion takes a legion off the list of those that accepted its challenge.
  ops.removeChallenge = (b, p) => {
    const mine = clans.get(p.clan);
    if (!mine || !mine.challengeFrom.delete(str(b.clanId))) return refuse(6);
    const other = clans.get(str(b.clanId));
    if (other) other.challenges = other.challenges.filter((x) => x !== mine.id);
    return challengeReply(p, mine);
  };
  // The asked legion answers: both feeds hear it; an acceptance puts it on the asking
  // legion's list, whose members then make the room against it (createChallengeRoom).
  ops.confirmChallenge = (b, p) => {
    const mine = clans.get(p.clan);
    const other = clans.get(str(b.clanId));
    if (!mine || !other || !mine.askIdx || !mine.askIdx.has(other.id)) return refuse(6);
    // Challenges are answered by the Vice Commanders and the Commander.
    if (rankOf(member(mine, p.id).job) < 3) return refuse(13);
    const msgIdx = mine.askIdx.get(other.id);
    mine.askIdx.delete(other.id);
    const status = b.clanConfirm === true ? 1 : 2;
    // A legion's `challenges`: the legions whose ask of it stands (asked or accepted).
    if (status === 1) other.challengeFrom.add(mine.id);
    else mine.challenges = mine.challenges.filter((x) => x !== other.id);
    const sent = other.sentIdx ? other.sentIdx.get(mine.id) || 0 : 0;
    if (other.sentIdx) other.sentIdx.delete(mine.id);
    feed(mine, { msgType: 16, id: p.id, name: p.name, status, msgIdx, msg: sides(other, mine) });
    feed(other, { msgType: 16, id: p.id, name: p.name, status, msgIdx: sent, msg: sides(other, mine) });
    return challengeReply(p, mine);
  };
  // A challenge room's battle, its result (with the winner) or its end unfought reach both
  // legions' feeds as type 17 lines of its room, the host as the one who acted.
  function challengeNews(r, status, ttl) {
    const source = clans.get(r.source);
    const target = clans.get(r.target);
    if (!source || !target) return;
    const host = players.get(r.leader);
    const line = { msgType: 17, id: host ? host.id : '', name: host ? host.name : '', status, roomId: r.id, ttl,
      winner: r.winner, msg: sides(source, target) };
    for (const c of [source, target]) feed(c, Object.assign({}, line));
    // Both legions' challenge views list the room: they read it again.
    for (const c of [source, target]) clanPush(c, 'CHALLENGE_REFRESH', { clanId: source.id, roomId: r.id });
  }
  ops.createChallengeRoom = (b, p) => {
    const other = clans.get(str(b.targetId));
    if (!p.clan || !other || other.id === p.clan || p.deniedChallenge) return refuse(9);
    if (p.teamId) return refuse(20);
    const mine = clans.get(p.clan);
    if (!mine) return refuse(9);
    const r = R.createChallenge(p, p.clan, other.id);
    for (const c of [mine, other]) feed(c, { msgType: 17, id: p.id, name: p.name, status: 0, roomId: r.id, ttl: r.ts, msg: sides(mine, other) });
    // The new room is listed for the members of both legions.
    for (const c of [mine, other]) clanPush(c, 'CHALLENGE_REFRESH', { clanId: p.clan, roomId: r.id });
    return ok({ roomId: p.roomId, teamMode: p.teamMode });
  };

  // ---------------------------------------------------------------- quests and leagues

  // A points step of the day or the week, from the shipped step tables; its gold by the counter's arena.
  function questReward(b, p, weekly) {
    const i = int(b.idx, -1);
    const steps = weekly ? T.WEEKLY_STEPS : T.DAILY_STEPS;
    const stat = weekly ? p.daily.weekly : p.daily.statistic;
    const total = weekly ? stat.total + p.daily.statistic.total : stat.total;
    if (i < 0 || i >= steps.length || i > 31 || (stat.progress >> i) & 1) return refuse(6);
    if (total < steps[i].progress) return refuse(13);
    stat.progress |= 1 << i;
    const golds = steps[i].gold || [];
    const gold = golds.length ? golds[Math.max(0, Math.min(golds.length - 1, stat.arena | 0))] | 0 : 0;
    p.gold += gold;
    // "gold" is the new balance, as every paying reply's.
    return ok({ gold: p.gold, daily: M.clone(p.daily) });
  }
  ops.dailyReward = (b, p) => questReward(b, p, false);
  ops.weeklyReward = (b, p) => questReward(b, p, true);
  // A daily quest (index into the quest table) whose counter reached its condition, claimed once a day.
  ops.finishQuest = (b, p) => {
    const i = int(b.idx, -1);
    const q = T.DAILY_QUESTS[i];
    if (!q || p.daily.finish.includes(i)) return refuse(6);
    const counter = q.column === 'login' ? 1 : p.daily.statistic[q.column] | 0;
    if (counter < q.condition) return refuse(6);
    p.daily.finish.push(i);
    p.daily.statistic.total += q.value | 0;
    return ok({ daily: M.clone(p.daily) });
  };
  // Season ends follow the world's clock unless a test set them ("sandbox/league").
  // A legion's chest (`clanChest`) is each member's to claim once: `clanTaken` holds who took it;
  // `memberChest` is a member's own chest from a legion season that ended with him in the legion.
  const league = { seasonEnd: 0, legionSeasonEnd: 0, llvl: new Map(), clanLlvl: new Map(), chest: new Map(), clanChest: new Map(),
    clanTaken: new Map(), memberChest: new Map(), seen: 0, legionSeen: 0 };
  const weekEnd = () => (Math.floor(now() / 604800) + 1) * 604800;
  // The legion season runs to the end of the clock's calendar month (UTC).
  const monthEnd = () => { const d = new Date(now() * 1000); return Date.UTC(d.getUTCFullYear(), d.getUTCMonth() + 1, 1) / 1000; };
  const seasonEnd = () => league.seasonEnd || weekEnd();
  const legionSeasonEnd = () => league.legionSeasonEnd || monthEnd();
  const got = (map, key, d) => (map.has(key) ? map.get(key) : d);
  // A season's end seen for the first time since it fell (`seenKey` keeps the end last seen)
  // pays through `pay(ended)`.
  function turnAt(on, endNow, seenKey, pay) {
    if (!on) return;
    const end = endNow();
    const ended = league[seenKey];
    if (ended && end !== ended && now() >= ended) pay(ended);
    league[seenKey] = end;
  }
  // With `seasons`, a season that ended pays every player who had a league level at its end, asked
  // for his league in it or not. Levels change only through requests, so the first request after
  // the end still sees them as they were when it came.
  function seasonTurn() {
    turnAt(opts.seasons, seasonEnd, 'seen', () => {
      for (const p of players.values()) {
        const level = got(league.llvl, p.id, p.arena);
        if (level > 0 && !(league.chest.get(p.id) > 0)) league.chest.set(p.id, level);
      }
    });
  }
  // With `legionSeasons`, a legion season that ended pays every member who was in the legion at its
  // end (joined before it, not left since) the legion's level there, each his own chest.
  function legionSeasonTurn() {
    turnAt(opts.legionSeasons, legionSeasonEnd, 'legionSeen', (ended) => {
      for (const c of clans.values()) {
        const level = got(league.clanLlvl, c.id, 0);
        if (level <= 0) continue;
        for (const [id, m] of c.members) if (m.joined < ended && !(league.memberChest.get(id) > 0)) league.memberChest.set(id, level);
      }
    });
  }
  const clanChestOf = (p) => {
    const own = got(league.memberChest, p.id, 0);
    if (own > 0) return own;
    const chest = got(league.clanChest, p.clan, 0);
    return chest > 0 && !(league.clanTaken.get(p.clan) || new Set()).has(p.id) ? chest : 0;
  };
  ops.getLeagueData = (b, p) => {
    const all = [...players.values()].filter((x) => x.arena === p.arena).sort((a, c) => c.score - a.score).slice(0, 30);
    return ok({ llvl: got(league.llvl, p.id, p.arena), players: all.map(pub), leagueChest: got(league.chest, p.id, 0),
      endTime: seasonEnd(), score: p.score, arena: p.arena, crystal: p.crystal, statistic: M.clone(p.statistic) });
  };
  ops.getClanLeagueData = (b, p) => {
    legionSeasonTurn();
    const mine = clans.get(p.clan);
    if (!mine) return refuse(9, { llvl: 0, clans: [], leagueChest: 0, endTime: 0 });
    const all = [...clans.values()].sort((a, c) => clanScore(c) - clanScore(a)).slice(0, 30);
    return ok({ llvl: got(league.clanLlvl, mine.id, 0), clans: all.map(clanInfo), leagueChest: clanChestOf(p),
      endTime: legionSeasonEnd() });
  };
  ops.getLeagueReward = (b, p) => {
    const type = int(b.leagueType, -1);
    if (type !== 0 && type !== 1) return refuse(13, { gold: p.gold, gem: p.gem, crystal: p.crystal });
    if (type === 1 && !p.clan) return refuse(9, { gold: p.gold, gem: p.gem, crystal: p.crystal });
    if (type) legionSeasonTurn();
    const key = `league${type}`;
    const s = sideOf(p.id);
    const end = type ? legionSeasonEnd() : seasonEnd();
    if (s[key] === end) return refuse(6, { gold: p.gold, gem: p.gem, crystal: p.crystal });
    s[key] = end;
    // The season pays what the client's panel shows for the level: the chest's when one waits,
    // else the league level's; diamonds in the player league, gold in the legion league.
    const chest = type ? clanChestOf(p) : got(league.chest, p.id, 0);
    const level = chest > 0 ? chest : type ? got(league.clanLlvl, p.clan, 0) : got(league.llvl, p.id, p.arena);
    const pay = (list) => (Array.isArray(list) ? list[Math.max(0, Math.min(list.length - 1, level | 0))] | 0 : 0);
    if (type) p.gold += pay(T.CLAN_LEAGUE_REWARD.gold);
    else p.gem += pay(T.LEAGUE_REWARD.gem);
    p.crystal += 5;
    if (!type) league.chest.delete(p.id);
    else if (league.memberChest.get(p.id) > 0) league.memberChest.delete(p.id);
    else if (chest > 0) league.clanTaken.set(p.clan, new Set(league.clanTaken.get(p.clan)).add(p.id));
    return ok({ gold: p.gold, gem: p.gem, crystal: p.crystal });
  };
  // {"seasonEnd", "legionSeasonEnd": unix s (0: the clock's again), "id" with "llvl", "chest",
  //  "clanId" with "clanLlvl", "clanChest"}: what the next league replies say.
  function leagueControl(body) {
    const b = body && typeof body === 'object' ? body : {};
    if (Number.isInteger(b.seasonEnd)) league.seasonEnd = Math.max(0, b.seasonEnd);
    if (Number.isInteger(b.legionSeasonEnd)) league.legionSeasonEnd = Math.max(0, b.legionSeasonEnd);
    if (str(b.id)) {
      if (Number.isInteger(b.llvl)) league.llvl.set(b.id, b.llvl);
      if (Number.isInteger(b.chest)) league.chest.set(b.id, b.chest);
    }
    if (str(b.clanId)) {
      if (Number.isInteger(b.clanLlvl)) league.clanLlvl.set(b.clanId, b.clanLlvl);
      if (Number.isInteger(b.clanChest)) { league.clanChest.set(b.clanId, b.clanChest); league.clanTaken.delete(b.clanId); }
    }
    return ok({ seasonEnd: seasonEnd(), legionSeasonEnd: legionSeasonEnd() });
  }

  // ---------------------------------------------------------------- dispatch

  // Operations a caller may use without an own "id" member: they name the
  // player otherwise (the legion, the team, the room) or none at all.
  const WITHOUT_PLAYER = new Set(['login', 'getChatMsg', 'searchClan', 'teamMatch', 'getTeam', 'roomMatch',
    'challengeRoomMatch', 'findGameCenter', 'getPlayerInfo', 'findPlayer', 'prepareOrder']);

  function handle(path, body, ctx) {
    if (typeof path !== 'string') return null;
    R.sweep();
    sweepTeams();
    seasonTurn();
    if (path === 'sandbox/inject') return inject(body);
    if (path === 'sandbox/receipt') return storeReceipt(body || {});
    if (path === 'sandbox/store') return storeControl(body || {});
    if (path === 'sandbox/result') {
      if (!body || !players.has(str(body.id))) return refuse(13);
      recordResult(body.id, body.win === true, body);
      return ok();
    }
    if (path === 'sandbox/grant') return grant(body);
    if (path === 'sandbox/ranks') return ranks(body);
    if (path === 'sandbox/clans') return seedClans(body);
    if (path === 'sandbox/order-mail') return orderMail(body);
    if (path === 'sandbox/league') return leagueControl(body);
    if (path === 'sandbox/tour') return tour(body);
    if (path === 'sandbox/legion-notices') return legionNotices(body);
    const fn = Object.prototype.hasOwnProperty.call(ops, path) ? ops[path] : null;
    if (!fn) return null;
    const queued = injected.get(path);
    if (queued && queued.length) {
      const r = queued.shift();
      if (!queued.length) injected.delete(path);
      // {"sandboxFault": "hang" | "404" | ...}: the lobby service fails that request instead.
      if (r && typeof r === 'object' && typeof r.sandboxFault === 'string') return { sandboxFault: r.sandboxFault };
      return M.clone(r);
    }
    const b = body && typeof body === 'object' && !Array.isArray(body) ? body : {};
    let p = null;
    if (!WITHOUT_PLAYER.has(path)) {
      p = typeof b.id === 'string' ? players.get(b.id) || null : null;
      if (!p && typeof b.id === 'string' && ctx && ctx.createUnknown) p = ensure(b.id);
      if (!p) return refuse(13);
    }
    try {
      return fn(b, p, ctx || {});
    } catch (e) {
      // A world fault answers like a server fault would: refused, logged.
      if (opts.log) opts.log({ ev: 'world-error', path, why: String(e && e.stack || e) });
      return refuse(13);
    }
  }

  // The lobby tour's world around one player: mails in every tab of the mail
  // window, a blocked sender, reward slots, a legion of his own with members and
  // a feed of 30 lines, 25 other legions (each on his challenge list), and
  // 25 custom rooms waiting. The others are bots of the world, named for the tour.
  function tour(body) {
    const p = players.get(str(body && body.id));
    if (!p) return refuse(13);
    // Marked: every name of the tour wrapped in markup symbols, as a server may hand them out.
    const named = (name) => (body && body.marked ? `[b]${name}[-]` : name);
    if (body && body.marked && !p.name.startsWith('[b]')) p.name = named(p.name);
    const bot = (k) => {
      const b = ensure(`${p.id}-tour-${k}`);
      b.name = named(`Captain ${k}`);
      b.score = 1000 + 37 * k;
      b.statistic.score = b.score;
      b.gem += CLAN_PRICE;
      return b;
    };
    const s = sideOf(p.id);
    // Older mails first, so the tour's own stay on top: join requests refused and small gifts.
    const own = 6;
    const extra = Math.max(0, int(body && body.mails) - own);
    for (let k = 1; k <= extra; k++) {
      const x = bot(50 + (k % 5));
      const m = (extra - k) % 2 === 0
        ? noticeMail(p.id, x, 15, { content: `Mail ${k + own} of the tour.`, ts: now() - 600 * k })
        : noticeMail(p.id, x, 7, { ts: now() - 600 * k });
      if (m) s.mails.unshift(s.mails.pop());
    }
    const from = bot(0);
    for (const msgType of [3, 7, 10, 11]) noticeMail(p.id, from, msgType);
    noticeMail(p.id, from, 12, { name: 'diamonds_500' });
    noticeMail(p.id, from, 15, { gem: 50, content: 'Fair winds, captain: a few diamonds for the next chest on the road home.' });
    mailTo(p.id, { category: 'PAYMENT', content: { productId: 'diamonds_80', packContent: { gold: 0, gem: 80, chest: null }, ts: now() } });
    mailTo(p.id, { category: 'PAYMENT', content: { productId: 'diamonds_1200', packContent: { gold: 0, gem: 1200, chest: null }, ts: now() - 3600 } });
    p.reward.push({ title: 'Season reward', gem: 100, gold: 0 }, { title: 'Legion reward', gem: 20, gold: 0 });
    for (const k of [1, 2]) {
      const x = bot(k);
      s.spans.push({ id: x.id, region: x.region, name: x.name, ts: now() - 60 * k });
    }
    // His legion: he leads it, nine bots serve in it.
    if (!p.clan) {
      p.gem += CLAN_PRICE;
      ops.createClan({ name: `Tour ${p.name}`.slice(0, 24), description: 'The tour legion', requirement: 0, publish: 0 }, p);
    }
    const mine = clans.get(p.clan);
    for (let k = 3; k < 12 && mine; k++) {
      const x = bot(k);
      if (!x.clan) joinClan(mine, x, 0);
    }
    // The strongest of them waits in a team of his own: a kick-out is refused meanwhile.
    const waiting = players.get(`${p.id}-tour-11`);
    if (mine && waiting && waiting.clan === mine.id && !waiting.teamId) createTeam({ shipId: 0, deckIdx: 0 }, waiting);
    // Other legions, each led by a bot, each on his legion's challenge list; each bot waits in a room.
    for (let k = 0; k < 25; k++) {
      const x = bot(20 + k);
      if (!x.clan) ops.createClan({ name: named(`Tour Legion ${k + 1}`), description: 'A legion of the tour', requirement: 0, publish: 0 }, x);
      const other = clans.get(x.clan);
      // His legion asked each of them; each accepted, so each is on his challenge list.
      if (mine && other && !mine.challengeFrom.has(other.id) && ops.requestChallenge({ clanId: other.id }, p).success) {
        ops.confirmChallenge({ clanId: mine.id, clanConfirm: true }, x);
      }
      if (!x.roomId) ops.createRoom({}, x);
    }
    // Marked: two rival legions' leaders wait in challenge rooms against his legion, listed on its challenge page.
    for (let k = 0; body && body.marked && mine && k < 2; k++) {
      const x = bot(60 + k);
      if (!x.clan) ops.createClan({ name: named(`Rival ${k + 1}`), description: 'A rival of the tour', requirement: 0, publish: 0 }, x);
      if (x.clan && !x.roomId) ops.createChallengeRoom({ targetId: mine.id }, x);
    }
    // The talk comes last: the feed opens on it.
    for (let k = 0; mine && k < 30; k++) {
      const x = players.get([...mine.members.keys()][k % mine.members.size]);
      feed(mine, { msgType: 0, id: x.id, name: x.name, msg: `Line ${k + 1} of the legion's talk`, region: x.region, job: mine.members.get(x.id).job });
    }
    // Then two who asked to join: one he accepted, one still waiting for an answer.
    const asked = bot(12);
    // The newcomer ranks below the others: the strongest member stays the one waiting in a team.
    asked.score = asked.statistic.score = 1000;
    if (mine && !asked.clan) {
      const ask = feed(mine, { msgType: 7, id: asked.id, name: asked.name, score: asked.score, region: asked.region });
      ask.destory = true;
      joinClan(mine, asked, 0);
      feed(mine, { msgType: 7, id: p.id, name: p.name, status: 1, msgIdx: ask.idx, msg: { id: asked.id, name: asked.name } });
    }
    const asking = bot(13);
    if (mine && !asking.clan && !mine.feed.some((m) => m.msgType === 7 && m.id === asking.id && !m.destory)) {
      feed(mine, { msgType: 7, id: asking.id, name: asking.name, score: asking.score, region: asking.region });
    }
    return ok({ clan: p.clan });
  }

  // A test gives a player goods: {"id", "gold", "gem", "dust", "parts": [{"shipId", "index", "count"}],
  // "ships": [shipId...] (built), "score"}.
  function grant(body) {
    const p = body && players.get(str(body.id));
    if (!p) return refuse(13);
    for (const k of ['gold', 'gem', 'dust', 'score']) if (Number.isInteger(body[k])) p[k] += body[k];
    if (Number.isInteger(body.score)) p.statistic.score = p.score;
    // {"statistic": {counter: n}}: lifetime counters (wins, kills, mvp ...); {"day": {column: n}}: today's quest counters.
    for (const [k, n] of Object.entries(body.statistic && typeof body.statistic === 'object' ? body.statistic : {})) {
      if (Number.isInteger(p.statistic[k]) && Number.isInteger(n) && !['arena', 'road', 'score'].includes(k)) p.statistic[k] += n;
    }
    for (const [k, n] of Object.entries(body.day && typeof body.day === 'object' ? body.day : {})) {
      if (Number.isInteger(p.daily.statistic[k]) && Number.isInteger(n) && !['total', 'progress', 'arena'].includes(k)) p.daily.statistic[k] += n;
    }
    // {"name": text}: kept as given, markup symbols and all, as a player may type them.
    if (typeof body.name === 'string' && body.name) p.name = body.name.slice(0, 40);
    if (Number.isInteger(body.arena) && body.arena >= 0) p.arena = body.arena;  // the trophy league
    // {"deniedReplay": bool}: the server has closed the player's replays ("listReplays" refused).
    if (typeof body.deniedReplay === 'boolean') p.deniedReplay = body.deniedReplay;
    // The arena the road's claims are checked against: the one the trophies reached, or the league given.
    if (Number.isInteger(body.score) || Number.isInteger(body.arena)) {
      p.statistic.arena = Math.max(p.statistic.arena, T.arenaOf(p.statistic.score), Number.isInteger(body.arena) ? p.arena : 0);
    }
    for (const part of Array.isArray(body.parts) ? body.parts : []) {
      const s = part && shipAt(p, part.shipId);
      if (s && Number.isInteger(part.index) && part.index >= 0 && part.index < s.modules.length && Number.isInteger(part.count)) {
        s.modules[part.index] += part.count;
      }
    }
    for (const id of Array.isArray(body.ships) ? body.ships : []) {
      const s = shipAt(p, id);
      if (s && s.level < 1) s.level = 1;
    }
    // {"levels": [{"shipId", "level"}]}: a ship at that level (1 up to the top), its slots not enhanced.
    for (const lv of Array.isArray(body.levels) ? body.levels : []) {
      const s = lv && shipAt(p, lv.shipId);
      if (s && Number.isInteger(lv.level) && lv.level >= 1 && lv.level <= T.maxLevel(lv.shipId)) {
        s.level = lv.level;
        s.active = s.active.map(() => false);
      }
    }
    // {"crew": {key: copies}}: owned crews of the table.
    if (body.crew && typeof body.crew === 'object') {
      for (const [k, n] of Object.entries(body.crew)) {
        if (Object.prototype.hasOwnProperty.call(T.CREW, k) && Number.isInteger(n) && n > 0) p.item.crew[k] = (p.item.crew[k] || 0) + n;
      }
    }
    // {"captain": level}: the captain's level, its experience and open seats.
    if (Number.isInteger(body.captain) && body.captain >= 0) {
      p.crew.caption = { level: body.captain, exp: body.captain > 0 ? (T.CAPTAIN_EXP[body.captain - 1] || 0) : 0 };
      const open = Math.min(T.CREW_SEATS.length, Math.max(M.SEATS, body.captain));
      for (const d of p.crew.decks) while (d.crews.length < open) d.crews.push('');
    }
    // {"chests": [{"slot", "quality", "ready"}]}: a chest of the player's arena in a slot,
    // unlocked long ago when ready, else still locked.
    for (const c of Array.isArray(body.chests) ? body.chests : []) {
      const slot = c && chestAt(p, c.slot);
      if (slot && Number.isInteger(c.quality) && c.quality >= 0) {
        Object.assign(slot, { quality: c.quality, arena: p.arena, ts: c.ready === true ? 1 : 0, empty: false, mvp: false,
          festival: c.festival === true ? festivalNow() : null });
      }
    }
    // {"packs": [{"shipId", "pack": [bool x4]}]}: part packs on offer.
    for (const pk of Array.isArray(body.packs) ? body.packs : []) {
      const s = pk && shipAt(p, pk.shipId);
      if (s && Array.isArray(pk.pack)) s.pack = pk.pack.slice(0, T.SLOTS).map(Boolean);
    }
    // {"donate": {"shipId", "moduleIdx", "count", "from"}}: a legion member's
    // part donation, pushed and mailed to the player as the world's donations are.
    const dn = body.donate;
    if (dn && typeof dn === 'object') {
      const s = shipAt(p, dn.shipId);
      if (!s || !Number.isInteger(dn.moduleIdx) || dn.moduleIdx < 0 || dn.moduleIdx >= T.SLOTS || !Number.isInteger(dn.count)) {
        return refuse(13);
      }
      s.modules[dn.moduleIdx] += dn.count;
      const from = str(dn.from) || 'ally';
      const fromName = str(dn.from) || 'Ally';
      push('NEW_DONATE', { id: p.id, from, name: fromName, parts: s.modules[dn.moduleIdx],
        shipId: dn.shipId, moduleIdx: dn.moduleIdx, count: 0, donateCount: dn.count, realCount: dn.count, ts: now() }, [p.id]);
      mailTo(p.id, { category: 'DONATE', content: { from, fromName, shipId: dn.shipId, moduleIdx: dn.moduleIdx,
        count: dn.count, realCount: dn.count } });
    }
    // {"job": J}: the player's rank in his legion, told to him as "CLAN_JOB". Taking the command
    // makes the Commander a Vice Commander; giving it up hands it to the most senior other member.
    if (body.job !== undefined) {
      const c = clans.get(p.clan);
      const me = member(c, p.id);
      if (!me || !JOB_ORDER.includes(body.job)) return refuse(13);
      if (body.job === COMMANDER && me.job !== COMMANDER) {
        for (const [id, m] of c.members) {
          if (m.job !== COMMANDER) continue;
          m.job = jobAt(rankOf(COMMANDER) - 1);
          players.get(id).job = m.job;
          push('CLAN_JOB', String(m.job), [id]);
        }
      }
      me.job = body.job;
      p.job = body.job;
      push('CLAN_JOB', String(body.job), [p.id]);
      passCommand(c, p.id);
    }
    // {"entry": {"notice": {title, content, confirm, url}, "binding": bool, "tips": bool}}: what the
    // login reply asks the lobby to show on entry: a system notice, the account binding warning,
    // the ship level tips.
    const en = body.entry;
    if (en && typeof en === 'object') {
      if (en.notice && typeof en.notice === 'object') {
        p.systemNotice = { title: str(en.notice.title), content: str(en.notice.content), confirm: str(en.notice.confirm),
          url: str(en.notice.url) };
      }
      if (typeof en.binding === 'boolean') p.accountBindingWarning = en.binding;
      if (typeof en.tips === 'boolean') p.levelTips = en.tips;
    }
    return ok();
  }

  // What the top bar's notice banner shows, played on a player by the legion it is
  // accepted into ("Tidewatch", a captain and a member of its own): {"id", "step"} with
  // step "join" (its join request is accepted: CLAN_CONFIRM), "donate" (the member gives
  // it two parts: NEW_DONATE and a mail), "team" (the member starts a team battle:
  // NEW_TEAM) or "kick" (the captain removes it: CLAN_JOB -1), each as the world does it.
  function legionNotices(body) {
    const p = body && players.get(str(body.id));
    if (!p) return refuse(13);
    const captain = ensure('notice-captain-' + p.id);
    const mate = ensure('notice-mate-' + p.id);
    captain.name = 'Skipper Rhee';
    mate.name = 'Gunner Ivo';
    for (const s of [captain, mate]) if (s.dock.ships[0].level < 1) s.dock.ships[0].level = 1;
    let c = clans.get(captain.clan);
    if (!c) {
      c = newClan('Tidewatch', p.region, { publish: 1 }, captain);
      joinClan(c, mate, 0);
    }
    switch (str(body.step)) {
      case 'join': {
        if (p.clan) return refuse(8);
        ops.joinClan({ clanId: c.id }, p);
        const req = c.feed.find((m) => m.msgType === 7 && m.id === p.id && !m.destory);
        return req ? ops.confirmClan({ clanId: c.id, msgIdx: req.idx, targetId: p.id, clanConfirm: true }, captain) : refuse(6);
      }
      case 'donate': return grant({ id: p.id, donate: { shipId: 0, moduleIdx: 2, count: 2, from: mate.name } });
      case 'team': return createTeam({ shipId: 0, password: '' }, mate) ? ok() : refuse(13);
      case 'kick': return ops.kickMember({ targetId: p.id }, captain);
      default: return refuse(13);
    }
  }

  // A paid order the server learned of, mailed to its buyer to settle:
  // {"id", "productId", "payAfter": seconds it stays pending (world clock)}.
  function orderMail(body) {
    const p = body && players.get(str(body.id));
    const productId = body ? str(body.productId) : '';
    if (!p || !Object.prototype.hasOwnProperty.call(T.PRODUCTS, productId)) return refuse(13);
    const transId = next('o');
    knownOrders.set(transId, { owner: p.id, productId, payAt: now() + Math.max(0, int(body.payAfter)), settled: false });
    const m = mailTo(p.id, { category: 'ORDER', transId, productId });
    return ok({ transId, mailId: m.mailId });
  }

  // A test asks for the next replies of a path: {"path": "getTeam", "replies": [ {...}, ... ]}.
  function inject(body) {
    if (!body || typeof body.path !== 'string' || !Array.isArray(body.replies)) return refuse(13);
    injected.set(body.path, (injected.get(body.path) || []).concat(body.replies));
    return ok({ queued: injected.get(body.path).length });
  }

  // A purchase of the sandbox's store. The client's store asks on a player's
  // behalf (with "id") and gets the next cue of POST /sandbox/world/store:
  // "cancel" answers no receipt (the player backed out or the store refused),
  // otherwise the receipt pays or fails after its pending polls. A request
  // that tells its own outcome or pending polls (a test's) takes no cue.
  function storeReceipt(body) {
    let how = body;
    if (typeof body.id === 'string' && body.outcome === undefined && body.pendingPolls === undefined) {
      const i = storeCues.findIndex((c) => !c.id || c.id === body.id);
      if (i >= 0) how = storeCues.splice(i, 1)[0];
    }
    if (how.outcome === 'cancel') return ok({ receipt: '', sign: '', cancelled: true });
    return ok(testReceipt(str(body.productId), how));
  }

  // {"outcome": "pay" | "fail" | "cancel", "pendingPolls": n, "times": n, "id": player}
  // queues the store's answer to the next n purchases (of that player); {"clear": true} drops them.
  function storeControl(body) {
    if (body.clear === true) {
      storeCues.length = 0;
      return ok({ waiting: 0 });
    }
    const outcome = body.outcome === undefined ? 'pay' : body.outcome;
    if (!['pay', 'fail', 'cancel'].includes(outcome)) return refuse(13);
    const times = body.times === undefined ? 1 : int(body.times);
    for (let n = 0; n < Math.min(times, 100); n++)
      storeCues.push({ outcome, pendingPolls: Math.max(0, int(body.pendingPolls)), id: str(body.id) });
    return ok({ waiting: storeCues.length });
  }

  // For tests and the lobby service: what the sandbox's own store signs.
  // {"productId", "pendingPolls": polls it stays pending, "outcome": "pay" | "fail"}.
  function testReceipt(productId, how = {}) {
    const receipt = 'sandbox-receipt.' + Buffer.from(JSON.stringify({ productId, nonce: next('n') })).toString('base64');
    storeReceipts.set(receipt, { productId, pending: Math.max(0, int(how.pendingPolls)),
      outcome: how.outcome === 'fail' ? 'fail' : 'pay', paid: false });
    return { receipt, sign: crypto.createHmac('sha256', receiptKey).update(receipt).digest('hex') };
  }

  // A played battle's outcome for the next "getBattleResult" of a player;
  // `d` may tell {mvp, kill, team, gameMode, mapId, battleSecs, isCustom, draw}.
  // A draw (`d.draw`, no side won) is result 2: no trophies won or lost, no gold, no chest.
  function recordResult(id, win, d = {}) {
    const p = players.get(id);
    if (!p) return;
    if (d.mvp === true) p.statistic.mvp += 1;
    if (Number.isInteger(d.kill)) p.statistic.kill += d.kill;
    p.statistic.games += 1;
    const scoreBefore = p.score;
    // A custom or challenge room's battle is played for its own sake: the client takes only
    // its fleet from the result and shows no reward, so it wins no trophies, gold or chest.
    const custom = d.isCustom === true;
    const draw = !win && d.draw === true;
    if (win) p.statistic.win += 1;
    // A won battle pays its gold only while the day's battle rewards last (`daily.battleReward`).
    dailyReset(p);
    if (!custom && win) p.score += 30;
    if (!custom && win && p.daily.battleReward > 0) { p.gold += 40; p.daily.battleReward -= 1; }
    if (!custom && !win && !draw) p.score = Math.max(0, p.score - 15);
    p.statistic.score = p.score;
    // The tutorial battle (mode 2) is a new player's first step of training: it leaves level 0,
    // which would send the player into the tutorial again on every pass through the loading screen,
    // and its chest is the training chest that the lobby's first chest guide unlocks in 5 s.
    const tutorial = d.gameMode === 2 && p.arena === 0 && p.level === 0;
    if (tutorial) p.level = 1;
    const day = p.daily.statistic;
    day.battle += 1;
    if (win) day.win += 1;
    if (d.mvp === true) day.mvp += 1;
    if (Number.isInteger(d.kill) && d.kill > 0) day.kill += d.kill;
    if (Number.isInteger(d.assist) && d.assist > 0) day.assist += d.assist;
    const free = p.bonus.chests.find((c) => c.empty);
    // The battle's best player wins an MVP chest, whose goods count twice.
    if (win && free && !custom) Object.assign(free, { quality: tutorial ? 0 : 1, arena: p.arena, ts: 0, empty: false, mvp: d.mvp === true, festival: festivalNow() });
    sideOf(id).lastResult = { bonus: M.clone(p.bonus), statistic: M.clone(p.statistic), daily: M.clone(p.daily), item: M.clone(p.item),
      dock: M.clone(p.dock), gold: p.gold, crystal: p.crystal, arena: p.arena, level: p.level, score: p.score,
      // The trophies this battle won or lost, as the reward pop-up shows them.
      rank: p.score - scoreBefore,
      win: win ? 1 : draw ? 2 : 0, kill: Number.isInteger(d.kill) ? d.kill : 0, empty: false, hasNext: false, battle_crystal: 0,
      mvp_score: Number.isFinite(d.mvpScore) ? d.mvpScore : 0, ts: now(), battle_secs: Number.isInteger(d.battleSecs) ? d.battleSecs : 180,
      ship_id: p.dock.current, ship_level: p.dock.ships[p.dock.current].level, gameMode: Number.isInteger(d.gameMode) ? d.gameMode : 1,
      map_id: Number.isInteger(d.mapId) ? d.mapId : 1, team: Number.isInteger(d.team) ? d.team : 1, mvp: d.mvp === true,
      finishedQuest: [], isCustom: d.isCustom === true };
  }

  // The battle server's word on a played battle: {key, winner (team 1, 2 or 0),
  // players: [{userId, team, win, mvp, kill, mvpScore}], gameMode, mapId, battleSecs}.
  function battleResult(report) {
    if (!report || !Array.isArray(report.players)) return;
    const info = report.key ? battles.get(report.key) : null;
    if (report.key) battles.delete(report.key);
    const custom = !!info && (info.kind === 'room' || info.kind === 'challenge');
    for (const x of report.players) {
      if (!x || !players.has(str(x.userId))) continue;
      recordResult(x.userId, x.win === true, Object.assign({}, report, x, { isCustom: custom, draw: report.winner === 0 }));
    }
    if (info && info.kind === 'challenge') R.finished(report.key, report.winner);
    if (info && info.kind === 'team') teamResult(info, report);
  }

  return {
    handle, login, ensure, testReceipt, recordResult, battleResult,
    paths: () => Object.keys(ops),
    // The members of the player's legion (the player too), none without one.
    clanMates: (id) => { const p = players.get(id); const c = p && clans.get(p.clan); return c ? clanMembers(c) : []; },
    player: (id) => M.clone(players.get(id) || null),
    // The built ships of a player as the battle server's pick lists them (the
    // table's ship ids), null for one the world does not know.
    // The current ship comes first: it is the one a player sails when he picks none.
    fleetOf: (id) => {
      const p = players.get(id);
      if (!p || !p.dock) return null;
      const current = p.dock.current | 0;
      return p.dock.ships.map((s, i) => ({ s, i })).filter(({ s }) => s.level > 0)
        .sort((a, b) => (b.i === current) - (a.i === current)).map(({ s, i }) => ({
          ship_id: T.SHIPS[i].shipId, level: s.level, parts_lvl: s.active.map((on) => (on ? 1 : 0)), deck_idx: s.deckIdx | 0,
        }));
    },
    // The trophies and captain level a player's battle records carry, null for one the world does not know.
    profileOf: (id) => {
      const p = players.get(id);
      return p ? { trophy: p.score | 0, level: p.level | 0, legion: p.clan && clans.get(p.clan) ? String(clans.get(p.clan).name || '') : '' } : null;
    },
    // Direct changes for tests: fields of the world's own record.
    tweak(id, fn) { const p = players.get(id); if (p) fn(p, { clans, teams }); },
  };
}

// {name, plus (1 when not above 0), start, end} of a world's holiday event, null for none.
function festivalRecord(f) {
  if (!f || typeof f !== 'object' || typeof f.name !== 'string' || !f.name) return null;
  const day = /^\d{4}-\d{2}-\d{2}$/;
  if (!day.test(String(f.start)) || !day.test(String(f.end))) return null;
  const plus = Number(f.plus);
  return { name: f.name, plus: Number.isFinite(plus) && plus > 0 ? plus : 1, start: f.start, end: f.end };
}

module.exports = { createWorld };
