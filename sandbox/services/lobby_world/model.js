'use strict';
// Shapes of the lobby's records as the client reads them by member name.
// Every builder returns a fresh object so that replies never share state
// with the world.

const SHIP_COUNT = 6;       // ships in the stand-in fleet table
const SLOTS_PER_SHIP = 4;   // part slots per ship
const CHEST_SLOTS = 4;
const CHEST_NAMES = ['wood', 'silver', 'gold', 'legend'];
const CHEST_SECONDS = [60, 600, 3600, 7200];  // unlock time per quality
const CREW_KEYS = ['crew_a', 'crew_b', 'crew_c', 'crew_d'];

function ship(level) {
  return {
    active: new Array(SLOTS_PER_SHIP).fill(false),
    level,
    modules: new Array(SLOTS_PER_SHIP).fill(0),
    deckIdx: 0,
  };
}

function dock() {
  const ships = [];
  for (let i = 0; i < SHIP_COUNT; i++) ships.push(ship(i === 0 ? 1 : 0));
  return { current: 0, ships };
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
    gameCenter: 0, road: 0, lastScore: 0, currentScore: 0,
  };
}

function achievement() {
  return { timely: 0, steady: 0, arms: 0, ever: 0, trembling: 0, combat: 0, team: 0, honors: 0, written: 0 };
}

function daily(now) {
  return {
    newQuest: { quests: [{ idx: 0, tid: 1, progress: 0, target: 3, done: false }] },
    statistic: { total: 0, progress: 0 },
    weekly: { total: 0, progress: 0 },
    pack: { packs: [] },
    checkin: { active: true },
    modules: [
      { shipId: 0, index: 0, count: 5, price: 100, bought: 0 },
      { shipId: 1, index: 1, count: 5, price: 150, bought: 0 },
    ],
    chestLimit: { wood: 3, silver: 2 },
    finish: [],
    refreshTs: now + 86400,
    requestTs: 0,
    clanTs: 0,
    donateTs: 0,
    donates: 0,
    battleReward: 10,
    unitPrice: 6,
    crewTs: now,
  };
}

function item() {
  return { repair: 0, crew: {} };
}

function crew() {
  return {
    decks: [
      { name: 'Deck 1', crews: ['', '', ''] },
      { name: 'Deck 2', crews: ['', '', ''] },
    ],
    caption: { level: 0, exp: 0 },
  };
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
    shopItems: { gem_small: 60, gem_large: 330 },
    noticeIds: ['notice-1'],
    reward: [],
    extData: { offers: [] },
    festivalEvent: null,
    festivalNotice: null,
    systemNotice: null,
    clientConfig: { voiceChat: false },
    crew: crew(),
    personal: { shipAllotCrewData: [] },
    checkinDate: { day: 0, ts: 0 },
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
    lastRank: 0,
    won: 0,
  };
}

// What other players may see of a profile.
function publicProfile(p) {
  return {
    id: p.id, tag: p.tag, name: p.name, region: p.region, clan: p.clan, clanName: p.clanName,
    score: p.score, arena: p.arena, level: p.level, exp: p.exp, job: p.job,
    statistic: clone(p.statistic), dock: clone(p.dock), ach: clone(p.ach), lastRank: p.lastRank, won: p.won,
  };
}

function clone(v) {
  return v === undefined ? undefined : JSON.parse(JSON.stringify(v));
}

module.exports = {
  SHIP_COUNT, SLOTS_PER_SHIP, CHEST_SLOTS, CHEST_NAMES, CHEST_SECONDS, CREW_KEYS,
  profile, publicProfile, dock, bonus, daily, statistic, achievement, item, crew, clone,
};
