'use strict';
// The shipped configuration tables (content/tables), read once: the fleet,
// the crew keys and every price the world charges come from them, so the
// sandbox sells what the client shows.
const fs = require('fs');
const path = require('path');

const DIR = path.join(__dirname, '..', '..', '..', 'content', 'tables');
const read = (name) => JSON.parse(fs.readFileSync(path.join(DIR, name + '.json'), 'utf8'));

const newShip = read('newShip');
const crewTable = read('crew');
const game = read('game');
const outside = read('shipOutsideConfig');

const SLOTS = 4;  // part slots of every ship

// The lobby's ship list: every ship record but the last (the escort payload),
// in table order; a ship is addressed by its index here.
const SHIPS = newShip.slice(0, -1).map((s, index) => ({
  index, shipId: s.ship_id, name: s.name, quality: s.quality | 0, type: s.ship_type,
}));

// Crew key -> { color, level }, in table order.
const CREW = {};
for (const [key, c] of Object.entries(crewTable)) CREW[key] = { color: c.color | 0, level: c.level | 0 };
const CREW_KEYS = Object.keys(CREW);

const UPGRADE = game.UPGRADE;              // by ship quality: rows by level {count, gold}
const PART_PRICE = game.SHOP.MODULE;       // by ship quality: {price, max}
const SALE_PRICE = game.OVERFLOW_PRICE;    // by ship quality: gold per excess part
const SHIP_PACK = game.PACK;                // by ship quality: a part pack {count, price in diamonds}
const CREW_OFFERS = game.SHOP.CREW;        // recruit offers {gold, gem, crystal, cnt}
const CREW_PRICE = game.CREW_PRICE;        // by crew level {create, destroy}
const CREW_SEATS = game.CREW_QUEUE;        // seat colours, in seat order
const CAPTAIN_EXP = game.PLAYER_LEVEL;     // cumulative experience per captain level
const CHEST_SECONDS = game.CHEST.OPEN_TIME;  // unlock time by chest quality
const CHEST_PRICES = game.SHOP.CHEST;      // chest key -> price by arena
const CHEST_REWARD = game.CHEST.REWARD;    // by chest quality: rows by arena {gold, count}
const CHEST_NAMES = outside.chestNames;
const DAILY_QUESTS = game.DAILY_PROGRESS;  // {column, value, condition}, by quest index
const DAILY_STEPS = game.DAILY_REWARD;     // {progress, gold by arena}, rising
const WEEKLY_STEPS = game.WEEKLY_REWARD;
const EXCHANGE = game.SHOP.EXCHANGE;       // gold packs for diamonds
const CHECKIN = game.CHECKIN_REWARD;       // {gold, gem, dust}, by sign-in day
const ROAD = game.TROPHY_ROAD;             // {category, desc}, by arena
const ARENA_LEVEL = game.ARENA.ARENA_LEVEL;  // trophies of arena i + 1
// The road step after `from` whose part the player claims, or the road's length.
const roadPart = (from) => {
  for (let i = Math.max(0, from); i < ROAD.length; i++) if (ROAD[i].category === 'part') return i;
  return ROAD.length;
};
// Achievements by type: a target and diamonds per stage, the achievement
// list's cells overlaid by the reward table of the same type, as the client reads them.
const ACH = {};
for (const a of outside.achInfo || []) {
  const r = game.ACHIEVEMENT[a.type] || [];
  const pick = (k) => (r.length === 1 ? r[0] : r[k]);
  const stages = [];
  let k = 0;
  (a.condition || []).forEach((row, t) => row.forEach((c, i) => {
    const e = pick(k++);
    stages.push({ condition: e ? e.condition : c, gem: e ? e.gem : (((a.gem || [])[t] || [])[i] | 0) });
  }));
  ACH[a.type] = stages;
}
const PRODUCTS = game.PRODUCT;             // store product key -> offer
// Value packs are the products whose key holds "new"; the others are diamond packs.
const isValuePack = (key) => String(key).includes('new');
const RENAME = game.RENAME;                // rename cost by rename count
const LEAGUE_REWARD = game.LEAGUE_REWARD;  // the player league's season pay by level: {gold: [..], gem: [..]}
const CLAN_LEAGUE_REWARD = game.CLAN_LEAGUE_REWARD;  // the legion league's
const MAIL_FEE = game.MAIL_FEE | 0;        // postage of every mail
const MAIL_FEE_RATE = Number(game.MAIL_FEE_RATE) || 0;  // postage per gifted gem
// The postage of a mail with that gift, in single precision as the client
// shows it, never below the flat fee.
const postage = (gem) => Math.max(Math.fround(MAIL_FEE + Math.fround(Math.fround(MAIL_FEE_RATE) * gem)), MAIL_FEE);

const ship = (i) => (Number.isInteger(i) && i >= 0 && i < SHIPS.length ? SHIPS[i] : null);
const steps = (i) => UPGRADE[ship(i).quality] || [];
// Round half away from zero, as the screens round the 0.8 share.
const round = (x) => Math.sign(x) * Math.round(Math.abs(x));

module.exports = {
  MAIL_FEE, MAIL_FEE_RATE, postage,
  SLOTS, SHIPS, CREW, CREW_KEYS, UPGRADE, PART_PRICE, SALE_PRICE, SHIP_PACK, CREW_OFFERS, CREW_PRICE, CREW_SEATS,
  CAPTAIN_EXP, CHEST_SECONDS, CHEST_PRICES, CHEST_REWARD, CHEST_NAMES, EXCHANGE, PRODUCTS, isValuePack, RENAME,
  DAILY_QUESTS, DAILY_STEPS, WEEKLY_STEPS, CHECKIN, ROAD, ARENA_LEVEL, ACH, roadPart,
  LEAGUE_REWARD, CLAN_LEAGUE_REWARD,
  // The arena that `score` trophies reach.
  arenaOf: (score) => ARENA_LEVEL.filter((t) => score >= t).length,
  ship,
  steps,
  maxLevel: (i) => steps(i).length,
  // Gold of a build at level 0; an enhancement or an upgrade costs 0.8 of the level's gold.
  buildGold: (i) => steps(i)[0].gold,
  stepGold: (i, level) => round(steps(i)[level].gold * 0.8),
  need: (i, level) => steps(i)[level].count,
  // Parts slot p can still use from `level` to the top.
  remaining: (i, level) => steps(i).slice(level).reduce((a, r) => a + r.count, 0),
  // Diamonds for a gold shortfall, as the client prices it: at the rate of the
  // smallest gold pack that holds it (the largest's above them all), rounded up.
  gemForGold: (gold) => {
    const pack = EXCHANGE.find((x) => gold <= x.gold) || EXCHANGE[EXCHANGE.length - 1];
    return Math.ceil(Math.fround(Math.fround(gold / pack.gold) * pack.gem));
  },
  crewPrice: (key) => CREW_PRICE[Math.max(0, Math.min(CREW_PRICE.length - 1, CREW[key].level))],
  chestSeconds: (quality) => CHEST_SECONDS[quality] | 0,
};
