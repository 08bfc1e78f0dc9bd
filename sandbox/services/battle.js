'use strict';
// Battle server stand-in: one TCP listener on loopback; every connection is a
// battle of its own between the connecting client and scripted robots.
//
// On the wire: a 10-byte greeting, the client's 18-byte reply checked as the
// handshake page says, then frames both ways (u16 LE total length counting
// itself, u16 LE message id, protobuf body; 4 to 61442 bytes), with the
// message types of proto/all_msg.proto.
//
// The course of one battle: login -> preparation (game info and one player
// record per player, picks relayed) -> match (static game info, each
// player's static record, then its login and activation records) -> the
// client's start request -> running-game message -> one relayed batch (338)
// every frame (0.1 s), with the fire commands and move states relayed before
// it -> game over at the scripted frame. Options and scenarios: sandbox/README.md.

const crypto = require('crypto');
const fs = require('fs');
const net = require('net');
const path = require('path');
const protobuf = require('protobufjs');

const PROTO = path.join(__dirname, '..', '..', 'proto', 'all_msg.proto');
const SCENARIOS = path.join(__dirname, '..', 'scenarios');
const MIN_FRAME = 4;
const MAX_FRAME = 61442;
const GREETING_HEADER = Buffer.from([0x4b, 0x48, 0x42, 0x53, 0x01, 0x00]); // "KHBS", version 1
const REPLY_SIZE = 18;
const MAX_RHO_CMD = 5;
const MAX_VIEW_CMD = 1000;
const PICK_FRAME_MS = 100; // one frame of the pick countdown, as the client counts it

// ------------------------------------------------------------------ schema

let root = null;
const idOfType = new Map();
const typeOfId = new Map();

function loadSchema() {
  if (root) return;
  root = new protobuf.Root().loadSync(PROTO, { keepCase: true });
  const ids = root.lookupEnum('all_msg.MsgType').values;
  for (const [name, id] of Object.entries(ids)) {
    if (!name.startsWith('MT_')) continue;
    const type = root.lookupType('all_msg.' + name.slice(3));
    idOfType.set(type.name, id);
    typeOfId.set(id, type);
  }
}

function lookup(typeName) {
  const t = root.lookupType('all_msg.' + typeName);
  if (!idOfType.has(t.name)) throw new Error(`${typeName} has no message id`);
  return t;
}

// protobufjs refuses to encode a missing required text; the servers always
// set every required field, so missing ones get their zero value.
function withRequired(type, obj) {
  const out = Object.assign({}, obj);
  // protobufjs would silently drop a misspelt field; a script must not.
  for (const k of Object.keys(out)) {
    if (!type.fields[k]) throw new Error(`${type.name} has no field "${k}"`);
  }
  for (const f of type.fieldsArray) {
    f.resolve();
    const v = out[f.name];
    const sub = f.resolvedType instanceof protobuf.Type ? f.resolvedType : null;
    if (v === undefined || v === null) {
      if (!f.required) { delete out[f.name]; continue; }
      if (sub) out[f.name] = withRequired(sub, {});
      else if (f.resolvedType instanceof protobuf.Enum) out[f.name] = 0;
      else if (f.type === 'string') out[f.name] = '';
      else if (f.type === 'bool') out[f.name] = false;
      else out[f.name] = 0;
    } else if (sub) {
      out[f.name] = f.repeated ? v.map((e) => withRequired(sub, e)) : withRequired(sub, v);
    }
  }
  return out;
}

function encodeBody(typeName, obj) {
  const type = lookup(typeName);
  const msg = type.fromObject(withRequired(type, obj || {}));
  return { type, body: Buffer.from(type.encode(msg).finish()) };
}

function frameOf(typeName, obj) {
  const { type, body } = encodeBody(typeName, obj);
  const len = body.length + 4;
  if (len > MAX_FRAME) throw new Error(`${typeName} frame of ${len} bytes is too long`);
  const head = Buffer.alloc(4);
  head.writeUInt16LE(len, 0);
  head.writeUInt16LE(idOfType.get(type.name), 2);
  return Buffer.concat([head, body]);
}

function decodeBody(id, body) {
  const type = typeOfId.get(id);
  if (!type) return null;
  const msg = type.decode(body);
  // Closed enumerations: a value outside one makes the body unusable.
  const err = type.verify(msg);
  if (err) throw new Error(err);
  return { type, msg: type.toObject(msg, { defaults: false, enums: String, longs: Number }) };
}

// The packed move command word (turn mode 1, heading mode 0).
function packCmd(c) {
  const pid = (c.pid || 0) & 15;
  const section = (c.section || 0) & 15;
  const view = Math.max(-MAX_VIEW_CMD, Math.min(MAX_VIEW_CMD, c.view_cmd | 0)) + MAX_VIEW_CMD;
  let w = pid | (section << 4);
  const mode = c.mode === undefined ? 1 : (c.mode === 'USERCMD_MODE_0' ? 0 : (c.mode === 'USERCMD_MODE_1' ? 1 : c.mode & 1));
  if (mode === 1) {
    const fwd = Math.max(0, Math.min(MAX_RHO_CMD, c.forward | 0));
    const turn = Math.max(-MAX_RHO_CMD, Math.min(MAX_RHO_CMD, c.turn | 0)) + MAX_RHO_CMD;
    w |= (1 << 8) | (fwd << 9) | (turn << 12) | (view << 16);
  } else {
    const rho = Math.max(0, Math.min(MAX_RHO_CMD, c.rho | 0));
    const theta = (((c.theta | 0) % 360) + 360) % 360;
    w |= (rho << 9) | (theta << 12) | (view << 21);
  }
  return w >>> 0;
}

function derive(r, k) {
  const d = Buffer.alloc(8);
  for (let i = 0; i < 8; i++) d[i] = ((r[i] ^ k[i & 3]) + 0x1f * i + 0xa5) & 0xff;
  return d;
}

// ------------------------------------------------------------- options

function num(v, dflt) {
  if (v === undefined || v === null || v === true || v === '') return dflt;
  const n = Number(v);
  return Number.isFinite(n) ? n : dflt;
}

// A switch: on/true/1/yes or off/false/0/no (a bare option is on); any other word is refused,
// so that a misspelt switch does not start a battle that quietly leaves it out.
function flag(v, name) {
  if (v === undefined || v === null || v === false) return false;
  if (v === true) return true;
  const w = String(v).toLowerCase();
  if (['on', 'true', '1', 'yes'].includes(w)) return true;
  if (['off', 'false', '0', 'no', ''].includes(w)) return false;
  throw new Error(`battle: --battle-${name} takes on or off, not "${v}"`);
}

// "accept", "greeting", "handshake", "login", "match", "start" or a frame
// number; null when unset.
function point(v) {
  if (v === undefined || v === null || v === false || v === 'false' || v === '') return null;
  if (v === true) return 'handshake';
  const n = Number(v);
  if (Number.isInteger(n) && n >= 0) return n;
  if (['accept', 'greeting', 'handshake', 'login', 'match', 'start'].includes(v)) return v;
  throw new Error(`battle: "${v}" is neither a frame number nor accept/greeting/handshake/login/match/start`);
}

function holdsOf(v) {
  const holds = new Map();
  if (v === undefined || v === null || v === false || v === '') return holds;
  for (const part of String(v).split(',')) {
    const m = /^\s*(\d+):(\d+)\s*$/.exec(part);
    if (!m) throw new Error(`battle: --battle-hold "${v}" is not FRAME:MS[,FRAME:MS...]`);
    holds.set(Number(m[1]), Number(m[2]));
  }
  return holds;
}

function loadScenario(name) {
  if (!name || name === true) return {};
  const candidates = [];
  if (path.isAbsolute(name) || name.includes('/')) candidates.push(path.resolve(name));
  else for (const ext of ['', '.js', '.json']) candidates.push(path.join(SCENARIOS, name + ext));
  const file = candidates.find((f) => fs.existsSync(f) && fs.statSync(f).isFile());
  if (!file) throw new Error(`battle: no scenario "${name}"`);
  if (file.endsWith('.json')) return JSON.parse(fs.readFileSync(file, 'utf8'));
  return require(file);
}

function settle(cli) {
  const scenario = loadScenario(cli.scenario);
  const o = Object.assign({}, scenario.options || {}, cli);
  const players = Math.max(1, Math.min(16, num(o.players, 2)));
  const totalFrames = num(o['total-frames'], 1800);
  const s = {
    host: o.host || '127.0.0.1',
    port: num(o.port, 0),
    scenario,
    tag: String(o.tag === undefined || o.tag === true ? 'KH' : o.tag),
    login: String(o.login === undefined || o.login === true ? 'ok' : o.login),
    version: o.version === undefined || o.version === true ? null : String(o.version),
    players,
    selfId: Math.max(0, Math.min(players - 1, num(o['self-id'], 0))),
    shipId: num(o['ship-id'], 1),
    legion: o.legion === undefined || o.legion === true ? '' : String(o.legion),
    mapId: num(o['map-id'], 1),
    mode: o.mode === undefined ? 'GM_TeamDeath' : (Number.isFinite(Number(o.mode)) ? Number(o.mode) : o.mode),
    totalFrames,
    overFrame: num(o['over-frame'], totalFrames),
    runOn: num(o['run-on'], 20),
    keepMs: Math.max(0, num(o['keep-ms'], 0)),
    prepareFrames: num(o['prepare-frames'], 300),
    // The score a side plays to: kills of the team battle and won capture points count up to it.
    matchPoint: Math.max(0, num(o['match-point'], 10)),
    prepareMs: num(o['prepare-ms'], 300),
    robotPicks: Math.max(0, num(o['robot-picks'], 0)),
    joinMs: num(o['join-ms'], 10000),
    startMs: num(o['start-ms'], 10000),
    remoteFrame: num(o['remote-frame'], 0),
    localFrame: num(o['local-frame'], num(o['remote-frame'], 0)),
    frameMs: Math.max(1, num(o['frame-ms'], 100)),
    pingMs: num(o['ping-ms'], 0),
    handshakeMs: num(o['handshake-ms'], 10000),
    noGreeting: flag(o['no-greeting'], 'no-greeting'),
    closeAt: point(o['close-at']),
    silentAt: point(o['silent-at']),
    brokenAt: point(o['broken-at']),
    brokenLength: num(o['broken-length'], 2),
    kickAt: point(o['kick-at']),
    resetAt: point(o['reset-at']),
    log: o.log && o.log !== true ? String(o.log) : null,
    replayOut: o['replay-out'] && o['replay-out'] !== true ? String(o['replay-out']) : null,
    verbose: flag(o.verbose, 'verbose'),
    // Frames written in random pieces with small pauses, as a real network
    // hands them over: at most `split-ms` between two pieces (0: whole writes).
    splitMs: Math.max(0, num(o['split-ms'], 0)),
    splitSeed: num(o['split-seed'], crypto.randomBytes(4).readUInt32LE(0)),
    // A slow or uneven network: every frame after the greeting leaves
    // `late-ms` late plus up to `jitter-ms` more, in order, so one held
    // frame holds back those behind it and they arrive together.
    lateMs: Math.max(0, num(o['late-ms'], 0)),
    jitterMs: Math.max(0, num(o['jitter-ms'], 0)),
    // Stalls, "F:MS[,F:MS...]": at frame F nothing goes out for MS ms, then
    // all of it at once.
    holds: holdsOf(o.hold),
  };
  if (!/^[\x20-\x7e]{2}$/.test(s.tag)) throw new Error('battle: --battle-tag must be 2 ASCII characters');
  if (!['ok', 'fail', 'kick'].includes(s.login)) throw new Error('battle: --battle-login is ok, fail or kick');
  if (s.brokenLength >= MIN_FRAME && s.brokenLength <= MAX_FRAME) {
    throw new Error(`battle: --battle-broken-length ${s.brokenLength} is a valid length`);
  }
  return s;
}

// ----------------------------------------------------------- players

// A dive takes a submarine from the surface to its full depth (or back) in
// this many frames.
const DIVE_DEPTH = 30;
const DIVE_FRAMES = 20;
// A client's carrier plane flies this far out and back in this many frames.
const PLANE_RANGE = 60;
const PLANE_FRAMES = 80;

// Open water of every map: the maps' centres hold islands and shoals (the straits'
// middle rock, the reef's ring of shoals), where a ship is born stuck inside them.
const OPEN_WATER_Y = 100;

// The ship table's own battle values of a ship id (none for an id it lacks):
// the server sails each ship with its table's repair and reload times.
const SHIP_TABLE = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'tables', 'newShip.json'), 'utf8'));
function tableValues(shipId) {
  const t = SHIP_TABLE.find((x) => x.ship_id === shipId);
  if (!t) return {};
  const out = {};
  for (const k of ['repair', 'reload', 'torpedo_reload', 'torpedo_speed']) if (Number.isFinite(t[k])) out[k] = t[k];
  return out;
}
// The table's per-level hit points and damage of a ship at a level (the
// lists run from level 0, as the lobby's ship page reads them; a level past
// the list takes its last entry).
function levelValues(shipId, level) {
  const t = SHIP_TABLE.find((x) => x.ship_id === shipId);
  if (!t || !Number.isInteger(level)) return {};
  const out = {};
  for (const k of ['hp', 'damage', 'sub_damage', 'torpedo_damage']) {
    const list = t[k];
    if (Array.isArray(list) && list.length) out[k] = list[Math.max(0, Math.min(list.length - 1, level))];
  }
  return out;
}
// A ship record taking the ship id of `over`; a new ship brings its table
// values, the same ship keeps what a scenario gave it.
const shipOf = (base, over) =>
  Object.assign({}, base, over.ship_id === base.ship_id ? {} : tableValues(over.ship_id), over);
// A ship a lobby account owns: its level's hit points and damage too.
const ownedShip = (base, over) => Object.assign(shipOf(base, over), levelValues(over.ship_id, over.level));

// The reload of a gun that fired, in frames (0.1 s each): torpedoes and
// planes reload on the launcher time (the plane time for a ship with a plane
// skill), every other gun on the main-gun time; secondary guns keep none.
function reloadFrames(ship, type) {
  if (type === 'GUN_SUB_GUN') return 0;
  if (type === 'GUN_TORPEDO' || type === 'GUN_PLANE') {
    const t = SHIP_TABLE.find((x) => x.ship_id === ship.ship_id);
    const w = (t && t.weapon) || {};
    const planes = [w.first, w.second, w.third].some((k) => k === 'plane_near' || k === 'plane_far');
    return Math.round(Number((planes ? ship.plane_reload : ship.torpedo_reload) || 0) * 10);
  }
  return Math.round(Number(ship.reload || 0) * 10);
}
// The guns still reloading at a frame, with the frames each has left.
function reloadsOf(p, frame) {
  const out = [];
  for (const [gun_id, until] of p.reloadUntil || []) if (until > frame) out.push({ gun_id, reload: until - frame });
  return out;
}

// The effects a ship still runs at a frame, as the records of a login again
// carry them: each effect the server sent (the newest of each type), counted
// down as a client counts it, one frame per step after the one it came in, with
// the frames it has left before that frame's step; a dive goes on from the depth it
// has reached. Those sent for that frame or later are not counted.
function effectsOf(p, frame) {
  const out = [];
  for (const { rec, at } of (p.effects || new Map()).values()) {
    if (at >= frame) continue;
    const left = Number(rec.left_frames || 0) - (frame - 1 - at);
    if (left <= 0) continue;
    const e = Object.assign({}, rec, { left_frames: left });
    if (effectType(rec.type) === EFFECT_DIVING) e.param1 = Number(rec.param1 || 0) + Number(rec.param2 || 0) * (frame - 1 - at);
    out.push(e);
  }
  return out;
}

// A submarine's depth at a frame (before its step): where its last dive has
// taken it so far; 0 for a ship that never dived.
function depthAt(p, frame) {
  const d = p.effects && p.effects.get(EFFECT_DIVING);
  if (!d) return Number(p.diveDepth || 0);
  if (d.at >= frame) return Number(d.rec.param1 || 0);
  const steps = Math.min(frame - 1 - d.at, Number(d.rec.left_frames || 0));
  return Number(d.rec.param1 || 0) + Number(d.rec.param2 || 0) * Math.max(0, steps);
}

// Hit points, as every client counts them (the ship's maximum grows with its
// captain level, the level with the battle's experience).
const CAPTAIN_LVL_EXP = [100, 200, 300, 400, 500];
const CAPTAIN_FACTOR = [1, 1, 1.05, 1.1, 1.15, 1.2];
function captainLevel(exp) {
  const i = CAPTAIN_LVL_EXP.findIndex((t) => t > Number(exp || 0));
  return i < 0 ? CAPTAIN_LVL_EXP.length : i;
}
function maxHp(p) { return Math.trunc(CAPTAIN_FACTOR[captainLevel(p.exp)] * Number(p.ship.hp || 0)); }
// The automatic repair of every ship afloat, each 50th frame: 5 times its hit
// points over its repair value (the crew's repair lowers that value).
const REPAIR_EVERY = 50;
function repairAmount(p) {
  const factor = CAPTAIN_FACTOR[captainLevel(p.exp)];
  const value = Math.trunc(Number(p.ship.repair || 0) * (1 - 0.5 * Number((p.crew && p.crew.repair) || 0) * factor * 0.001));
  return value > 0 ? Math.trunc((5 * Number(p.ship.hp || 0)) / value) : 0;
}
function enumValue(name, v) {
  return typeof v === 'number' ? v : (root.lookupEnum(`all_msg.${name}`).values[v] ?? -1);
}

const EFFECT_DIVING = 8;
const EFFECT_PAYLOAD = 6;
function effectType(t) {
  return typeof t === 'number' ? t : (root.lookupEnum('all_msg.EFFECT_TYPE').values[t] ?? -1);
}

// A player record: its team and its row in the team set the spawn pose.
function makePlayer(s, id, team, row, type, nickname) {
  const side = team === 'TEAM_1' ? -1 : 1;
  return {
    id,
    team,
    type,
    nickname,
    country: 'US',
    ship: shipOf({
      level: 1, parts_lvl: [1, 1, 1], deck_idx: 0, hp: 1000, speed: 1.0,
      repair: 10, damage: 100, reload: 30, sub_damage: 10, torpedo_damage: 300, torpedo_speed: 2.0,
      torpedo_reload: 60, plane_reload: 90, oxygen: 100,
    }, { ship_id: s.shipId }),
    crew: { gun_reload: 1, speed: 1, repair: 1 },
    ms: { x: side * 40, y: OPEN_WATER_Y + row * 12, ang: side < 0 ? -Math.PI / 2 : Math.PI / 2, view_ang: 0 },
    section: 0,
  };
}

function defaultPlayer(s, id) {
  const half = Math.ceil(s.players / 2);
  const team = id < half ? 'TEAM_1' : 'TEAM_2';
  const self = id === s.selfId;
  const p = makePlayer(s, id, team, team === 'TEAM_1' ? id : id - half, self ? 'IS_PLAYER' : 'IS_ROBOT', self ? 'Captain' : `Bot${id}`);
  if (self && s.legion) p.legion = s.legion;
  return p;
}

function withScenario(s, list) {
  for (const p of s.scenario.players || []) {
    const q = list[p.id];
    if (!q) continue;
    Object.assign(q, p, { ship: Object.assign({}, q.ship, p.ship || {}), ms: Object.assign({}, q.ms, p.ms || {}) });
  }
  return list;
}

function playersOf(s) {
  const list = [];
  for (let id = 0; id < s.players; id++) list.push(defaultPlayer(s, id));
  return withScenario(s, list);
}

// The players of an arranged battle: its people by team (team 1 first), and
// a robot for a side that nobody took.
function arrangedPlayers(s, arrangement) {
  const list = [];
  for (const [n, team] of [[1, 'TEAM_1'], [2, 'TEAM_2']]) {
    const people = arrangement.players.filter((x) => (x.team === 2 ? 2 : 1) === n);
    people.forEach((x, row) => {
      const p = makePlayer(s, list.length, team, row, 'IS_PLAYER', x.name || `Player${list.length}`);
      p.userId = x.userId;
      if (x.legion) p.legion = x.legion;
      if (x.shipId) p.ship = shipOf(p.ship, { ship_id: x.shipId });
      list.push(p);
    });
    if (!people.length) list.push(makePlayer(s, list.length, team, 0, 'IS_ROBOT', `Bot${list.length}`));
  }
  return withScenario(s, list);
}

// The ship record a pick names, as the echo carries it: the player's own
// ship of that id (level and parts included) with the picked deck.
function pickedShip(p, shipId, deckIdx) {
  // A battle that sails its own ship (the tutorial's) keeps it whatever is picked.
  if (p.ownShip) shipId = p.ship.ship_id;
  const ships = p.ships || [p.ship];
  const own = ships.find((x) => x.ship_id === shipId) || Object.assign({}, p.ship, { ship_id: shipId });
  const deck = deckIdx === undefined ? own.deck_idx : deckIdx;
  return { ship_id: own.ship_id, level: own.level, parts_lvl: (own.parts_lvl || []).slice(), deck_idx: deck || 0 };
}

function userData(p) {
  // arena_level 0 is a player in his first league (the ship pick guides him).
  const arena = Number.isInteger(p.arena_level) && p.arena_level >= 0 ? p.arena_level : 1;
  // A lobby player's trophies and captain level are his account's; robots have none.
  const trophy = Number.isInteger(p.trophy) && p.trophy >= 0 ? p.trophy : 0;
  const level = Number.isInteger(p.level) && p.level >= 1 ? p.level : 1;
  const u = { nickname: p.nickname, trophy, level, repair: 0, country: p.country, arena_level: arena };
  // The legion a player serves in, as the game-over stage names the MVP's.
  if (p.legion) u.legion_name = String(p.legion);
  return u;
}

// The records as one player (`viewer`) sees them: its own carries is_you.
function prepareInfo(viewer, p) {
  return {
    is_you: p.id === viewer,
    team: p.team,
    user_data: userData(p),
    ship_select: p.select || { player_id: p.id, state: 'SHIP_SELECT_STATE_NONE', ship_data: pickedShip(p, p.ship.ship_id) },
    ship_datas: p.ships || [p.ship],
    crew_datas: [p.crew],
    voice_chat: p.voice || { player_id: p.id, hear: false, speak: false },
    type: p.type,
  };
}

function staticInfo(viewer, p) {
  return {
    is_you: p.id === viewer, team: p.team, is_first_time: !!p.firstTime, type: p.type,
    user_data: userData(p), ship_data: p.ship, crew_data: p.crew,
  };
}

// A small seeded generator (mulberry32): the same seed cuts the same pieces.
function seededRandom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// ------------------------------------------------------ one connection

let sessionCount = 0;
let battleCount = 0;
const replays = new Map(); // mid -> Base64 replay content
const replayInfos = new Map(); // mid -> { gameMode, mapId, winner } of the recorded battle
let lastReplayMid = null;
// Battles arranged by the lobby for several players (a room, a team): a
// login whose user id is in one joins that battle, every other login plays
// a battle of its own against robots.
const arrangements = new Map();  // key -> { key, players: [{userId, name, team}], battle, done, at }
const arrangedUser = new Map();  // user id -> key
let arrangeCount = 0;
let resultHook = null;
// The lobby's word on the ships an account owns ([{ship_id, level, parts_lvl, deck_idx}], or null).
let fleetHook = null;
let profileHook = null;  // userId -> {trophy, level} of a lobby account, null for none
// Running battles whose people have all gone: user id -> battle, while it runs on.
const awayBattles = new Map();

// One client connection: the handshake, the framing and the misbehaviour
// points are its own; the battle it logs into is shared.
class Conn {
  constructor(socket, s, server) {
    this.n = ++sessionCount;
    this.socket = socket;
    this.s = s;
    this.server = server;
    this.phase = 'greeting';
    this.inbuf = Buffer.alloc(0);
    this.silent = false;
    this.closed = false;
    this.outq = [];          // bytes still to write in pieces, oldest first
    this.pumping = false;
    this.lateq = [];         // frames held back by late-ms, jitter-ms or a hold: {due, buf}
    this.lateTimer = null;
    this.lastDue = 0;
    this.holdUntil = 0;
    this.endPending = null;  // why, when closing once the pieces are out
    this.rand = seededRandom((s.splitSeed + this.n * 0x9e3779b9) >>> 0);
    this.timers = [];
    this.key = crypto.randomBytes(4);
    this.battle = null;
    this.player = null;
    this.userId = '';
    this.started = false;
    this.clientCmds = [];    // packed words from the client, oldest first
    this.lastClientWord = 0;

    socket.setNoDelay(true);
    socket.on('data', (d) => this.onData(d));
    socket.on('error', () => this.finish('socket error'));
    socket.on('close', () => this.finish('closed'));
    this.log({ ev: 'connect', session: this.n });

    if (s.noGreeting) {
      this.phase = 'mute';
      this.silent = true;
      this.log({ ev: 'misbehave', what: 'no-greeting' });
      return;
    }
    if (this.at('accept')) return;
    // The whole greeting in one write: the client reads it with one receive.
    socket.write(Buffer.concat([GREETING_HEADER, this.key]));
    this.phase = 'handshake';
    if (this.at('greeting')) return;
    this.later(s.handshakeMs, () => {
      if (this.phase === 'handshake') this.drop('no handshake reply');
    });
  }

  // -- plumbing

  log(obj) {
    if (!this.s.log) return;
    try {
      fs.appendFileSync(this.s.log, JSON.stringify(Object.assign({ t: Date.now(), session: this.n }, obj)) + '\n');
    } catch (e) { /* logging never stops the battle */ }
    if (this.s.verbose) process.stderr.write(`battle: ${JSON.stringify(obj)}\n`);
  }

  later(ms, fn) {
    const t = setTimeout(() => { if (!this.closed) fn(); }, ms);
    this.timers.push(t);
    return t;
  }

  // Still taking frames: open, not silenced, not closing.
  get live() { return !this.closed && !this.silent && !this.endPending && !this.socket.destroyed; }

  get delaying() { return this.s.lateMs > 0 || this.s.jitterMs > 0 || this.s.holds.size > 0; }

  write(buf) {
    if (!this.live || this.socket.writableEnded) return false;
    if (this.delaying) {
      const now = Date.now();
      const due = Math.max(now + this.s.lateMs + Math.floor(this.rand() * (this.s.jitterMs + 1)),
        this.lastDue, this.holdUntil);
      this.lastDue = due;
      this.lateq.push({ due, buf });
      this.armLate();
      return true;
    }
    return this.put(buf);
  }

  // Holds every frame from now on for ms; they leave together afterwards.
  hold(ms) {
    this.holdUntil = Math.max(this.holdUntil, Date.now() + ms);
    this.log({ ev: 'misbehave', what: 'hold', ms });
  }

  armLate() {
    if (this.lateTimer || !this.lateq.length) return;
    const wait = Math.max(0, this.lateq[0].due - Date.now());
    this.lateTimer = setTimeout(() => {
      this.lateTimer = null;
      if (this.closed || this.socket.destroyed) { this.lateq = []; return; }
      const now = Date.now();
      const out = [];
      while (this.lateq.length && this.lateq[0].due <= now) out.push(this.lateq.shift().buf);
      if (out.length) this.put(Buffer.concat(out));
      if (this.lateq.length) this.armLate();
      else if (this.endPending && !this.pumping) { this.socket.end(); this.finish(this.endPending); }
    }, wait);
  }

  put(buf) {
    if (this.socket.destroyed || this.socket.writableEnded) return false;
    if (!this.s.splitMs) {
      this.socket.write(buf);
      return true;
    }
    this.outq.push(buf);
    if (!this.pumping) this.pump();
    return true;
  }

  // One piece of the pending bytes, then a pause. Pieces cut anywhere: inside
  // a header, between header and body, inside a body, or several frames with
  // the last one cut; now and then a single byte.
  pump() {
    if (this.closed || this.socket.destroyed) { this.outq = []; this.pumping = false; return; }
    if (!this.outq.length) {
      this.pumping = false;
      if (this.endPending && !this.lateq.length) {
        this.socket.end();
        this.finish(this.endPending);
      }
      return;
    }
    this.pumping = true;
    if (this.outq.length > 1) this.outq = [Buffer.concat(this.outq)];
    const pending = this.outq[0];
    const r = this.rand();
    let n;
    if (r < 0.15) n = 1;
    else if (r < 0.3) n = Math.min(pending.length, 4);
    else if (r < 0.45) n = Math.max(1, pending.length - 1 - Math.floor(this.rand() * 6));
    else n = 1 + Math.floor(this.rand() * Math.min(pending.length, 96));
    n = Math.min(n, pending.length);
    this.socket.write(pending.subarray(0, n));
    if (n === pending.length) this.outq = [];
    else this.outq[0] = pending.subarray(n);
    const pause = Math.floor(this.rand() * (this.s.splitMs + 1));
    setTimeout(() => this.pump(), pause);  // a closed connection's pump stops at its first line
  }

  send(typeName, body, record = true) {
    const buf = frameOf(typeName, body);
    if (!this.write(buf)) return false;
    if (record && this.battle) this.battle.record(this, buf);
    this.log({ ev: 'send', type: typeName, frame: this.battle && this.battle.phase === 'running' ? this.battle.frame : undefined });
    return true;
  }

  // Closes after what was written has gone out.
  end(why) {
    if (this.closed) return;
    this.log({ ev: 'end', why });
    if (this.pumping || this.lateq.length) {
      this.endPending = why;  // the rest of the pieces go first
      if (this.battle) this.battle.checkLive();
      return;
    }
    this.socket.end();
    this.finish(why);
  }

  // Aborts the connection with a TCP reset, as a crashed server or a
  // middlebox does: nothing more is sent. The reset follows a moment after
  // the last write; one right behind it reads as a clean close on loopback.
  reset(why) {
    if (this.closed) return;
    this.silent = true;
    this.log({ ev: 'reset', why });
    this.later(30, () => {
      this.socket.resetAndDestroy();
      this.finish(why);
    });
  }

  // Closes at once, sending nothing more.
  drop(why) {
    if (this.closed) return;
    this.log({ ev: 'drop', why });
    this.socket.destroy();
    this.finish(why);
  }

  finish(why) {
    if (this.closed) return;
    this.closed = true;
    for (const t of this.timers) clearTimeout(t);
    if (this.lateTimer) clearTimeout(this.lateTimer);
    this.lateq = [];
    this.server.sessions.delete(this);
    if (this.battle) this.battle.leave(this);
    this.log({ ev: 'closed', why });
  }

  silence() {
    this.silent = true;
    if (this.battle) this.battle.checkLive();
  }

  // Misbehaviour scheduled for a phase or a frame.
  at(p) {
    const s = this.s;
    if (s.closeAt === p) { this.log({ ev: 'misbehave', what: 'close', at: p }); this.end('close-at'); return true; }
    if (s.resetAt === p) { this.log({ ev: 'misbehave', what: 'reset', at: p }); this.reset('reset-at'); return true; }
    if (s.kickAt === p) {
      this.log({ ev: 'misbehave', what: 'kick', at: p });
      this.send('PB_WS_SC_Kickout', {}, false);
      this.end('kick');
      return true;
    }
    if (s.brokenAt === p) {
      this.log({ ev: 'misbehave', what: 'broken-length', at: p, length: s.brokenLength });
      const head = Buffer.alloc(4);
      head.writeUInt16LE(s.brokenLength & 0xffff, 0);
      head.writeUInt16LE(idOfType.get('PB_WS_MoveCmdExs'), 2);
      this.write(Buffer.concat([head, Buffer.alloc(8)]));
      this.silence();
      return true;
    }
    if (s.silentAt === p) {
      this.log({ ev: 'misbehave', what: 'silent', at: p });
      if (this.phase === 'greeting') this.phase = 'mute';  // no greeting: what comes is read and ignored
      this.silence();
      return true;
    }
    return false;
  }

  // -- input

  onData(d) {
    if (this.closed) return;
    this.inbuf = this.inbuf.length ? Buffer.concat([this.inbuf, d]) : d;
    if (this.phase === 'mute') { this.inbuf = Buffer.alloc(0); return; }
    if (this.phase === 'handshake') {
      if (this.inbuf.length < REPLY_SIZE) return;
      const reply = this.inbuf.subarray(0, REPLY_SIZE);
      this.inbuf = this.inbuf.subarray(REPLY_SIZE);
      const tagOk = reply.subarray(0, 2).equals(Buffer.from(this.s.tag, 'ascii'));
      const dOk = derive(reply.subarray(2, 10), this.key).equals(reply.subarray(10, 18));
      if (!tagOk || !dOk) { this.drop(tagOk ? 'handshake: wrong derivation' : 'handshake: wrong tag'); return; }
      this.phase = 'login';
      this.log({ ev: 'handshake' });
      if (this.at('handshake')) return;
      if (this.s.pingMs > 0) {
        this.timers.push(setInterval(() => this.send('PB_Ping', { user_data: 'battle' }, false), this.s.pingMs));
      }
    }
    while (!this.closed && this.inbuf.length >= 4) {
      const len = this.inbuf.readUInt16LE(0);
      if (len < MIN_FRAME || len > MAX_FRAME) { this.drop(`client frame length ${len}`); return; }
      if (this.inbuf.length < len) return;
      const id = this.inbuf.readUInt16LE(2);
      const body = this.inbuf.subarray(4, len);
      this.inbuf = this.inbuf.subarray(len);
      let decoded = null;
      try {
        decoded = decodeBody(id, body);
      } catch (e) {
        this.log({ ev: 'bad', id, why: String(e.message || e) });
        continue;
      }
      if (!decoded) { this.log({ ev: 'unknown', id }); continue; }
      this.log({ ev: 'recv', id, type: decoded.type.name, msg: decoded.msg });
      try {
        this.onMessage(decoded.type.name, decoded.msg);
      } catch (e) {
        this.log({ ev: 'error', type: decoded.type.name, why: String(e.stack || e) });
      }
    }
  }

  onMessage(name, m) {
    if (this.phase === 'kicked') return;  // what a displaced device still sends steers nothing
    const hook = this.s.scenario.onMessage;
    if (this.battle && typeof hook === 'function' && hook(name, m, this.battle.api) === false) return;
    switch (name) {
      case 'PB_Ping': this.send('PB_Pong', { user_data: 'battle' }, false); break;
      case 'PB_Pong': break;
      case 'PB_WS_CS_Login': this.onLogin(m); break;
      case 'PB_WS_CS_GameplayPing':
        this.send('PB_WS_SC_GameplayPong', { server_frame: this.battle ? this.battle.frame : this.s.remoteFrame }, false);
        break;
      default:
        if (this.battle) this.battle.onMessage(this, name, m);
        break;
    }
  }

  onLogin(m) {
    if (this.phase !== 'login') { this.log({ ev: 'ignored', what: 'second login' }); return; }
    const s = this.s;
    this.userId = m.user_id;
    if (!m.user_id) {
      this.phase = 'refused';
      this.send('PB_WS_SC_LoginFailed', { failed_desc: 'no user id' }, false);
      return;
    }
    if (s.version !== null && m.version !== s.version) {
      this.phase = 'refused';
      this.send('PB_WS_SC_LoginFailed', { failed_desc: `version ${m.version} is not ${s.version}` }, false);
      return;
    }
    if (s.login === 'fail') {
      this.phase = 'refused';
      this.send('PB_WS_SC_LoginFailed', { failed_desc: 'refused by request' }, false);
      return;
    }
    if (s.login === 'kick') {
      this.send('PB_WS_SC_Kickout', {}, false);
      this.end('kick at login');
      return;
    }
    this.phase = 'in-battle';
    const target = battleFor(s, this.server, m.user_id);
    // One account, one seat: its other connections hear it logged in elsewhere
    // and are closed (the seat in the same battle is handed over by join).
    for (const c of [...this.server.sessions]) {
      if (c === this || c.closed || c.phase !== 'in-battle' || c.userId !== m.user_id || c.battle === target) continue;
      c.kickOut();
    }
    target.join(this);
  }

  // The same account logged in on another connection.
  kickOut() {
    this.log({ ev: 'kickout', why: 'logged in elsewhere' });
    this.phase = 'kicked';
    this.send('PB_WS_SC_Kickout', {}, false);
    this.end('logged in elsewhere');
  }
}

// The battle a login goes to: its arranged one, or one of its own.
function battleFor(s, server, userId) {
  const away = awayBattles.get(userId);
  if (away && !away.finished) return away;
  const arr = arrangements.get(arrangedUser.get(userId));
  if (!arr || arr.done) {
    arrangedUser.delete(userId);
    return new Battle(s, server, null);
  }
  if (!arr.battle) arr.battle = new Battle(s, server, arr);
  return arr.battle;
}

// --------------------------------------------------------- one battle

const ANYTIME = new Set(['PB_WS_PlayerLeave', 'PB_WS_ChatMsg', 'PB_WS_PlayerVoiceChat', 'PB_WS_PlayerLike']);

class Battle {
  constructor(s, server, arrangement) {
    this.n = ++battleCount;
    this.s = s;
    this.server = server;
    this.arrangement = arrangement;
    // The lobby's match names its map and mode; the start options fill what it leaves out.
    if (arrangement && (arrangement.mapId !== undefined || arrangement.mode !== undefined)) {
      this.s = s = Object.assign({}, s, arrangement.mapId !== undefined ? { mapId: arrangement.mapId } : {},
        arrangement.mode !== undefined ? { mode: arrangement.mode } : {});
    }
    this.mid = `sandbox-${process.pid}-${this.n}`;
    this.players = arrangement ? arrangedPlayers(s, arrangement) : playersOf(s);
    const firstPerson = this.players.find((p) => p.type === 'IS_PLAYER');
    this.selfId = arrangement ? (firstPerson ? firstPerson.id : 0) : s.selfId;
    this.conns = new Map();   // player id -> its connection
    this.recorder = null;     // the recorded player's first connection (its log carries the battle's)
    this.recordPid = null;    // the player whose side the replay shows: the first to join
    this.phase = 'prepare';
    this.frame = s.remoteFrame;
    this.timer = null;
    this.timers = [];
    this.matchTimer = null;
    this.over = null;         // frame of the game-over message once sent
    this.stopFrame = null;    // no batches after this frame
    this.pendingFire = [];
    this.pendingMoves = new Map(); // pid -> move state
    this.torpedoBy = new Map();    // torpedo id -> the player who launched it
    this.botCmds = new Map();      // pid -> command fields
    this.replay = [];
    this.finished = false;
    this.events = new Map();
    for (const e of s.scenario.events || []) {
      const f = Number(e.frame);
      if (!Number.isInteger(f)) continue;
      if (!this.events.has(f)) this.events.set(f, []);
      this.events.get(f).push(e);
    }
    this.api = this.makeApi();
  }

  // -- plumbing

  log(obj) {
    if (this.recorder) this.recorder.log(Object.assign({ battle: this.mid }, obj));
  }

  later(ms, fn) {
    const t = setTimeout(() => { if (!this.finished) fn(); }, ms);
    this.timers.push(t);
    return t;
  }

  // The replay is the recorded player's battle from its first login to the
  // game over: its first connection's frames, then, once a login again has
  // started, that connection's running traffic (not the battle's description
  // again), and what the battle sent while that player had no started
  // connection (see broadcast).
  record(conn, buf) {
    if (this.over !== null || !conn.player || conn.player.id !== this.recordPid) return;
    if (this.conns.get(this.recordPid) !== conn) return;
    if (conn === this.recorder || conn.started) this.replay.push(buf);
  }

  // Kills, deaths and assists so far, as a kill event tells them: the victim
  // dies, a deadly shot is a kill, any other contribution an assist.
  count(event) {
    const victim = this.players[Number(event.dst_pid) || 0];
    if (victim) victim.deadCnt = (victim.deadCnt || 0) + 1;
    // A sunk ship's effects end with it; its rebirth brings its own.
    if (victim) victim.effects = null;
    for (const info of event.infos || []) {
      const by = this.players[Number(info.src_pid) || 0];
      if (Number(info.src_pid) === -1 || !by) continue;
      if ((Number(info.type_mask) || 0) & 2) by.killCnt = (by.killCnt || 0) + 1;
      else by.assistCnt = (by.assistCnt || 0) + 1;
    }
  }

  // Damage dealt, as the hits the server sent tell it: each hit on a ship of
  // the other side counts for the firing ship (a shell, bomb or torpedo of its).
  noteDamage(firer, hits) {
    const by = this.players[Number(firer) || 0];
    if (!by || (Number(firer) || 0) !== by.id) return;
    for (const h of hits || []) {
      const victim = this.players[Number(h.hitted_player_id) || 0];
      if (!victim || victim.id !== (Number(h.hitted_player_id) || 0) || victim.team === by.team) continue;
      by.damage = (by.damage || 0) + Math.max(0, Number(h.hitted_point) || 0);
    }
  }

  // Hit points lost and gained as the server's events tell them: hits, the
  // repair, kill rewards, a payload's effect, a death; a sunk ship takes none.
  hurt(p, h) {
    if (!p || p.sunk) return;
    p.dropHp = Math.max(0, Math.min(maxHp(p), Number(p.dropHp || 0) + h));
  }

  hitPoints(typeName, body) {
    const ship = (id) => this.players[Number(id) || 0];
    const hits = (list) => { for (const h of list || []) this.hurt(ship(h.hitted_player_id), Number(h.hitted_point || 0)); };
    switch (typeName) {
      case 'PB_WS_SC_Explosion': hits(body.hitted_players); break;
      case 'PB_WS_SC_TorpedoState':
        if (enumValue('TORPEDO_STATE', body.state || 0) === 0) hits(body.hitted_players);
        break;
      case 'PB_WS_SC_OutOfBounds':
        if (enumValue('OUT_OF_BOUNDS_STATE', body.state || 0) === 2) this.hurt(ship(body.player_id), 99999999);
        break;
      case 'PB_WS_SC_ExpEvents':
        for (const e of body.events || []) { const p = ship(e.pid); if (p) p.exp = Math.min(Number(e.exp || 0), 500); }
        break;
      case 'PB_WS_SC_PlayerEffect': {
        // A payload's heal or damage comes once, with a new effect of its kind.
        const p = ship(body.player_id);
        if (!p || effectType(body.type) !== EFFECT_PAYLOAD) break;
        const at = Number(body.frame ?? this.frame);
        const running = p.effects && p.effects.get(EFFECT_PAYLOAD);
        if (running && Number(running.rec.left_frames || 0) - (at - running.at) > 0) break;
        const amount = Math.trunc(Number(body.param2 || 0));
        this.hurt(p, amount >= 1 ? -amount : Math.abs(amount));
        break;
      }
      case 'PB_WS_SC_BattleEvent': {
        const victim = ship(body.dst_pid);
        for (const info of body.infos || []) {
          const by = Number(info.src_pid) === -1 ? null : ship(info.src_pid);
          if (by && Number(info.reward || 0) !== 0) this.hurt(by, -Number(info.reward));
        }
        // Sunk: it waits its reborn time from the event's frame.
        if (victim) victim.sunk = { at: Number(body.frame ?? this.frame), secs: Number(body.reborn_secs || 0) };
        break;
      }
      default: break;
    }
  }

  // The repair of a frame, before its events.
  repairAll(f) {
    if (f % REPAIR_EVERY !== 0) return;
    for (const p of this.players) if (!p.sunk) this.hurt(p, -repairAmount(p));
  }

  // What a ship's dynamic record says of its life at a frame: the hit points
  // lost (all of them while sunk), the frames until its rebirth, the experience.
  lifeAt(p, frame) {
    if (p.sunk) {
      return { drop_hp: maxHp(p), exp: p.exp || 0, reborn_frames: Math.max(0, p.sunk.at + p.sunk.secs * 10 - frame) };
    }
    return { drop_hp: Math.max(0, Math.min(maxHp(p), Number(p.dropHp || 0))), exp: p.exp || 0, reborn_frames: 0 };
  }

  // A ship brought back comes up from where it sank: on the surface, no dive running,
  reborn(info) {
    const p = this.players[Number(info.player_id) || 0];
    // ... where its record puts it, until it reports itself again,
    if (p && info.dynamic_info && info.dynamic_info.ms) { p.bornMs = Object.assign({}, info.dynamic_info.ms); p.lastMs = null; }
    // ... with the hit points and experience its record gives, alive unless they are all lost.
    if (p) {
      const d = info.dynamic_info || {};
      p.exp = Math.min(Number(d.exp || 0), 500);
      p.dropHp = Number(d.drop_hp || 0);
      p.sunk = maxHp(p) - p.dropHp <= 0 ? { at: Number(info.frame ?? this.frame), secs: Math.trunc(Number(d.reborn_frames || 0) / 10) } : null;
      if (!p.sunk) p.dropHp = Math.min(p.dropHp, maxHp(p));
    }
    // ... with every gun loaded.
    if (p) { p.diveDepth = 0; p.diveUntil = 0; p.reloadUntil = null; }
    // ... and with the effects its record lists, in place of those it had.
    if (p) {
      p.effects = null;
      const at = Number((info.dynamic_info && info.dynamic_info.frame) ?? info.frame ?? this.frame);
      for (const e of (info.dynamic_info && info.dynamic_info.effect_players) || []) this.noteEffect(e, at);
    }
  }

  // An effect a ship runs from the frame it is stamped with; one of a type it
  // already runs takes that one's place.
  noteEffect(rec, at) {
    const p = this.players[Number(rec.player_id) || 0];
    if (!p || Number(rec.player_id || 0) !== p.id) return;
    if (!p.effects) p.effects = new Map();
    p.effects.set(effectType(rec.type), { rec, at: Number(at) });
  }

  recordsLive() {
    const c = this.conns.get(this.recordPid);
    return !!c && !c.closed && (c === this.recorder || c.started);
  }

  // The running battle's traffic reaches a connection once it asked to start
  // (a late joiner's relayed frames begin at its dynamic game information);
  // leave notices, chat, voice and likes pass at any time.
  broadcast(typeName, body) {
    const anytime = ANYTIME.has(typeName);
    if (typeName === 'PB_WS_SC_BattleEvent') this.count(body);
    this.hitPoints(typeName, body);
    if (typeName === 'PB_WS_SC_PlayerInfo' && body.status === 'ACTIVE_PLAYER_STATUS') this.reborn(body);
    if (typeName === 'PB_WS_SC_PlayerEffect') this.noteEffect(body, body.frame ?? this.frame);
    if (typeName === 'PB_WS_SC_Explosion') this.noteDamage(body.fire_player_id, body.hitted_players);
    if (typeName === 'PB_WS_SC_Torpedos') for (const t of body.torpedos || []) this.torpedoBy.set(Number(t.id), Number(t.fire_player_id) || 0);
    if (typeName === 'PB_WS_SC_TorpedoState' && this.torpedoBy.has(Number(body.id))) {
      this.noteDamage(this.torpedoBy.get(Number(body.id)), body.hitted_players);
    }
    if (this.phase === 'running' && this.recordPid !== null && this.over === null && !this.recordsLive()) {
      this.replay.push(frameOf(typeName, body));
    }
    for (const c of this.conns.values()) if (anytime || c.started || this.phase !== 'running') c.send(typeName, body);
  }

  get people() { return this.players.filter((p) => p.type === 'IS_PLAYER' && (p.userId !== undefined || !this.arrangement)); }
  anyLive() { return [...this.conns.values()].some((c) => c.live); }
  // Running on with nobody connected (the people may log in again), or with someone live.
  going() { return this.away || this.anyLive(); }
  checkLive() { if (!this.anyLive()) this.stopTimer(); }
  stopTimer() {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
  }

  // -- the course of the battle

  join(conn) {
    const p = this.arrangement ? this.players.find((x) => x.userId === conn.userId) : this.players[this.selfId];
    const before = this.conns.get(p.id);
    if (before && before !== conn) { before.battle = null; before.kickOut(); }
    conn.battle = this;
    conn.player = p;
    // A lobby player picks from the ships he owns (each with the default ship's battle values);
    // until he picks he sails the lobby's current ship (the fleet's first), not the default ship.
    // A scenario's own ship (`ownShip`) stays: its script is written for that ship's weapons.
    const fleet = fleetHook && conn.userId && !p.ownShip ? fleetHook(conn.userId) : null;
    if (!p.ships && Array.isArray(fleet) && fleet.length) {
      p.ships = fleet.map((x) => ownedShip(p.ship, x));
      p.ship = Object.assign({}, p.ships[0]);
    }
    const profile = profileHook && conn.userId ? profileHook(conn.userId) : null;
    if (profile) Object.assign(p, { trophy: profile.trophy, level: profile.level });
    // ... and the legion the account serves in, as the game-over stage names the MVP's.
    if (profile && typeof profile.legion === 'string' && profile.legion) p.legion = profile.legion;
    // A player's first spawn in a battle plays the start countdown; a login
    // again into the same battle (a rejoin) is not its first time.
    p.firstTime = p.firstTime === undefined;
    conn.lastClientWord = packCmd({ pid: p.id });
    p.account = conn.userId;
    if (this.away) this.comeBack();
    // Back after its connection ended: the others hear that the player is
    // back (the robot no longer steers for it) before its records go out.
    if (p.left && !this.conns.has(p.id)) {
      p.left = false;
      this.broadcast('PB_WS_SC_PlayerInfo', { frame: this.frame, player_id: p.id, status: 'RECONNECT_PLAYER_STATUS' });
    }
    this.conns.set(p.id, conn);
    if (this.recordPid === null) { this.recordPid = p.id; this.recorder = conn; }
    conn.send('PB_WS_SC_LoginSucceed', { server_id: 1 });
    if (conn.at('login')) return;
    const prepareRecords = () => {
      for (const x of this.players) {
        conn.send('PB_WS_SC_PlayerInfo', {
          frame: 0, player_id: x.id, status: 'PREPARE_PLAYER_STATUS',
          prepare_info: prepareInfo(p.id, x), static_info: staticInfo(p.id, x),
        });
      }
    };
    if (this.phase !== 'prepare') {
      // Late: the battle's description in its running state (no ship pick),
      // which the client starts the match from, then the match records.
      conn.send('PB_WS_SC_PrepareGameInfo', Object.assign(this.gameInfo(true), { room_state: 'ROOM_STATE_BATTLE' }));
      prepareRecords();
      this.matchRecords(conn);
      conn.at('match');
      return;
    }
    // One who comes back into the pick of an arranged battle finds its
    // countdown where the others' stands, and the match keeps its time. The
    // countdown is in the game's 0.1 s frames (a client shows prepare_frames
    // / 10 seconds), whatever pace frame-ms gives the relay.
    const back = this.arrangement && !p.firstTime && this.pickStart !== undefined;
    const info = this.gameInfo(true);
    if (back) {
      info.prepare_frames = Math.max(0, this.s.prepareFrames - Math.floor((Date.now() - this.pickStart) / PICK_FRAME_MS));
    }
    if (this.pickStart === undefined) this.pickStart = Date.now();
    conn.send('PB_WS_SC_PrepareGameInfo', info);
    this.scheduleRobotPicks();
    prepareRecords();
    if (back && this.allCame) return;
    // The match at the latest prepare-ms after the last of its people logged
    // in; people who do not come within join-ms are not waited for.
    if (!this.arrangement || this.people.every((x) => this.conns.has(x.id))) {
      this.allCame = true;
      if (this.matchTimer) clearTimeout(this.matchTimer);
      this.matchTimer = this.later(this.s.prepareMs, () => this.match());
    } else if (!this.matchTimer) {
      this.matchTimer = this.later(this.s.joinMs, () => this.match());
    }
  }

  onMessage(conn, name, m) {
    const p = conn.player;
    switch (name) {
      case 'PB_WS_PlayerShipSelect': this.onPick(p, m); break;
      case 'PB_WS_PlayerVoiceChat':
        p.voice = { player_id: p.id, hear: !!m.hear, speak: !!m.speak };
        this.broadcast('PB_WS_PlayerVoiceChat', Object.assign({}, m, { player_id: p.id }));
        break;
      case 'PB_WS_PlayerLike': this.broadcast('PB_WS_PlayerLike', Object.assign({}, m, { player_id: p.id })); break;
      case 'PB_WS_ChatMsg': this.broadcast('PB_WS_ChatMsg', Object.assign({}, m, { player_id: p.id })); break;
      case 'PB_WS_CS_StartGame': this.onStart(conn); break;
      // The server knows the sender: relayed commands carry the sender's id
      // whatever the client put there.
      case 'PB_WS_FireCmd':
        if (this.phase === 'running') {
          this.pendingFire.push(Object.assign({}, m, { pid: p.id }));
          // Until when the gun reloads: a ship brought in again mid-battle gets it back.
          if (!p.reloadUntil) p.reloadUntil = new Map();
          p.reloadUntil.set(m.gun_id || 0, this.frame + reloadFrames(p.ship, m.type));
          if (m.type === 'GUN_PLANE') this.launchPlane(p, m);
        }
        break;
      case 'PB_WS_MoveState':
        if (this.phase === 'running') {
          this.pendingMoves.set(p.id, Object.assign({}, m, { pid: p.id }));
          p.lastMs = Object.assign({}, m);
        }
        break;
      case 'PB_WS_MoveCmdEx':
        if (this.phase === 'running') {
          conn.clientCmds.push(((m.cmd >>> 0) & ~15 | p.id) >>> 0);
          if (conn.clientCmds.length > 5) conn.clientCmds.splice(0, conn.clientCmds.length - 5);
        }
        break;
      case 'PB_WS_AbilityCmd':
        if (this.phase === 'running' && m.type === 'ABILITY_DIVING') this.onDive(p, Number(m.param || 0));
        break;
      default: break; // client notices: logged only
    }
  }

  // A carrier's plane order is answered with a plane that flies from where the
  // carrier last reported itself PLANE_RANGE units along the order's angle,
  // bombs halfway and returns: the plane in the frame after the relayed order,
  // its bomb PLANE_FRAMES / 2 frames later and its end when the flight is over.
  launchPlane(p, m) {
    const at = p.lastMs || p.ms;
    const x = Number(at.x || 0);
    const y = Number(at.y || 0);
    const ang = Number(m.ang || 0);
    const id = (this.nextPlaneId = (this.nextPlaneId || 1000) + 1);
    const gun = m.gun_id || 0;
    const born = this.frame + 1;
    const plan = (f, e) => {
      if (!this.events.has(f)) this.events.set(f, []);
      this.events.get(f).push(e);
    };
    plan(born, { send: 'PB_WS_SC_Planes', body: { planes: [{
      id, fire_player_id: p.id, state: 'PLANE_NORMAL', start_x: x, start_y: y,
      end_x: x + PLANE_RANGE * Math.cos(ang), end_y: y + PLANE_RANGE * Math.sin(ang), back_x: x, back_y: y,
      offset_x: 0, offset_y: 2, cur_fly_frames: 0, total_fly_frames: PLANE_FRAMES, gun_id: gun,
    }] } });
    plan(born + PLANE_FRAMES / 2, { send: 'PB_WS_SC_PlaneState', body: { id, state: 'PLANE_BOMB', byID: 0, gun_id: gun, param: 0 } });
    plan(born + PLANE_FRAMES, { send: 'PB_WS_SC_PlaneState', body: { id, state: 'PLANE_DISMISS', byID: 0, gun_id: gun, param: 0 } });
  }

  // A submarine's dive order is answered with a diving effect for everyone:
  // from the surface down to the full depth (param 1) or back up (param 0)
  // over DIVE_FRAMES frames. An order that would not change anything, or that
  // comes while a dive runs, is dropped.
  onDive(p, down) {
    const target = down === 1 ? DIVE_DEPTH : 0;
    if ((p.diveUntil || 0) > this.frame || (p.diveDepth || 0) === target) {
      this.log({ ev: 'ignored', what: 'dive order', pid: p.id, param: down });
      return;
    }
    const from = p.diveDepth || 0;
    p.diveDepth = target;
    p.diveUntil = this.frame + DIVE_FRAMES;
    this.broadcast('PB_WS_SC_PlayerEffect', this.stamped('PB_WS_SC_PlayerEffect', {
      player_id: p.id, src_player_id: p.id, type: 'EFFECT_DIVING', param1: from,
      param2: (target - from) / DIVE_FRAMES, left_frames: DIVE_FRAMES, total_frames: DIVE_FRAMES,
      events: 'EFFECT_EVENT_BORN',
    }, this.frame));
  }

  onPick(p, m) {
    if (this.phase !== 'prepare') return;
    const pick = { player_id: p.id, state: m.state || 'SHIP_SELECT_STATE_NONE' };
    if (m.ship_data) {
      pick.ship_data = pickedShip(p, m.ship_data.ship_id || 0, m.ship_data.deck_idx || 0);
      // An owned ship sails with its own record; any other keeps what it had.
      const owned = p.ships && !p.ownShip ? p.ships.find((x) => x.ship_id === pick.ship_data.ship_id) : null;
      p.ship = owned ? Object.assign({}, owned, pick.ship_data) : shipOf(p.ship, pick.ship_data);
    }
    p.select = pick;
    this.broadcast('PB_WS_PlayerShipSelect', pick);
    const confirmed = (x) => x.select && x.select.state === 'SHIP_SELECT_STATE_CONFIRM';
    if (this.people.every((x) => this.conns.has(x.id) && confirmed(x))) this.match();
  }

  // With robot-picks, the robots pick during the preparation as people do,
  // one after another: robot k picks its ship and says a line at (k+1) steps
  // and confirms half a step later, each echoed to everyone.
  scheduleRobotPicks() {
    const step = this.s.robotPicks;
    if (!step || this.robotPicksScheduled) return;
    this.robotPicksScheduled = true;
    this.players.filter((p) => p.type === 'IS_ROBOT').forEach((p, k) => {
      const pick = (state) => {
        if (this.phase !== 'prepare') return;
        p.select = { player_id: p.id, state, ship_data: pickedShip(p, p.ship.ship_id) };
        this.broadcast('PB_WS_PlayerShipSelect', p.select);
      };
      this.later(step * (k + 1), () => {
        pick('SHIP_SELECT_STATE_NONE');
        if (this.phase === 'prepare') this.broadcast('PB_WS_ChatMsg', { player_id: p.id, msg: `${p.nickname} ready` });
      });
      this.later(step * (k + 1.5), () => pick('SHIP_SELECT_STATE_CONFIRM'));
    });
  }

  gameInfo(prepare) {
    const s = this.s;
    const g = {
      mid: this.mid, type: 'GT_BATTLE', mode: s.mode, level: 1, map_id: s.mapId,
      total_frames: s.totalFrames, sight_dis: 60, match_point: s.matchPoint, region: 'local', sonar_dis: 20,
    };
    if (prepare) Object.assign(g, { prepare_frames: s.prepareFrames, room_state: 'ROOM_STATE_PREPARE' });
    return g;
  }

  match() {
    if (this.phase !== 'prepare') return;
    this.phase = 'matched';
    for (const c of [...this.conns.values()]) {
      this.matchRecords(c);
      c.at('match');
    }
  }

  matchRecords(conn) {
    const s = this.s;
    const me = conn.player.id;
    // Static records of the final picks while the client still files them
    // as pre-game data; after the match message they would be player statuses.
    for (const p of this.players) {
      conn.send('PB_WS_SC_PlayerInfo', { frame: 0, player_id: p.id, status: 'PREPARE_PLAYER_STATUS', static_info: staticInfo(me, p) });
    }
    conn.send('PB_WS_SC_StaticGameInfo', this.gameInfo(false));
    for (const p of this.players) {
      conn.send('PB_WS_SC_PlayerInfo', {
        frame: s.remoteFrame, player_id: p.id, status: 'LOGIN_PLAYER_STATUS',
        prepare_info: prepareInfo(me, p), static_info: staticInfo(me, p),
      });
    }
    this.activeRecords(conn);
  }

  // Each ship as it stands at the current frame, for one connection.
  activeRecords(conn) {
    const s = this.s;
    for (const p of this.players) {
      conn.send('PB_WS_SC_PlayerInfo', {
        frame: s.remoteFrame, player_id: p.id, status: 'ACTIVE_PLAYER_STATUS',
        // A person's ship where it last reported itself since it was born; a
        // robot's is not followed here (the clients steer it from its spawn).
        // A player whose connection ended sails on server-steered: shown so to one who comes in later.
        dynamic_info: { frame: this.frame, section: p.section, ms: Object.assign({ pid: p.id }, p.lastMs || p.bornMs || p.ms),
          managed: !!p.left,
          kill_cnt: p.killCnt || 0, dead_cnt: p.deadCnt || 0, assist_cnt: p.assistCnt || 0,
          // A login again finds each ship as hurt as the others see it, a sunk one
          // waiting for its rebirth.
          ...this.lifeAt(p, this.frame),
          reloads: reloadsOf(p, this.frame),
          // A login again finds each ship burning, diving, ... as the others see it.
          effect_players: effectsOf(p, this.frame),
          diving_depth: Math.round(depthAt(p, this.frame)),
          // Every ship enters with its oxygen full (capacity in seconds, 10 frames each).
          oxygen_frames: Math.round(Number(p.ship.oxygen || 0) * 10) },
      });
    }
  }

  // The relay runs once every connected player asked to start, or start-ms
  // after the first one did; a later start joins the running relay.
  onStart(conn) {
    if ((this.phase !== 'matched' && this.phase !== 'running') || conn.started) {
      this.log({ ev: 'ignored', what: 'start request', phase: this.phase });
      return;
    }
    const s = this.s;
    conn.started = true;
    const running = this.phase === 'running';
    // Whatever happened while a login again loaded its battle never reached it:
    // each ship comes again as it stands now, before the relay takes it up here.
    if (running) this.activeRecords(conn);
    // A login again's own start is not the recorded battle's: its replay already started.
    conn.send('PB_WS_SC_DynamicGameInfo', { local_frame: running ? this.frame : s.localFrame,
      remote_frame: running ? this.frame : s.remoteFrame, team1_score: 0, team2_score: 0 }, conn === this.recorder);
    if (conn.at('start')) return;
    if (running) {
      // A login again (or a late start) finds the objectives as they stand:
      // the scenario's points and payload counted to the current frame,
      // stamped with it, for this connection alone (the replay has them already).
      const hook = s.scenario.objectives;
      if (typeof hook === 'function' && this.over === null) {
        for (const [type, body] of hook(this.frame - s.remoteFrame, this.api) || []) {
          conn.send(type, Object.assign({}, body, { frame: this.frame }), false);
        }
      }
      return;
    }
    if ([...this.conns.values()].every((c) => c.started || !c.live)) this.run();
    else if (!this.startTimer) this.startTimer = this.later(s.startMs, () => this.run());
  }

  run() {
    if (this.phase !== 'matched' || !this.anyLive()) return;
    this.phase = 'running';
    this.frame = this.s.remoteFrame;
    this.timer = setInterval(() => this.tick(), this.s.frameMs);
  }

  // -- the frame loop

  tick() {
    if (this.finished || this.phase !== 'running') return;
    const f = this.frame;
    for (const c of [...this.conns.values()]) {
      if (this.s.holds.has(f)) c.hold(this.s.holds.get(f));
      c.at(f);
    }
    if (!this.going()) { this.stopTimer(); return; }
    this.inTick = true;
    try {
      this.repairAll(f);
      for (const e of this.events.get(f) || []) this.runEvent(e, f);
      const hook = this.s.scenario.onFrame;
      if (!this.finished && this.going() && typeof hook === 'function') hook(f, this.api);
    } catch (e) {
      this.log({ ev: 'error', what: 'scenario', frame: f, why: String(e.stack || e) });
    } finally {
      this.inTick = false;
    }
    if (this.finished || !this.going()) return;

    for (const fc of this.pendingFire) this.broadcast('PB_WS_FireCmd', fc);
    this.pendingFire = [];
    if (this.pendingMoves.size) {
      this.broadcast('PB_WS_MoveStates', { movestates: [...this.pendingMoves.values()] });
      this.pendingMoves.clear();
    }
    const words = [];
    for (const p of this.players) {
      const c = this.conns.get(p.id);
      if (c) {
        if (c.clientCmds.length) c.lastClientWord = c.clientCmds.shift();
        words.push(c.lastClientWord);
      } else if (!p.left) {
        const cmd = this.botCmds.get(p.id) || {};
        // A raw word goes out as it is, for checking how a client unpacks odd bits.
        words.push(cmd.word !== undefined ? Number(cmd.word) >>> 0
          : packCmd(Object.assign({ section: p.section }, cmd, { pid: p.id })));
      }
    }
    this.broadcast('PB_WS_MoveCmdExs', { movecmds: words });

    if (this.pendingOver) { const body = this.pendingOver; this.pendingOver = null; this.gameOver(body); }
    if (this.over === null && f >= this.s.overFrame) this.gameOver({});
    if (this.stopFrame !== null && f >= this.stopFrame) {
      this.stopTimer();
      this.log({ ev: 'relay stopped', frame: f });
      if (this.away) this.close();
    }
    this.frame = f + 1;
  }

  gameOver(body) {
    if (this.over !== null) return;
    // Asked for by the script inside a frame: after that frame's batch.
    if (this.inTick) { this.pendingOver = body; return; }
    // Unless the script names them: each player's counts and damage so far,
    // its damage also as its share of its side's.
    const sideDamage = (team) => this.players.filter((x) => x.team === team).reduce((n, x) => n + (x.damage || 0), 0);
    const scores = this.players.map((p) => ({
      player_id: p.id, kill_cnt: p.killCnt || 0, dead_cnt: p.deadCnt || 0, assist_cnt: p.assistCnt || 0,
      mvp_score: p.id === this.selfId ? 10 : 5,
      damage_point: p.damage || 0, damage_percent: p.damage ? p.damage / sideDamage(p.team) : 0, capture_point: 0, capture_percent: 0,
      contain_point: 0, contain_percent: 0, exp_point: 100, exp_percent: 0.5,
    }));
    const msg = Object.assign({ frame: this.frame, team1_score: 1, team2_score: 0, player_scores: scores, winner_mvp: this.selfId }, body);
    this.nameMvps(msg);
    this.broadcast('PB_WS_SC_GameOver', msg);
    // The replay ends with the game over: a replay reads its last frame there.
    this.over = msg.frame;
    this.stopFrame = Math.max(this.frame, msg.frame) + this.s.runOn;
    // The replay list tells each recording's own mode, map and winner.
    const t1 = Number(msg.team1_score) || 0;
    const t2 = Number(msg.team2_score) || 0;
    replayInfos.set(this.mid, { gameMode: this.modeNumber(), mapId: Number(this.s.mapId) || 0,
      winner: t1 > t2 ? 1 : t2 > t1 ? 2 : 0 });
    this.saveReplay();
    this.report(msg);
    // Ended while nobody was connected: recorded, and not to be joined again.
    if (this.away) this.close();
  }

  // Each MVP is a player of this battle on its side: a script written for
  // four ships may name one a smaller battle has not got, or one who plays
  // on the other side here. Such a name goes to the side's best score line;
  // a side without players (or a draw's name for nobody) names none.
  nameMvps(msg) {
    if (this.s.scenario.mvpsAsWritten) return;
    const t1 = Number(msg.team1_score) || 0;
    const t2 = Number(msg.team2_score) || 0;
    const winner = t1 > t2 ? 'TEAM_1' : t2 > t1 ? 'TEAM_2' : null;
    const byId = (id) => this.players.find((p) => p.id === Number(id));
    const scoreOf = (id) => Number(((msg.player_scores || []).find((x) => Number(x.player_id || 0) === id) || {}).mvp_score) || 0;
    for (const [field, side] of [['winner_mvp', winner], ['loser_mvp', winner && (winner === 'TEAM_1' ? 'TEAM_2' : 'TEAM_1')]]) {
      const named = msg[field] === undefined || msg[field] === null ? null : byId(msg[field]);
      if (named && (!side || named.team === side)) continue;
      if (msg[field] === undefined || msg[field] === null) continue;
      const best = side ? this.players.filter((p) => p.team === side)
        .reduce((a, p) => (a && scoreOf(a.id) >= scoreOf(p.id) ? a : p), null) : null;
      if (best) msg[field] = best.id; else delete msg[field];
    }
  }

  modeNumber() {
    return typeof this.s.mode === 'number' ? this.s.mode : (root.lookupEnum('all_msg.GAME_MODE').values[this.s.mode] || 0);
  }

  // The outcome for the lobby: who played, on which side, who won.
  report(msg) {
    if (this.arrangement) this.arrangement.done = true;
    if (!resultHook) return;
    const t1 = Number(msg.team1_score) || 0;
    const t2 = Number(msg.team2_score) || 0;
    const winner = t1 > t2 ? 1 : t2 > t1 ? 2 : 0;
    const scoreOf = (id) => (msg.player_scores || []).find((x) => x.player_id === id) || {};
    const players = [];
    for (const p of this.people) {
      const c = this.conns.get(p.id);
      const userId = p.userId || (c ? c.userId : '') || p.account || '';
      if (!userId) continue;
      const team = p.team === 'TEAM_2' ? 2 : 1;
      const sc = scoreOf(p.id);
      // One who quit and is not back by the game over loses its rewards: a loss, whatever its side did.
      const quit = !c || c.closed;
      players.push({ userId, team, win: !quit && team === winner, mvp: !quit && msg.winner_mvp === p.id,
        kill: Number(sc.kill_cnt) || 0, mvpScore: Number(sc.mvp_score) || 0, quit });
    }
    const mode = this.modeNumber();
    try {
      resultHook({ mid: this.mid, key: this.arrangement ? this.arrangement.key : '', winner, gameMode: mode, mapId: this.s.mapId,
        battleSecs: Math.round(((msg.frame - this.s.remoteFrame) * this.s.frameMs) / 1000), players });
    } catch (e) {
      this.log({ ev: 'error', what: 'result', why: String(e.stack || e) });
    }
  }

  // A player's connection ended: the others see it leave; the last one ends the battle.
  leave(conn) {
    const p = conn.player;
    if (p && this.conns.get(p.id) === conn) {
      this.conns.delete(p.id);
      if (this.conns.size && this.phase !== 'prepare') {
        p.left = true;
        this.broadcast('PB_WS_PlayerLeave', { player_id: p.id });
        // Its ship stays in the battle, steered by the server for the absent player.
        this.broadcast('PB_WS_SC_PlayerInfo', { frame: this.frame, player_id: p.id, status: 'ROBOT_MANAGED_PLAYER_STATUS' });
      }
    }
    if (this.conns.size) { this.checkLive(); return; }
    // A running battle goes on on its own clock for keep-ms after its last
    // connection: its people may log in again and take it up at the current
    // frame, and a game over meanwhile is reported as any other.
    if (this.phase === 'running' && this.over === null && this.s.keepMs > 0 && !this.finished) {
      this.goAway();
      return;
    }
    this.close();
  }

  goAway() {
    this.away = true;
    for (const p of this.people) if (p.account) awayBattles.set(p.account, this);
    this.awayTimer = this.later(this.s.keepMs, () => this.close());
    if (!this.timer) this.timer = setInterval(() => this.tick(), this.s.frameMs);
    this.log({ ev: 'running on', frame: this.frame });
  }

  comeBack() {
    this.away = false;
    if (this.awayTimer) clearTimeout(this.awayTimer);
    this.awayTimer = null;
    for (const [u, b] of awayBattles) if (b === this) awayBattles.delete(u);
  }

  // The battle is over for good: nobody can join it any more.
  close() {
    if (this.away) this.comeBack();
    this.finished = true;
    this.stopTimer();
    for (const t of this.timers) clearTimeout(t);
    if (this.arrangement) this.arrangement.done = true;  // left before its end: no result
    this.saveReplay();
  }

  // A server event belongs to the frame it is sent in, unless it says otherwise.
  stamped(typeName, body, f) {
    const out = Object.assign({}, body || {});
    if (lookup(typeName).fields.frame && out.frame === undefined) out.frame = f;
    return out;
  }

  each(fn) { for (const c of [...this.conns.values()]) fn(c); }

  runEvent(e, f) {
    try {
      if (e.send) {
        this.broadcast(e.send, this.stamped(e.send, e.body, e.stamp !== undefined ? e.stamp : f));
      }
      if (e.bot !== undefined && e.cmd) this.botCmds.set(Number(e.bot), e.cmd);
      if (e.fire) this.pendingFire.push(Object.assign({}, e.fire));
      if (e.movestate) this.pendingMoves.set(Number(e.movestate.pid || 0), Object.assign({}, e.movestate));
      if (e.leave !== undefined) {
        const p = this.players[Number(e.leave)];
        if (p && !this.conns.has(p.id)) { p.left = true; this.broadcast('PB_WS_PlayerLeave', { player_id: p.id }); }
      }
      if (e.gameover) this.gameOver(e.gameover === true ? {} : e.gameover);
      if (e.close) this.each((c) => c.end('scenario close'));
      if (e.silent) this.each((c) => c.silence());
      if (e.kick) this.each((c) => { c.send('PB_WS_SC_Kickout', {}, false); c.end('scenario kick'); });
    } catch (err) {
      this.log({ ev: 'error', what: 'scenario event', frame: f, why: String(err.message || err) });
    }
  }

  makeApi() {
    const b = this;
    return {
      get frame() { return b.frame; },
      get selfId() { return b.selfId; },
      get players() { return b.players; },
      get mid() { return b.mid; },
      options: b.s,
      send: (type, body) => b.broadcast(type, b.stamped(type, body, b.frame)),
      bot: (pid, cmd) => b.botCmds.set(pid, cmd),
      fire: (fc) => b.pendingFire.push(Object.assign({}, fc)),
      moveState: (ms) => b.pendingMoves.set(ms.pid || 0, Object.assign({}, ms)),
      gameOver: (body) => b.gameOver(body || {}),
      close: () => b.each((c) => c.end('scenario close')),
      silence: () => b.each((c) => c.silence()),
      log: (obj) => b.log(Object.assign({ ev: 'scenario' }, obj)),
      pack: packCmd,
    };
  }

  saveReplay() {
    if (!this.replay.length) return;
    const content = Buffer.concat(this.replay).toString('base64');
    replays.set(this.mid, content);
    lastReplayMid = this.mid;
    if (this.s.replayOut) {
      try {
        const tmp = this.s.replayOut + '.tmp';
        fs.writeFileSync(tmp, content);
        fs.renameSync(tmp, this.s.replayOut);
      } catch (e) {
        this.log({ ev: 'error', what: 'replay-out', why: String(e.message || e) });
      }
    }
  }
}

// ------------------------------------------------------------ service

let server = null;

function address() {
  const a = server && server.address();
  return a ? `${a.family === 'IPv6' ? `[${a.address}]` : a.address}:${a.port}` : null;
}

module.exports = {
  name: 'battle',
  OPEN_WATER_Y,
  start(cli) {
    loadSchema();
    const s = settle(cli || {});
    return new Promise((resolve, reject) => {
      server = net.createServer((socket) => { server.sessions.add(new Conn(socket, s, server)); });
      server.sessions = new Set();
      server.on('error', reject);
      server.listen(s.port, s.host, () => {
        const a = server.address();
        resolve({ host: a.address, port: a.port, frameMs: s.frameMs, selfId: s.selfId, players: s.players });
      });
    });
  },
  stop() {
    return new Promise((resolve) => {
      if (!server) { resolve(); return; }
      for (const c of server.sessions) c.drop('service stopped');
      server.close(() => resolve());
      server = null;
      arrangements.clear();
      arrangedUser.clear();
      for (const b of new Set(awayBattles.values())) b.close();
      awayBattles.clear();
    });
  },
  // Base64 replay content (frames back to back) of a played battle, for the
  // lobby stand-in's replay request; the newest one without a battle id.
  replayContent(mid) { return replays.get(mid || lastReplayMid) || null; },
  lastReplayId() { return lastReplayMid; },
  replayIds() { return [...replays.keys()]; },
  // { gameMode, mapId, winner } of a recorded battle, null for one without a game over.
  replayInfo(mid) { return replayInfos.get(mid) || null; },
  // Copies of the newest recorded battle under battle ids of their own (a long
  // replay list without playing every battle); returns the new ids.
  copyReplay(n) {
    const src = lastReplayMid;
    if (!src || !replays.has(src)) return [];
    const out = [];
    for (let i = 0; i < Math.min(Math.max(0, n | 0), 500); i++) {
      let id;
      do { id = `${src}-${replays.size + 1}`; } while (replays.has(id));
      replays.set(id, replays.get(src));
      if (replayInfos.has(src)) replayInfos.set(id, replayInfos.get(src));
      out.push(id);
    }
    return out;
  },
  // A recording the server no longer keeps; all of them without an id.
  dropReplay(mid) {
    if (mid === undefined) { replays.clear(); replayInfos.clear(); lastReplayMid = null; return; }
    replays.delete(mid);
    replayInfos.delete(mid);
    if (lastReplayMid === mid) lastReplayMid = [...replays.keys()].pop() || null;
  },
  // "host:port" of the listening server, for the lobby's match replies; null when down.
  address,
  // "host:port" while a running battle of this account has nobody connected
  // (it can be logged into again), null otherwise.
  runningFor(userId) {
    const b = awayBattles.get(userId);
    if (b && !b.finished) return address();
    // An arranged battle goes on while others are in it, from the ship pick
    // on: one of its people whose connection ended can be taken back into it
    // the same way.
    const arr = arrangements.get(arrangedUser.get(userId));
    const a = arr && !arr.done ? arr.battle : null;
    const gone = a && !a.finished && a.over === null &&
      a.people.some((p) => p.userId === userId && !a.conns.has(p.id));
    return gone ? address() : null;
  },
  // One battle for several players ([{userId, name, team 1 | 2, shipId}]) on
  // the match's map and mode (info {mapId, mode}, each optional): their logins
  // meet in it. { address, key }, or null while the server is down.
  arrange(players, info) {
    if (!server || !Array.isArray(players) || !players.length) return null;
    const now = Date.now();
    for (const [k, a] of arrangements) if (a.done || now - a.at > 3600000) arrangements.delete(k);
    const key = `battle-${process.pid}-${++arrangeCount}`;
    const list = players.filter((x) => x && typeof x.userId === 'string' && x.userId)
      .map((x) => ({ userId: x.userId, name: String(x.name || ''), legion: String(x.legion || ''), team: x.team === 2 ? 2 : 1,
        shipId: Number.isInteger(x.shipId) && x.shipId > 0 ? x.shipId : 0 }));
    const a = { key, players: list, battle: null, done: false, at: now };
    const i = info || {};
    if (Number.isInteger(i.mapId) && i.mapId > 0) a.mapId = i.mapId;
    if (Number.isInteger(i.mode) || (typeof i.mode === 'string' && i.mode)) a.mode = i.mode;
    arrangements.set(key, a);
    for (const x of list) arrangedUser.set(x.userId, key);
    return { address: address(), key };
  },
  // fn(report) at every game over: { mid, key, winner, gameMode, mapId, battleSecs,
  // players: [{userId, team, win, mvp, kill, mvpScore}] }.
  onResult(fn) { resultHook = typeof fn === 'function' ? fn : null; },
  // fn(userId) -> the ships that account owns ([{ship_id, level, parts_lvl, deck_idx}]) or null: the
  // pick lists them in place of the default ship alone.
  fleetLookup(fn) { fleetHook = typeof fn === 'function' ? fn : null; },
  profileLookup(fn) { profileHook = typeof fn === 'function' ? fn : null; },
  // For other services and tests: the same framing and packing.
  frameOf: (type, body) => { loadSchema(); return frameOf(type, body); },
  packCmd,
  derive,
};
