'use strict';
// Shapes of the lobby's records as the client reads them by member name.
// Every builder returns a fresh object so that replies never share state
// with the world.

const T = require('./tables');

const CHEST_SLOTS = 4;
const CREW_KEYS = T.CREW_KEYS;
const CHEST_SECONDS = T.CHEST_SECONDS;
const SEATS = 3;              // open crew seats of a new player (captain level 3)
const BATTLE_REWARDS = 10;    // won battles a day that pay their gold

// One ship of the fleet table: the four part slots, their enhancement and
// part-pack marks; `cooldown` and `times` are the server's own counters.
function ship(level) {
  return {
    cooldown: 0,
    active: new Array(T.SLOTS).fill(false),
    pack: new Array(T.SLOTS).fill(false),
    level,
    modules: new Array(T.SLOTS).fill(0),
    times: 0,
    deckIdx: 0,
  };
}

// One entry per ship of the table, the first one built.
function dock() {
  const d = { current: 0, ships: T.SHIPS.map((s) => ship(s.index === 0 ? 1 : 0)) };
  d.ships[0].pack[0] = true;  // a part pack on offer for the first ship's first slot
  return d;
}

function chest(empty) {
  return { quality: 0, arena: 0, ts: 0, empty, mvp: false, festival: null };
}

function bonus() {
  const chests = [];
  for (let i = 0; i < CHEST_SLOTS; i++) chests.push(chest(true));
  return { chests, gift: 0, questTs: 0, questCount: 0 };
}

function statistic() {
  return {
    arena: 0, score: 0, games: 0, donate: 0, win: 0, kill: 0, mvp: 0, clan: 0,
    gameCenter: 0, road: T.roadPart(0), lastScore: 0, currentScore: 0,
  };
}

// Today's quest counters, one per quest column, with the day's points and claimed steps.
function dailyStatistic() {
  return { battle: 0, win: 0, mvp: 0, kill: 0, assist: 0, teamBattle: 0, teamWin: 0, module: 0, crew: 0, chest: 0,
    festival: 0, total: 0, progress: 0, arena: 0 };
}

function achievement() {
  return { timely: 0, steady: 0, arms: 0, ever: 0, trembling: 0, combat: 0, team: 0, honors: 0, written: 0 };
}

// The shop's top section of a day: the free chest, the value packs of the product
// table and then the chest offers of the table.
function dailyPack() {
  const packs = Object.keys(T.PRODUCTS).filter(T.isValuePack);
  return { free: true, active: true, content: packs.concat(Object.keys(T.CHEST_PRICES).filter((k) => /^chest\d+$/.test(k))) };
}

// The lobby's day ends at midnight of its clock (UTC); every daily reset falls there.
const DAY = 86400;
function dayEnd(now) {
  return (Math.floor(now / DAY) + 1) * DAY;
}

function daily(now) {
  return {
    newQuest: { quests: [{ tid: 1, count: 0, arena: 0 }], questTs: now, changeTs: now },
    statistic: dailyStatistic(),
    weekly: { week: Math.floor(now / 604800), total: 0, progress: 0, arena: 0 },
    pack: dailyPack(),
    checkin: { active: true, progress: 0 },
    modules: shopModules(),
    chestLimit: chestLimit(),
    finish: [],
    refreshTs: dayEnd(now),
    requestTs: 0,
    clanTs: 0,
    donateTs: 0,
    donates: 0,
    battleReward: BATTLE_REWARDS,
    unitPrice: 600,  // seconds of chest unlock per diamond
    crewTs: now,
  };
}

// Today's part offers: one slot of each of the first ships.
function shopModules() {
  return T.SHIPS.slice(0, 3).map((s, i) => ({ shipId: s.index, index: i % T.SLOTS, baseCount: 5, count: 5 }));
}

// Chests the shop still sells today, per chest key.
function chestLimit() {
  const out = {};
  for (const k of Object.keys(T.CHEST_PRICES)) out[k] = 3;
  return out;
}

function item() {
  return { repair: 0, crew: {} };
}

// Two decks with one entry per open seat (the captain level opens seats);
// `rate` counts the purchases of recruit offers 0 and 2.
function crew() {
  return {
    current: 0,
    caption: { level: SEATS, exp: T.CAPTAIN_EXP[SEATS - 1] || 0 },
    decks: [
      { name: '', crews: new Array(SEATS).fill('') },
      { name: '', crews: new Array(SEATS).fill('') },
    ],
    rate: [0, 0],
  };
}

// The sign-in event's period as the client shows it: its first and last day
// (seven days from the account's first day, on the world's clock).
function checkinDate(now) {
  const day = (t) => new Date(t * 1000).toISOString().slice(0, 10);
  return { start: day(now), end: day(now + 6 * 86400) };
}

function profile(id, now, serverList) {
  return {
    isRookie: true,
    teamId: null,
    roomId: '',
    serverList: serverList || [],
    id,
    tag: 'T' + id.slice(-4),
    name: 'Captain ' + id.slice(-4),
    region: 'BC',
    clan: '',
    clanName: '',
    ipRegion: 'BC',
    deviceRegion: 'BC',
    gold: 1000,
    gem: 500,
    score: 0,
    arena: 0,
    level: 1,
    exp: 0,
    job: -1,
    renameTime: 0,
    statistic: statistic(),
    gcId: null,
    social: null,
    flagFilter: false,
    wordsFilter: false,
    controlTips: false,
    levelTips: false,
    dock: dock(),
    bonus: bonus(),
    ach: achievement(),
    daily: daily(now),
    item: item(),
    shopItems: shopItems(),
    noticeIds: ['notice-1'],
    reward: [],
    extData: { pack: {} },
    festivalEvent: null,
    festivalNotice: null,
    systemNotice: null,
    clientConfig: { voiceChat: false },
    crew: crew(),
    personal: { shipAllotCrewData: [] },
    checkinDate: checkinDate(now),
    crystal: 0,
    dust: 0,
    finishedQuest: [],
    accountBindingWarning: false,
    deniedIAP: false,
    deniedReplay: false,
    deniedRoom: false,
    deniedChallenge: false,
    teamMode: 0,
    giftMail: true,
    clearCache: false,
    gameGuide: 0,
    gameNewGuide: '',
    lastRank: -1,  // no previous ranking: a new player was never ranked
    won: 0,
  };
}

// Store product key -> its price, from the product table.
function shopItems() {
  const out = {};
  for (const [k, v] of Object.entries(T.PRODUCTS)) out[k] = v.price;
  return out;
}

// What other players may see of a profile.
function publicProfile(p) {
  return {
    id: p.id, tag: p.tag, name: p.name, region: p.region, clan: p.clan, clanName: p.clanName,
    score: p.score, arena: p.arena, level: p.level, exp: p.exp, job: p.job,
    statistic: clone(p.statistic), dock: clone(p.dock), ach: clone(p.ach), lastRank: p.lastRank, won: p.won,
    // The card shows the captain's level and experience.
    crew: p.crew && p.crew.caption ? { caption: clone(p.crew.caption) } : undefined,
  };
}

function clone(v) {
  return v === undefined ? undefined : JSON.parse(JSON.stringify(v));
}

module.exports = {
  CHEST_SLOTS, CHEST_SECONDS, CREW_KEYS, BATTLE_REWARDS,
  SEATS, profile, publicProfile, ship, dock, bonus, daily, dayEnd, shopModules, statistic, dailyStatistic, dailyPack, achievement, item, crew, clone,
};
