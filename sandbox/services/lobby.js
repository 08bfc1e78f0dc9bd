'use strict';
// The lobby side of the servers, on one HTTPS port with a test certificate
// authority made at start-up (openssl):
//
//   GET  /version.json?env=..&v=..&...   the version document
//   GET  /res/and/fileList               the file list {"saveFile": {name: md5}}
//   GET  /res/and/<name>                 one resource file, LZMA-alone
//   POST /lobby/<path>                   a lobby operation: JSON in, LZMA-alone JSON out,
//                                        every reply with the server time "ts"
//   /socket.io/                          the push server (npm socket.io, EIO 4 and 3)
//   /sandbox/...                         controls for tests (below)
//
// The version document, the files, the login and the fault paths are
// answered here; every other lobby path goes to the lobby world
// (./lobby_world, when it is there), whose pushes go out on the push server.
//
// Options (--lobby-<name> VALUE):
//   port        0 (a free one)
//   version     normal | maintenance | maintenance-nolink | maintenance-badlink | no-resource |
//               garbage | missing-server | plain-lobby | plain-push (that address as plain
//               http) | stall-lobby (that address is a loopback listener that takes the
//               connection and never answers, so its TLS handshake stalls) | 404 | 500 | hang
//                                                                     (default normal)
//   files       good | wrong-md5 | upper-md5 | over-limit | bad-name | third-wrong |
//               empty (a list of no files) | extra-N (a fourth file named extra-N) | changing (a fourth file "rev" whose
//               content and digest change on every list request) | many-N (N names in all,
//               the extra ones "f1".. sharing one small file)            (default good)
//   login       ok | refuse | no-success | no-profile | no-id | empty-id | not-json | no-ts |
//               404 | 500 | hang
//   sdk-check   the aggregator's login check, GET /login1sdk: ok (body "0") | other (body "1") |
//               error (500) | none (the connection closes unanswered) | hang   (default ok)
//   delay-ms    extra delay before every lobby reply: MS, or MIN-MAX for a delay drawn
//               anew for each reply, as a phone network's varies (default 0)
//   split-ms    MS: every lobby operation's reply body is written in small pieces (1 to 16
//               bytes) with pauses of up to MS between them; default 0 (a few pieces, 5 ms
//               apart; the version document and the files always so)
//   chunked     on: every lobby operation's reply goes out without a length, in chunked
//               transfer encoding (its pieces as above); default off
//   keep-alive-ms MS: an idle kept-alive connection is closed by the server after MS
//               (default 5000, the server's usual)
//   rookie      on: new accounts log in as new players, arena 0 and level 0 (their first match starts at once); default off
//   arena       N: new accounts start in arena N (1 and up: past the tutorial battle); default 0
//   score       N: new accounts start with N trophies (4000 opens the custom rooms); default 0
//   level       N: new accounts start at captain level N (3 and up see the battle's MVP stage); default 1
//   seasoned    on: new accounts start as a seasoned test player: gold, diamonds and dust to spare,
//               the parts to build ship 1 and enhance it once, a few crews of each colour; default off
//   chest       Q: new accounts start with a chest of quality Q (0..3) of their start arena in their
//               first slot, unlocked long ago and ready to open, and one in their second slot, still
//               locked; default none
//   full-chests on: with chest, its last two slots hold locked chests too, so every slot is
//               full and the battle button meets the chest-slot gate; default off
//   chest-kinds on: every chest holds parts of several kinds, dealt by its row's rarity shares
//               (the opening reveals one card each); default off: one kind, as the demo's taps count
//   tour        on: each new account's world is filled for the lobby tour: mails in every tab,
//               a blocked sender, reward slots, a legion it leads with nine members and 30 feed
//               lines, 25 other legions that accepted its challenge, 25 custom rooms; marked: the
//               same, with the account's, its captains' and its legions' names wrapped in markup
//               symbols ("[b]Captain 3[-]"), as a server may hand them out, and two rivals'
//               challenge rooms waiting against its legion; default off
//   mails       N: with the tour, the inbox holds N mails in all (older mails from the tour's
//               captains below the tour's own); default: the tour's own
//   fleet       N: new accounts own the first N ships of the fleet table, built (the battle
//               server's ship pick lists every one of them); default: the first ship alone
//   excess      on: new accounts' first ship holds parts over what its slots can still use (7 in
//               all, in slots 0 and 2), and their third ship is built at its top level with parts in
//               three slots (9 in all, every one of them excess); the first ship's slot 1 has a part
//               pack on offer too; default off
//   entry       LIST, comma-separated: what new accounts meet on entering the lobby: notice (a system
//               notice in the login reply), binding (the account binding warning), tips (the ship
//               level tips), donate (two legion members' part donations waiting in the inbox as
//               mails); default none
//   notices     on: a new account's first push registration starts the legion notices: 5 s later a
//               legion ("Tidewatch") accepts it, 2 s after that a member gives it two parts, 1 s
//               after that the member starts a team battle, and 10 s after that the legion
//               kicks it out (sandbox/world/legion-notices plays one step on demand); default off
//   voice       on: every login reply's client configuration allows voice chat in battle
//               (voiceChat true, hear and speak volumes 100); default off (voice chat not allowed)
//   festival    NAME[,PLUS[,FROM,TO]]: the server plays the holiday event NAME (reward multiplier PLUS,
//               default 1.5) from FROM days after the lobby clock's day at start (default -7) to TO
//               days after it (default 7), both days included: profiles carry it, chests won in it carry it and hold PLUS times as much,
//               diamond packs give PLUS times their diamonds; default none
//   seasons     on: the player league's season ends with the clock's week and pays: whoever had a
//               league level when it ended (asked for in the season or not) finds that level's
//               season chest waiting ("leagueChest") at his next league request; default off (chests only through sandbox/world/league)
//   legion-seasons on: the legion league's season ends with the clock's calendar month and pays:
//               every member who was in a legion with a legion league level when it ended finds that
//               level's chest at his next legion league request, his own to claim once; default off
//   quick       N: a quick match puts N waiting players into one battle, sides alternating in the
//               order they joined (robots fill a side nobody took); default 1 (a battle of one's own)
//   quick-wait  S: with quick, whoever has waited S seconds goes with those waiting then; default 0
//               (wait for N players)
//   push-eio3   "off" refuses Engine.IO 3 clients (default: allowed)
//   log         append one JSON line per request and push event to this file (the replies of the
//               fleet and crew operations with the records they carry)
//
// Fault paths of the lobby API (POST /lobby/fault/<kind>): 404, 500, 503
// (a normal reply with status 503), garbage (bytes that are no LZMA), no-ts,
// not-json, hang (never answers), slow (answers after 2 s, in pieces),
// over-limit (an LZMA header declaring 10,240,000 bytes).
//
// Controls: GET /sandbox/requests (every lobby request: path and raw body),
// GET /sandbox/push-log (connections, registrations, client events),
// POST /sandbox/push {"event", "payload", "to": [ids] | absent (everyone)},
// POST /sandbox/push-all {"to": [ids]} (every server event with its payload shape),
// POST /sandbox/push-burst {"n", "to"} (n events back to back),
// POST /sandbox/drop (ends every push connection; clients reconnect),
// POST /sandbox/push-fault {"kind": "hang" | "garbage" | "refuse" | "clear", "ms"}
//   (the push link misbehaves: "hang" leaves every open connection silent, no
//   heartbeat, no event, what the client sends unread; "garbage" writes frames
//   that are no Engine.IO packet on each; "refuse" ends every connection and
//   leaves new ones unanswered, for "ms" or until "clear"),
// POST /sandbox/mode {"version": .., "files": .., "login": ..} (changes the modes),
// POST /sandbox/fault {"path", "kind", "times"} (the next requests of a lobby
//   operation, or of the version document "version.json", the file list
//   "res/fileList" or a file "res/<name>", fail on cue: "hang" never answers,
//   "reset" resets the connection, "close" closes it without a reply, "cut"
//   sends half the reply under the whole length and drops the link, "long"
//   sends the whole reply under a longer length and keeps the link open,
//   "short" sends a length of half the reply and then all of it,
//   "404"/"500"/"503" answer that status, "garbage" answers bytes that are
//   neither LZMA nor JSON; "delay" (with "ms", 5000 unless given; the version
//   document and the files too) holds the
//   answer that much longer and "twice" sends it and then a copy of it on the
//   same connection (both: the world acts first); with "after": true a lobby operation is acted on
//   first and only its reply is lost or spoilt that way; "times" 1 by
//   default, -1 for every request until cleared; {"clear": true} with or
//   without "path" drops the cues; "kind": "edge" with a "shape" of
//   ./lobby_world/edges.js lets the world act and sends its reply reshaped
//   at an edge the wire allows), GET /sandbox/faults,
// GET|POST /sandbox/clock {"advance": s} | {"set": unix s} | {"freeze": bool}
//   (the lobby's clock: every reply's "ts" and the world's timers),
// POST /sandbox/world/<control> (the world's own controls, answered as plain
//   JSON: grant, ranks, clans, result, receipt, store, order-mail, inject, league), GET /sandbox/world/player?id=,
// POST /sandbox/replays {"copies": n} | {"drop": battleId | "*"} (the battle server's recordings).
const crypto = require('crypto');
const fs = require('fs');
const https = require('https');
const net = require('net');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const lzma = require('lzma');
const edges = require('./lobby_world/edges');

let server = null;
let stallServer = null;       // "stall-lobby": takes connections, never answers
const stalled = new Set();
let io = null;
let tmpDir = null;
let logStream = null;
const hanging = new Set();
const pushHeld = new Set();   // push connections left unanswered while the push refuses
let pushRefuse = null;        // {until} while new push connections go unanswered
const stopTimers = new Set();  // the lobby's own scheduled steps, cleared at stop

// What a seasoned test player starts with: enough to reach every ship and crew screen.
function seasonedGoods(id) {
  let T = null;
  try { T = require('./lobby_world/tables'); } catch (e) { /* no world: nothing to give */ }
  const ship = 1;
  const parts = [];
  for (let index = 0; T && index < 4; index++) parts.push({ shipId: ship, index, count: T.need(ship, 0) + T.need(ship, 1) });
  return { id, gold: 200000, gem: 5000, dust: 2000, parts,
    crew: { crew_0_1: 2, crew_0_2: 1, crew_1_0: 1, crew_1_1: 1, crew_2_0: 1 } };
}

// Parts over what the slots can use: on the first ship, at level 1, 2 over in slot 0 and 5 over
// in slot 2; on the third, at its top level (where every held part is excess), 3, 5 and 1.
function excessGoods(id) {
  const T = require('./lobby_world/tables');
  const top = T.maxLevel(2);
  const parts = [[0, 0, T.remaining(0, 1) + 2], [0, 2, T.remaining(0, 1) + 5], [2, 0, 3], [2, 2, 5], [2, 3, 1]]
    .map(([shipId, index, count]) => ({ shipId, index, count }));
  // Slot 0's pack (every new first ship's) is now over the limit; slot 1's can still be bought.
  return { id, parts, levels: [{ shipId: 2, level: top }], packs: [{ shipId: 0, pack: [true, true, false, false] }] };
}

// The fleet and crew records a reply of those operations carries, for the
// log: the built ships (or ones holding parts), the decks, the owned crews.
const FLEET_PATHS = new Set(['buildShip', 'upgradeShip', 'upgradeModule', 'sellModule', 'buyCrew', 'createCrew',
  'destroyCrew', 'renameDeck', 'deployCrews']);
function fleetRecord(pathName, obj) {
  if (!FLEET_PATHS.has(pathName) || !obj || typeof obj !== 'object') return {};
  const rec = { success: obj.success === true };
  for (const k of ['gold', 'gem', 'dust', 'crewContent', 'deckIdx', 'name']) if (k in obj) rec[k] = obj[k];
  if (obj.dock && Array.isArray(obj.dock.ships)) {
    rec.ships = obj.dock.ships.map((s, i) => ({ i, level: s.level, modules: s.modules, active: s.active }))
      .filter((s) => s.level > 0 || (s.modules || []).some((m) => m > 0));
  }
  if (obj.crew && Array.isArray(obj.crew.decks)) rec.decks = obj.crew.decks;
  if (obj.item && obj.item.crew) rec.crews = obj.item.crew;
  return { record: rec };
}

function log(obj) {
  if (logStream) logStream.write(JSON.stringify(Object.assign({ t: Date.now() }, obj)) + '\n');
}

// ---------------------------------------------------------------- certificates

function makeCertificates(dir) {
  const run = (args) => execFileSync('openssl', args, { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
  fs.writeFileSync(path.join(dir, 'ca.cnf'), [
    '[req]', 'distinguished_name = dn', 'x509_extensions = ext', 'prompt = no',
    '[dn]', 'CN = Keelhorn Sandbox Test CA',
    '[ext]', 'basicConstraints = critical, CA:TRUE', 'keyUsage = critical, keyCertSign, cRLSign',
    'subjectKeyIdentifier = hash', ''].join('\n'));
  fs.writeFileSync(path.join(dir, 'server.cnf'), [
    'basicConstraints = CA:FALSE', 'keyUsage = critical, digitalSignature, keyEncipherment',
    'extendedKeyUsage = serverAuth', 'subjectAltName = DNS:localhost, IP:127.0.0.1, IP:::1', ''].join('\n'));
  run(['ecparam', '-name', 'prime256v1', '-genkey', '-noout', '-out', 'ca.key']);
  run(['req', '-x509', '-new', '-key', 'ca.key', '-sha256', '-days', '2', '-config', 'ca.cnf', '-out', 'ca.pem']);
  run(['ecparam', '-name', 'prime256v1', '-genkey', '-noout', '-out', 'server.key']);
  run(['req', '-new', '-key', 'server.key', '-subj', '/CN=localhost', '-out', 'server.csr']);
  run(['x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-sha256',
    '-days', '2', '-extfile', 'server.cnf', '-out', 'server.pem']);
  return {
    caFile: path.join(dir, 'ca.pem'),
    key: fs.readFileSync(path.join(dir, 'server.key')),
    cert: fs.readFileSync(path.join(dir, 'server.pem')),
  };
}

// ---------------------------------------------------------------- encoding

function lzmaAlone(buf) {
  const bytes = lzma.compress(buf, 1);
  return Buffer.from(bytes.map((x) => x & 255));
}

const md5 = (buf) => crypto.createHash('md5').update(buf).digest('hex');

// Writes the body in a few pieces with short pauses, like a real network; with
// with `split` (ms) in many small ones, each after a pause of up to that long.
// last: runs right after the body's last write, before the reply is ended.
function sendPieces(res, status, body, contentType, split = 0, chunked = false, last = null) {
  // Without a length, HTTP/1.1 sends the body in chunks, each write one chunk.
  res.writeHead(status, chunked ? { 'content-type': contentType } : { 'content-type': contentType, 'content-length': body.length });
  let parts;
  if (split > 0) {
    parts = [];
    for (let at = 0; at < body.length;) {
      const n = 1 + Math.floor(Math.random() * 16);
      parts.push(body.subarray(at, at + n));
      at += n;
    }
    res.flushHeaders();
  } else {
    const cut = [Math.floor(body.length / 3), Math.floor((2 * body.length) / 3)];
    parts = body.length > 8 ? [body.subarray(0, cut[0]), body.subarray(cut[0], cut[1]), body.subarray(cut[1])] : [body];
  }
  let i = 0;
  const next = () => {
    if (res.destroyed) return;
    if (i >= parts.length) return res.end();
    res.write(parts[i++]);
    if (i >= parts.length && last) last();
    setTimeout(next, split > 0 ? Math.floor(Math.random() * (split + 1)) : 5);
  };
  next();
}

// ---------------------------------------------------------------- resources

function bundle(name, assets) {
  const out = { format: 'keelhorn-bundle', version: 1, name, assets: {} };
  for (const [asset, text] of Object.entries(assets)) {
    out.assets[asset] = { template: { name: asset, components: [{ type: 'ConfigData', fields: { text } }] } };
  }
  return Buffer.from(JSON.stringify(out));
}

// Three files: the configuration tables and two language tables, made from
// the project's own content so that the downloaded copies say what the
// built-in ones say.
function makeResources() {
  const content = path.join(__dirname, '..', '..', 'content');
  const tables = {};
  for (const f of fs.readdirSync(path.join(content, 'tables')).filter((x) => x.endsWith('.json')).sort()) {
    tables[f.replace(/\.json$/, '')] = fs.readFileSync(path.join(content, 'tables', f), 'utf8');
  }
  const lang = (code) => {
    const p = path.join(content, 'Language', code + '.json');
    return fs.existsSync(p) ? fs.readFileSync(p, 'utf8') : '{}';
  };
  const files = {
    configs: lzmaAlone(bundle('configs', tables)),
    en: lzmaAlone(bundle('en', { en: lang('en') })),
    zh: lzmaAlone(bundle('zh', { zh: lang('zh') })),
  };
  return files;
}

// Files of the hostile list modes, made on demand: a bundle of one table.
const smallFile = (name, text) => lzmaAlone(bundle(name, { [name]: text }));
let revision = 0;  // "changing": bumped by every list request
let revFile = null;

function fileList(files, mode) {
  if (mode === 'empty') return { saveFile: {} };
  const list = {};
  for (const [name, buf] of Object.entries(files)) list[name] = md5(buf);
  const names = Object.keys(list);
  if (mode === 'wrong-md5') list[names[0]] = '0'.repeat(32);
  if (mode === 'third-wrong') list[names[2]] = 'f'.repeat(32);
  if (mode === 'upper-md5') list[names[0]] = list[names[0]].toUpperCase();
  if (mode === 'over-limit') list['huge'] = md5(overLimit());
  if (mode === 'bad-name') list['../escape'] = md5(files[names[0]]);
  if (/^extra-\d+$/.test(mode)) list[mode] = md5(extraFile(mode));
  if (mode === 'changing') {
    revision += 1;
    revFile = smallFile('rev', String(revision));
    list.rev = md5(revFile);
  }
  const many = /^many-(\d+)$/.exec(mode);
  if (many) {
    const digest = md5(extraFile('f'));
    for (let i = 1; names.length + i <= Number(many[1]); i++) list['f' + i] = digest;
  }
  return { saveFile: list };
}

// A file of the hostile modes by its name; null when the name is none of theirs.
function extraFile(name) {
  if (/^extra-\d+$/.test(name)) return smallFile(name, name);
  if (name === 'f' || /^f\d+$/.test(name)) return smallFile('f', 'f');
  if (name === 'rev') return revFile;
  return null;
}

// An LZMA-alone header declaring 10,240,000 decoded bytes, then a little data.
function overLimit() {
  const b = Buffer.alloc(32);
  b[0] = 0x5d;
  b.writeUInt32LE(1 << 16, 1);
  b.writeUInt32LE(10240000, 5);
  return b;
}

// ---------------------------------------------------------------- profile

// The region probe servers of this sandbox, when they run: the profile's serverList.
function probeList() {
  try { return require('./probes').serverList(); } catch (e) { return []; }
}

function guestProfile(id, now) {
  return {
    isRookie: false, teamId: '', roomId: '', serverList: [], id, tag: '1A2B', name: 'Captain ' + id.slice(-4),
    region: 'BC', clan: '', clanName: '', ipRegion: 'BC', deviceRegion: 'BC', gold: 1200, gem: 80, score: 0,
    arena: 1, level: 1, exp: 0, job: 0, renameTime: 0,
    statistic: { arena: 1, score: 0, games: 0, win: 0, kill: 0, mvp: 0 },
    gcId: '', flagFilter: false, wordsFilter: true, controlTips: true, levelTips: true,
    dock: { current: 0, ships: [{ active: true, level: 1, modules: [0, 0, 0, 0], deckIdx: 0 }] },
    bonus: { chests: [{ quality: -1, arena: -1, ts: 0, empty: true, mvp: false, festival: '' }] },
    daily: { battleReward: 0 }, item: { repair: 0, crew: [] }, shopItems: {}, noticeIds: [], reward: [],
    crystal: 0, dust: 0, finishedQuest: [], teamMode: 0, clearCache: false, gameGuide: 0, gameNewGuide: '',
    lastRank: 0, won: 0, ts: now,
  };
}

// ---------------------------------------------------------------- the service

module.exports = {
  name: 'lobby',
  start(opts) {
    return new Promise((resolve, reject) => {
      const host = opts.host || '127.0.0.1';
      const modes = {
        version: String(opts.version || 'normal'),
        files: String(opts.files || 'good'),
        login: String(opts.login || 'ok'),
        sdkCheck: String(opts['sdk-check'] || 'ok'),
      };
      // "MIN-MAX": each reply waits a time of its own in that range.
      const delayRange = String(opts['delay-ms'] || '0').split('-').map((x) => Math.max(0, Number(x) || 0));
      const replyDelay = () => {
        const [lo, hi] = [delayRange[0], delayRange.length > 1 ? Math.max(delayRange[0], delayRange[1]) : delayRange[0]];
        return lo + Math.floor(Math.random() * (hi - lo + 1));
      };
      const splitMs = Math.max(0, Number(opts['split-ms']) || 0);
      const chunked = opts.chunked === true || opts.chunked === 'on';
      const rookie = String(opts.rookie || 'off');
      const startArena = Math.max(0, Math.floor(Number(opts.arena) || 0));
      const seasoned = String(opts.seasoned || 'off') === 'on';
      const startChest = /^[0-3]$/.test(String(opts.chest)) ? Number(opts.chest) : -1;
      const fullChests = String(opts['full-chests'] || 'off') === 'on';
      const startScore = Math.max(0, Math.floor(Number(opts.score) || 0));
      const startLevel = Math.max(0, Math.floor(Number(opts.level) || 0));
      const tour = ['on', 'marked'].includes(String(opts.tour || 'off'));
      const tourMarked = String(opts.tour || 'off') === 'marked';
      const tourMails = Math.max(0, Math.floor(Number(opts.mails) || 0));
      const startFleet = Math.max(0, Math.floor(Number(opts.fleet) || 0));
      const excess = String(opts.excess || 'off') === 'on';
      const notices = String(opts.notices || 'off') === 'on';
      const voice = String(opts.voice || 'off') === 'on';
      const freshIds = new Set();  // new accounts of this run whose legion notices are still to play
      const timers = stopTimers;
      const later = (ms, fn) => { const t = setTimeout(() => { timers.delete(t); fn(); }, ms); timers.add(t); };
      const entry = new Set(String(opts.entry || '').split(',').map((x) => x.trim()).filter(Boolean));
      const festivalOpt = opts.festival ? String(opts.festival).split(',') : null;
      // The event's first and last day, in days from the start day (-7 and 7 unless given).
      const festivalDays = (v, dflt) => (v !== undefined && /^-?\d+$/.test(String(v).trim()) ? Number(v) : dflt);
      if (opts.log) logStream = fs.createWriteStream(String(opts.log), { flags: 'a' });
      tmpDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kh-sandbox-ca-'));
      let tls;
      try {
        tls = makeCertificates(tmpDir);
      } catch (e) {
        return reject(new Error('openssl failed: ' + (e.stderr ? e.stderr.toString() : e.message)));
      }
      const files = makeResources();
      const requests = [];
      const pushLog = { connections: 0, registrations: [], events: [] };
      // The lobby's clock: the wall clock moved by the tests' offset, or held.
      const clock = { offset: 0, frozen: null };
      const wall = () => Math.floor(Date.now() / 1000);
      const now = () => (clock.frozen !== null ? clock.frozen : wall() + clock.offset);
      const faults = new Map();  // lobby path -> [{ kind, times }], oldest cue first
      // The last request of each player and path the world acted on, and its reply: a
      // re-send the client marks ("retry": true) of that same request lost its first
      // answer on the way, so it gets that answer again instead of a second go (for
      // RETRY_WINDOW_S after the first: an older one is a new request).
      const RETRY_WINDOW_S = 120;
      const lastDone = new Map();  // player id + path -> { body (without "retry"), reply, at }
      const unmarked = (body) => {
        const b = Object.assign({}, body);
        delete b.retry;
        return JSON.stringify(b);
      };
      let base = null;  // https://host:port/

      // The lobby world, when that module is there.
      let world = null;
      // The battle server of this sandbox, when it runs: matches and replays come from it.
      let battle = null;
      const push = (event, payload, playerIds) => {
        if (!io) return;
        log({ ev: 'push', event, to: playerIds || null });
        if (Array.isArray(playerIds) && playerIds.length) {
          for (const id of playerIds) io.to('player:' + id).emit(event, payload);
        } else {
          io.emit(event, payload);
        }
      };
      try {
        const { createWorld } = require('./lobby_world');
        try { battle = require('./battle'); } catch (e) { battle = null; }
        const day = (shift) => new Date((now() + shift * 86400) * 1000).toISOString().slice(0, 10);
        world = createWorld({
          push, now, log,
          festival: festivalOpt && festivalOpt[0]
            ? { name: festivalOpt[0], plus: festivalOpt.length > 1 && festivalOpt[1] !== '' ? Number(festivalOpt[1]) : 1.5,
              start: day(festivalDays(festivalOpt[2], -7)), end: day(festivalDays(festivalOpt[3], 7)) }
            : null,
          serverList: probeList,
          seasons: String(opts.seasons || 'off') === 'on',
          legionSeasons: String(opts['legion-seasons'] || 'off') === 'on',
          chestKinds: String(opts['chest-kinds'] || 'off') === 'on',
          quick: opts.quick, quickWait: opts['quick-wait'],
          battleAddress: () => (battle && battle.address ? battle.address() : null),
          runningBattle: (id) => (battle && battle.runningFor ? battle.runningFor(id) : null),
          online: (id) => { const r = io && io.sockets.adapter.rooms.get('player:' + id); return !!(r && r.size > 0); },
          arrangeBattle: (players, info) => (battle && battle.arrange ? battle.arrange(players, info) : null),
          replayIds: () => (battle && battle.replayIds ? battle.replayIds() : []),
          replayContent: (id) => (battle ? battle.replayContent(id) : null),
          replayInfo: (id) => (battle && battle.replayInfo ? battle.replayInfo(id) : null),
        });
        // A played battle's result goes into the world for "getBattleResult".
        if (battle && battle.onResult) battle.onResult((report) => world.battleResult(report));
        // A lobby player's pick lists the ships he owns.
        if (battle && battle.fleetLookup) battle.fleetLookup((userId) => world.fleetOf(userId));
        // His records in a battle carry his trophies and captain level.
        if (battle && battle.profileLookup) battle.profileLookup((userId) => world.profileOf(userId));
      } catch (e) {
        if (e.code !== 'MODULE_NOT_FOUND' || !String(e.message).includes('lobby_world')) throw e;
      }

      function versionDocument() {
        const m = modes.version;
        if (m === 'maintenance' || m === 'maintenance-nolink' || m === 'maintenance-badlink') {
          const url = m === 'maintenance' ? base + 'news.html' : m === 'maintenance-badlink' ? 'javascript:alert(1)' : '';
          // "resource" is in every document, the notice's too.
          return { maintenance: true, info: { title: 'Maintenance', content: 'Back at 10:00 UTC.', url, confirm: 'OK' },
            resource: base + 'res/' };
        }
        const plain = base.replace(/^https:/, 'http:');
        const doc = {
          maintenance: false,
          server: {
            logic: (m === 'plain-lobby' ? plain : m === 'stall-lobby' ? stallBase : base) + 'lobby/', chat: m === 'plain-push' ? plain : base,
            hwpay: base + 'pay/yj', hwAbroadPay: base + 'pay/hw',
          },
          resource: m === 'no-resource' ? '' : base + 'res/',
        };
        if (m === 'missing-server') delete doc.server;
        return doc;
      }

      // A reply's bytes on the wire: LZMA-alone JSON, but plain UTF-8 JSON for the replay content.
      const PLAIN_REPLIES = new Set(['getReplayContent']);
      function wireBody(pathName, withTs) {
        const text = Buffer.from(JSON.stringify(withTs));
        return PLAIN_REPLIES.has(pathName) ? text : lzmaAlone(text);
      }
      // how: a "delay" or "twice" cue of this reply (held `ms` longer; or written twice).
      function replyLobby(res, pathName, obj, status = 200, how = null) {
        const withTs = Object.assign({}, obj);
        if (!('ts' in withTs)) withTs.ts = now();
        const type = PLAIN_REPLIES.has(pathName) ? 'application/json' : 'application/octet-stream';
        const wire = wireBody(pathName, withTs);
        const send = () => {
          // "twice": a copy of the whole answer follows it on the same connection at once,
          // as a link that delivers twice would have it: bytes no request asked for.
          const copy = () => {
            const sock = res.socket;
            if (!sock || sock.destroyed) return;
            sock.write(Buffer.concat([Buffer.from(`HTTP/1.1 ${status} OK\r\ncontent-type: ${type}\r\n` +
              `content-length: ${wire.length}\r\n\r\n`), wire]));
          };
          const twice = how && how.kind === 'twice';
          // A chunked reply ends with its last chunk: the copy comes after that.
          if (twice && chunked) res.once('finish', copy);
          sendPieces(res, status, wire, type, splitMs, chunked, twice && !chunked ? copy : null);
        };
        log(Object.assign({ ev: 'reply', path: pathName, status }, how ? { cue: how.kind } : {}, fleetRecord(pathName, withTs)));
        const ms = replyDelay() + (how && how.kind === 'delay' ? how.ms : 0);
        if (ms > 0) setTimeout(send, ms);
        else send();
      }

      // cue: an edge cue of the login; the profile takes its shape but keeps the account's id.
      function login(res, body, cue) {
        const m = modes.login;
        if (m === 'hang') return hanging.add(res);
        if (m === '404' || m === '500') { res.writeHead(Number(m)); return res.end(); }
        if (m === 'not-json') return sendPieces(res, 200, lzmaAlone(Buffer.from('{"success": tru')), 'application/octet-stream');
        if (m === 'refuse') return replyLobby(res, 'login', { success: false });
        if (m === 'no-success') return replyLobby(res, 'login', { id: 'x' });
        if (m === 'no-profile') return replyLobby(res, 'login', { success: true, gold: 'lots', dock: [1, 2] });
        if (m === 'no-id' || m === 'empty-id') {
          const p = Object.assign({ success: true }, guestProfile('p-without-id', now()));
          if (m === 'no-id') delete p.id;
          else p.id = '';
          return replyLobby(res, 'login', p);
        }
        let reply;
        if (world) {
          reply = world.handle('login', body, {});
          if (startChest >= 0 && reply && reply.success && reply.isRookie === true && typeof world.tweak === 'function') {
            const arena = Math.max(1, startArena);
            world.tweak(reply.id, (p) => {
              p.bonus.chests[0] = { quality: startChest, arena, ts: 1, empty: false, mvp: false, festival: null };
              p.bonus.chests[1] = { quality: startChest, arena, ts: 0, empty: false, mvp: false, festival: null };
              for (let k = 2; fullChests && k < p.bonus.chests.length; k++) {
                p.bonus.chests[k] = { quality: startChest, arena, ts: 0, empty: false, mvp: false, festival: null };
              }
            });
            reply = Object.assign(world.handle('login', body, {}), { isRookie: true });
          }
          // The world's own grant, so the goods follow its tables.
          if (seasoned && reply && reply.success && reply.isRookie === true) {
            world.handle('sandbox/grant', seasonedGoods(reply.id), {});
            if (typeof world.tweak === 'function') world.tweak(reply.id, (p) => { p.isRookie = true; });
            reply = Object.assign(world.handle('login', body, {}), { isRookie: true });
          }
          if (startFleet > 1 && reply && reply.success && reply.isRookie === true) {
            world.handle('sandbox/grant', { id: reply.id, ships: [...Array(startFleet).keys()] }, {});
            reply = Object.assign(world.handle('login', body, {}), { isRookie: true });
          }
          if (excess && reply && reply.success && reply.isRookie === true) {
            world.handle('sandbox/grant', excessGoods(reply.id), {});
            reply = Object.assign(world.handle('login', body, {}), { isRookie: true });
          }
          if (entry.size && reply && reply.success && reply.isRookie === true) {
            const id = reply.id;
            const grant = (b) => world.handle('sandbox/grant', Object.assign({ id }, b), {});
            grant({ entry: {
              notice: entry.has('notice') ? { title: 'Server Notice', content: 'Maintenance on Sunday from 02:00 to 04:00 UTC.',
                confirm: 'Details', url: base + 'news.html' } : undefined,
              binding: entry.has('binding') || undefined, tips: entry.has('tips') || undefined } });
            if (entry.has('donate')) {
              grant({ donate: { shipId: 0, moduleIdx: 1, count: 2, from: 'Harbour Ann' } });
              grant({ donate: { shipId: 0, moduleIdx: 1, count: 3, from: 'Keel Bo' } });
            }
            reply = Object.assign(world.handle('login', body, {}), { isRookie: true });
          }
          if (tour && reply && reply.success && reply.isRookie === true) {
            world.handle('sandbox/tour', { id: reply.id, mails: tourMails, marked: tourMarked }, {});
            reply = Object.assign(world.handle('login', body, {}), { isRookie: true });
          }
          if (reply && reply.success && startScore > 0 && reply.score === 0) {
            const rookieNow = reply.isRookie;
            world.handle('sandbox/grant', { id: reply.id, score: startScore }, {});
            reply = Object.assign(world.handle('login', body, {}), { isRookie: rookieNow });
          }
          const fresh = !!(reply && reply.success && reply.isRookie === true);
          if (fresh && notices) freshIds.add(reply.id);
          // A new account plays its first match at once; without a battle to
          // hand out the sandbox logs in as a returning player unless asked.
          if (reply && reply.success && rookie !== 'on') {
            reply = Object.assign({}, reply, { isRookie: false });
            if (typeof world.tweak === 'function') world.tweak(reply.id, (p) => { p.isRookie = false; });
          } else if (reply && reply.success && reply.isRookie === true && reply.arena === 0 && reply.level === 1 &&
                     reply.exp === 0 && typeof world.tweak === 'function') {
            // A new player is one of arena 0 and level 0: the client sends only such a one into its
            // first match (the tutorial battle) from the loading screen.
            world.tweak(reply.id, (p) => { p.level = 0; });
            reply = Object.assign({}, reply, { level: 0 });
          }
          if (reply && reply.success && startArena > 0 && reply.arena === 0 && reply.level <= 1 &&
              typeof world.tweak === 'function') {
            world.tweak(reply.id, (p) => { p.arena = startArena; });
            reply = Object.assign({}, reply, { arena: startArena });
          }
          if (fresh && startLevel > 0 && typeof world.tweak === 'function') {
            world.tweak(reply.id, (p) => { p.level = startLevel; });
            reply = Object.assign({}, reply, { level: startLevel });
          }
          if (voice && reply && reply.success) {
            reply = Object.assign({}, reply, { clientConfig: { voiceChat: true, hearVolume: 100, speakVolume: 100 } });
          }
        }
        if (!reply) {
          const key = body && body.gameId ? JSON.stringify(body.gameId) : crypto.randomBytes(8).toString('hex');
          reply = Object.assign({ success: true }, guestProfile('p' + md5(Buffer.from(key)).slice(0, 10), now()));
          reply.serverList = probeList();
        }
        if (m === 'no-ts') {
          reply = Object.assign({}, reply);
          delete reply.ts;
          return sendPieces(res, 200, lzmaAlone(Buffer.from(JSON.stringify(reply))), 'application/octet-stream');
        }
        if (cue && cue.kind === EDGE) {
          log({ ev: 'edge', path: 'login', shape: cue.shape });
          reply = edges.reshape(reply, cue.shape, ['id']);
        }
        replyLobby(res, 'login', reply, 200, cue && PACE_KINDS.includes(cue.kind) ? cue : null);
      }

      function fault(res, kind) {
        switch (kind) {
          case '404': case '500': res.writeHead(Number(kind)); return res.end('fault ' + kind);
          case '503': return replyLobby(res, 'fault/503', { success: true, busy: true }, 503);
          case 'garbage': return sendPieces(res, 200, Buffer.from('this is not lzma at all'), 'application/octet-stream');
          case 'no-ts': return sendPieces(res, 200, lzmaAlone(Buffer.from('{"success":true}')), 'application/octet-stream');
          case 'not-json': return sendPieces(res, 200, lzmaAlone(Buffer.from('{"success":')), 'application/octet-stream');
          case 'over-limit': return sendPieces(res, 200, overLimit(), 'application/octet-stream');
          case 'hang': hanging.add(res); return undefined;
          case 'slow': return setTimeout(() => replyLobby(res, 'fault/slow', { success: true, slow: true }), 2000);
          default: res.writeHead(404); return res.end();
        }
      }

      // The next cue of a path, used up unless it stands ("times" -1).
      function takeFault(p) {
        const list = faults.get(p);
        if (!list || !list.length) return null;
        const cue = list[0];
        if (cue.times > 0 && --cue.times === 0) list.shift();
        if (!list.length) faults.delete(p);
        return cue;
      }
      // body: the reply the request would have had, when it is known ("cut" sends a part of it).
      function fail(req, res, p, cue, body) {
        log({ ev: 'fault', path: p, kind: cue.kind });
        switch (cue.kind) {
          // The link drops mid-reply: the headers promise the whole length, half of it comes.
          case 'cut': {
            const whole = body && body.length > 1 ? body : Buffer.alloc(64, 0x5d);
            res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': whole.length });
            res.write(whole.subarray(0, Math.floor(whole.length / 2)));
            setTimeout(() => req.socket.destroy(), 20);
            return undefined;
          }
          // Wrong lengths: "long" promises more than it sends and keeps the connection
          // open (the client waits for the rest); "short" promises half and sends all.
          case 'long': {
            const whole = body && body.length > 1 ? body : Buffer.alloc(64, 0x5d);
            res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': whole.length + 64 });
            res.write(whole);
            hanging.add(res);
            res.on('close', () => hanging.delete(res));
            return undefined;
          }
          case 'short': {
            const whole = body && body.length > 1 ? body : Buffer.alloc(64, 0x5d);
            const half = Math.floor(whole.length / 2);
            res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': half });
            res.end(whole.subarray(0, half));
            req.socket.write(whole.subarray(half));  // past the length: the rest lies on the connection
            return undefined;
          }
          case 'hang':
            hanging.add(res);
            res.on('close', () => hanging.delete(res));
            return undefined;
          // A TCP reset under the TLS layer: the client sees the connection die.
          case 'reset': {
            const raw = req.socket._parent || req.socket;
            try { raw.resetAndDestroy(); } catch (e) { raw.destroy(); }
            return undefined;
          }
          case 'close': req.socket.end(); return undefined;
          // The version document or a file, held back (its whole body, late).
          case 'delay': {
            const type = p === 'version.json' || p === 'res/fileList' ? 'application/json' : 'application/octet-stream';
            setTimeout(() => { if (!res.destroyed) sendPieces(res, 200, body || Buffer.alloc(0), type); }, cue.ms);
            return undefined;
          }
          case 'garbage': return sendPieces(res, 200, Buffer.from('this is not lzma at all'), 'application/octet-stream');
          default: res.writeHead(Number(cue.kind)); return res.end();
        }
      }
      // The world acted (or answers a re-send from its record); that answer is lost or spoilt on
      // the way ("cut" sends half of it).
      function spoilt(req, res, p, cue, reply) {
        const withTs = Object.assign({}, reply);
        if (!('ts' in withTs)) withTs.ts = now();
        log({ ev: 'fault-after', path: p });
        return fail(req, res, p, cue, wireBody(p, withTs));
      }
      const FAULT_KINDS = ['hang', 'reset', 'close', 'cut', 'long', 'short', 'garbage', '404', '500', '503'];
      // Cues that spoil nothing: the world acts and its answer is paced, held "ms" longer
      // ("delay") or delivered twice on its connection ("twice").
      const PACE_KINDS = ['delay', 'twice'];
      // An edge cue spoils nothing: the world acts and its reply goes out reshaped.
      const EDGE = 'edge';
      function edged(res, p, cue, reply) {
        log({ ev: 'edge', path: p, shape: cue.shape });
        return replyLobby(res, p, edges.reshape(reply, cue.shape));
      }
      // The answer of an acted-on request under its cue.
      function cued(req, res, p, cue, reply) {
        if (cue.kind === EDGE) return edged(res, p, cue, reply);
        if (PACE_KINDS.includes(cue.kind)) return replyLobby(res, p, reply, 200, cue);
        return spoilt(req, res, p, cue, reply);
      }

      function clockState() {
        return { now: now(), offset: clock.frozen !== null ? clock.frozen - wall() : clock.offset, frozen: clock.frozen !== null };
      }
      function moveClock(body) {
        if (Number.isFinite(body.set)) {
          if (clock.frozen !== null) clock.frozen = Math.floor(body.set);
          else clock.offset = Math.floor(body.set) - wall();
        }
        if (Number.isFinite(body.advance)) {
          if (clock.frozen !== null) clock.frozen += Math.floor(body.advance);
          else clock.offset += Math.floor(body.advance);
        }
        if (body.freeze === true && clock.frozen === null) clock.frozen = now();
        if (body.freeze === false && clock.frozen !== null) {
          clock.offset = clock.frozen - wall();
          clock.frozen = null;
        }
        return clockState();
      }

      function readBody(req, limit, done) {
        const chunks = [];
        let size = 0;
        req.on('data', (c) => {
          size += c.length;
          if (size > limit) { req.destroy(); return; }
          chunks.push(c);
        });
        req.on('end', () => done(Buffer.concat(chunks)));
      }

      function control(req, res, url, raw) {
        let body = {};
        try { body = raw.length ? JSON.parse(raw.toString('utf8')) : {}; } catch (e) { body = {}; }
        const json = (obj) => { res.writeHead(200, { 'content-type': 'application/json' }); res.end(JSON.stringify(obj)); };
        switch (url.pathname) {
          case '/sandbox/requests': return json(requests);
          case '/sandbox/push-log': return json(pushLog);
          case '/sandbox/push': push(String(body.event || ''), body.payload, body.to); return json({ ok: true });
          case '/sandbox/push-all': {
            const to = body.to;
            const shapes = pushShapes(to && to[0]);
            for (const [event, payload] of shapes) push(event, payload, to);
            return json({ ok: true, events: shapes.map((s) => s[0]) });
          }
          case '/sandbox/push-burst': {
            // n events back to back, for the client's event rate.
            const n = Math.min(Number(body.n) || 0, 100000);
            for (let i = 0; i < n; i++) push('NEW_MSG', { i }, body.to);
            return json({ ok: true, n });
          }
          case '/sandbox/drop': {
            // {"id"}: only that player's connections (one member's link cut), else every one.
            const only = typeof body.id === 'string' && body.id ? body.id : null;
            let n = 0;
            for (const [, s] of io.of('/').sockets) {
              if (only && s.data.playerId !== only) continue;
              s.conn.close();
              n += 1;
            }
            return json({ ok: true, dropped: n });
          }
          case '/sandbox/push-fault': return json(pushFault(body));
          case '/sandbox/mode':
            for (const k of ['version', 'files', 'login', 'sdkCheck']) if (typeof body[k] === 'string') modes[k] = body[k];
            return json(modes);
          case '/sandbox/fault': {
            if (body.clear === true) {
              if (typeof body.path === 'string') faults.delete(body.path); else faults.clear();
              return json({ ok: true });
            }
            const kind = String(body.kind);
            const edge = kind === EDGE && edges.SHAPES.includes(body.shape);
            const pace = PACE_KINDS.includes(kind) && (body.ms === undefined || (Number.isInteger(body.ms) && body.ms >= 0));
            if (typeof body.path !== 'string' || !body.path || !(FAULT_KINDS.includes(kind) || edge || pace) ||
                (kind === 'twice' && (/^res\//.test(body.path) || body.path === 'version.json'))) {
              res.writeHead(400, { 'content-type': 'application/json' });
              return res.end(JSON.stringify({ ok: false, kinds: FAULT_KINDS.concat([EDGE], PACE_KINDS), shapes: edges.SHAPES }));
            }
            const times = Number.isInteger(body.times) && body.times !== 0 ? body.times : 1;
            const cue = edge ? { kind, shape: body.shape, times, after: true }
              : pace ? { kind, ms: kind === 'delay' ? (body.ms === undefined ? 5000 : body.ms) : 0, times, after: true }
                : body.after === true ? { kind, times, after: true } : { kind, times };
            faults.set(body.path, (faults.get(body.path) || []).concat([cue]));
            return json({ ok: true, queued: faults.get(body.path).length });
          }
          case '/sandbox/faults': return json(Object.fromEntries(faults));
          case '/sandbox/clock': return json(req.method === 'POST' ? moveClock(body) : clockState());
          case '/sandbox/replays': {
            // {"copies": n} copies the newest recording n times, {"drop": id} forgets one, {"drop": "*"} all.
            if (!battle || !battle.copyReplay) return json({ ok: false });
            const copied = Number.isInteger(body.copies) ? battle.copyReplay(body.copies) : [];
            if (typeof body.drop === 'string') battle.dropReplay(body.drop === '*' ? undefined : body.drop);
            return json({ ok: true, copied, ids: battle.replayIds() });
          }
          case '/sandbox/world/player': return json(world ? world.player(url.searchParams.get('id') || '') : null);
          default:
            if (url.pathname.startsWith('/sandbox/world/') && world) {
              return json(world.handle('sandbox/' + url.pathname.slice('/sandbox/world/'.length), body, {}) || { success: false });
            }
            res.writeHead(404);
            return res.end();
        }
      }

      server = https.createServer({ key: tls.key, cert: tls.cert }, (req, res) => {
        const url = new URL(req.url, 'https://' + host);
        if (url.pathname.startsWith('/socket.io/')) return undefined;  // the push server's
        readBody(req, 1 << 20, (raw) => {
          if (url.pathname.startsWith('/sandbox/')) return control(req, res, url, raw);
          if (req.method === 'GET' && url.pathname === '/version.json') {
            log({ ev: 'version', query: url.search });
            requests.push({ path: 'version.json', query: url.search });
            const vcue = takeFault('version.json');
            if (vcue) return fail(req, res, 'version.json', vcue, Buffer.from(JSON.stringify(versionDocument())));
            const m = modes.version;
            if (m === 'hang') return hanging.add(res);
            if (m === '404' || m === '500') { res.writeHead(Number(m)); return res.end(); }
            if (m === 'garbage') return sendPieces(res, 200, Buffer.from('<html>not a version'), 'text/plain');
            return sendPieces(res, 200, Buffer.from(JSON.stringify(versionDocument())), 'application/json');
          }
          if (req.method === 'GET' && url.pathname === '/login1sdk') {
            // The query carries the login token: only the names of its members are kept.
            const keys = [...url.searchParams.keys()];
            requests.push({ path: 'login1sdk', keys, uin: url.searchParams.get('uin') || '' });
            log({ ev: 'sdk-check', keys });
            const m = modes.sdkCheck;
            if (m === 'hang') return hanging.add(res);
            if (m === 'none') return res.destroy();
            if (m === 'error') { res.writeHead(500); return res.end(); }
            return sendPieces(res, 200, Buffer.from(m === 'other' ? '1' : '0'), 'text/plain');
          }
          if (req.method === 'GET' && url.pathname.startsWith('/res/and/')) {
            const name = decodeURIComponent(url.pathname.slice('/res/and/'.length));
            requests.push({ path: 'res/' + name });
            log({ ev: 'file', name });
            const fcue = takeFault('res/' + name);
            if (fcue) {
              const whole = name === 'fileList' ? Buffer.from(JSON.stringify(fileList(files, modes.files)))
                : Object.prototype.hasOwnProperty.call(files, name) ? files[name] : extraFile(name);
              return fail(req, res, 'res/' + name, fcue, whole);
            }
            if (name === 'fileList') return sendPieces(res, 200, Buffer.from(JSON.stringify(fileList(files, modes.files))), 'application/json');
            if (name === 'huge') return sendPieces(res, 200, overLimit(), 'application/octet-stream');
            if (Object.prototype.hasOwnProperty.call(files, name)) return sendPieces(res, 200, files[name], 'application/octet-stream');
            const extra = extraFile(name);
            if (extra) return sendPieces(res, 200, extra, 'application/octet-stream');
            res.writeHead(404);
            return res.end();
          }
          if (req.method === 'POST' && url.pathname.startsWith('/lobby/')) {
            const p = url.pathname.slice('/lobby/'.length);
            const text = raw.toString('utf8');
            requests.push({ path: p, body: text });
            log({ ev: 'request', path: p, bytes: raw.length });
            const cue = takeFault(p);
            if (cue && cue.kind !== EDGE && !PACE_KINDS.includes(cue.kind) && (!cue.after || p === 'login')) {
              // The world never saw this request: its re-send is this one, not the
              // last one acted on (the same body may be an earlier, answered request).
              let seen = null;
              try { seen = JSON.parse(text); } catch (e) { /* no player to forget */ }
              if (seen && typeof seen.id === 'string') lastDone.delete(seen.id + '\n' + p);
              return fail(req, res, p, cue);
            }
            if (p.startsWith('fault/')) return fault(res, p.slice('fault/'.length));
            let body;
            try { body = JSON.parse(text); } catch (e) { res.writeHead(400); return res.end('not JSON'); }
            if (p === 'login') return login(res, body, cue);
            const doneKey = (body && typeof body.id === 'string' ? body.id : '') + '\n' + p;
            const done = lastDone.get(doneKey);
            if (body && body.retry === true && done && done.body === unmarked(body) && Date.now() - done.at <= RETRY_WINDOW_S * 1000) {
              log({ ev: 'retry-answered', path: p });
              if (cue) return cued(req, res, p, cue, done.reply);
              return replyLobby(res, p, done.reply);
            }
            const reply = world ? world.handle(p, body, {}) : null;
            if (!reply) { res.writeHead(404); return res.end(); }
            if (typeof reply.sandboxFault !== 'string' && body && typeof body === 'object') {
              lastDone.set(doneKey, { body: unmarked(body), reply: JSON.parse(JSON.stringify(reply)), at: Date.now() });
            }
            // An injected entry that asks for a failure instead of a reply. The world
            // did not act on this request: its re-send is a new go, never the answer
            // to an earlier request of the same body.
            if (typeof reply.sandboxFault === 'string') {
              if (!FAULT_KINDS.includes(reply.sandboxFault)) { res.writeHead(400); return res.end('bad fault kind'); }
              lastDone.delete(doneKey);
              return fail(req, res, p, { kind: reply.sandboxFault });
            }
            if (cue) return cued(req, res, p, cue, reply);
            return replyLobby(res, p, reply);
          }
          res.writeHead(404);
          return res.end();
        });
        return undefined;
      });
      server.on('error', reject);

      const { Server } = require('socket.io');
      // While the push refuses, a new connection's request is held without an answer.
      const allowRequest = (req, cb) => {
        if (pushRefuse && Date.now() < pushRefuse.until) {
          pushHeld.add(req.socket);
          req.socket.on('close', () => pushHeld.delete(req.socket));
          log({ ev: 'push-held' });
          return undefined;
        }
        return cb(null, true);
      };
      io = new Server(server, { allowEIO3: opts['push-eio3'] !== 'off', serveClient: false, pingInterval: 5000, pingTimeout: 4000, allowRequest });
      // "ONLINE" to a legion's members: how many of them have a push connection.
      const tellOnline = (id) => {
        const mates = world && world.clanMates ? world.clanMates(id) : [];
        if (!mates.length) return;
        const online = mates.filter((m) => { const r = io.sockets.adapter.rooms.get('player:' + m); return r && r.size > 0; });
        push('ONLINE', online.length, online);
      };
      io.on('connection', (socket) => {
        socket.on('disconnect', () => { if (socket.data.playerId) tellOnline(socket.data.playerId); });
        pushLog.connections += 1;
        log({ ev: 'push-connect', eio: socket.conn.protocol });
        const record = (event) => (payload) => {
          pushLog.events.push({ event, payload: payload === undefined ? null : payload, eio: socket.conn.protocol });
          log({ ev: 'push-in', event });
        };
        socket.on('REGISTER', (payload) => {
          record('REGISTER')(payload);
          if (payload && typeof payload.id === 'string' && payload.id) {
            for (const room of socket.rooms) if (room.startsWith('player:')) socket.leave(room);
            socket.join('player:' + payload.id);
            pushLog.registrations.push(payload.id);
            socket.data.playerId = payload.id;
            tellOnline(payload.id);
            if (world && freshIds.delete(payload.id)) {
              const step = (name) => () => world.handle('sandbox/legion-notices', { id: payload.id, step: name }, {});
              later(5000, step('join'));
              later(7000, step('donate'));
              later(8000, step('team'));
              later(18000, step('kick'));
            }
          }
        });
        for (const e of ['CHECK_IN', 'CHECK_OUT', 'ROOM_CHECK_IN', 'ROOM_CHECK_OUT', 'LEAGUE_CHECK_IN']) socket.on(e, record(e));
      });

      if (opts['keep-alive-ms'] !== undefined) server.keepAliveTimeout = Math.max(1, Number(opts['keep-alive-ms']) || 5000);
      let stallBase = null;
      stallServer = net.createServer((sock) => {
        stalled.add(sock);
        sock.on('error', () => {});
        sock.on('close', () => stalled.delete(sock));
      });
      stallServer.listen(0, host, () => {
        const sa = stallServer.address();
        stallBase = `https://${sa.family === 'IPv6' ? `[${sa.address}]` : sa.address}:${sa.port}/`;
      });
      server.listen(Number(opts.port || 0), host, () => {
        const a = server.address();
        const h = a.family === 'IPv6' ? `[${a.address}]` : a.address;
        base = `https://${h}:${a.port}/`;
        resolve({
          host: a.address, port: a.port, url: base, versionServer: base, lobbyUrl: base + 'lobby/', pushUrl: base,
          caFile: tls.caFile, world: !!world, files: Object.keys(files),
        });
      });
    });
  },
  stop() {
    return new Promise((resolve) => {
      for (const t of stopTimers) clearTimeout(t);
      stopTimers.clear();
      for (const res of hanging) { try { res.destroy(); } catch (e) { /* gone */ } }
      hanging.clear();
      for (const sock of pushHeld) { try { sock.destroy(); } catch (e) { /* gone */ } }
      pushHeld.clear();
      pushRefuse = null;
      if (io) io.close();
      for (const sock of stalled) sock.destroy();
      stalled.clear();
      if (stallServer) { stallServer.close(); stallServer = null; }
      const done = () => {
        if (tmpDir) fs.rmSync(tmpDir, { recursive: true, force: true });
        if (logStream) logStream.end();
        resolve();
      };
      if (server) server.close(done); else done();
    });
  },
};

function endRefuse() {
  pushRefuse = null;
  for (const sock of pushHeld) { try { sock.destroy(); } catch (e) { /* gone */ } }
  pushHeld.clear();
}

// The push link's misbehaviour on cue (POST /sandbox/push-fault).
function pushFault(body) {
  const kind = String(body.kind || '');
  const sockets = io ? [...io.of('/').sockets.values()] : [];
  switch (kind) {
    case 'hang':
      // Silent both ways: no heartbeat, no event goes out, nothing read is acted on.
      for (const s of sockets) {
        const c = s.conn;
        clearTimeout(c.pingIntervalTimer);
        clearTimeout(c.pingTimeoutTimer);
        c.schedulePing = () => {};
        c.resetPingTimeout = () => {};
        c.sendPacket = () => {};
        if (c.transport) c.transport.removeAllListeners('packet');
      }
      return { ok: true, kind, connections: sockets.length };
    case 'garbage':
      // Frames no Engine.IO reader takes: an unknown packet type, a cut event, binary noise.
      for (const s of sockets) {
        const ws = s.conn.transport && s.conn.transport.socket;
        if (!ws || typeof ws.send !== 'function') continue;
        ws.send('9garbage');
        ws.send('42["NEW_MAIL",{"id":');
        ws.send('42{"not":"an event"}');
        ws.send(Buffer.from([0xff, 0x00, 0x13, 0x37]));
      }
      return { ok: true, kind, connections: sockets.length };
    case 'refuse': {
      const ms = Number(body.ms) > 0 ? Number(body.ms) : 24 * 3600 * 1000;
      pushRefuse = { until: Date.now() + ms };
      for (const s of sockets) s.conn.close();
      // At its end the held requests are cut, so their clients try afresh.
      const t = setTimeout(() => { stopTimers.delete(t); if (pushRefuse && Date.now() >= pushRefuse.until) endRefuse(); }, ms);
      stopTimers.add(t);
      return { ok: true, kind, ms };
    }
    case 'clear':
      endRefuse();
      return { ok: true, kind };
    default:
      return { ok: false, kinds: ['hang', 'garbage', 'refuse', 'clear'] };
  }
}

// Every server event with the payload shape its readers expect.
function pushShapes(id) {
  return [
    ['NEW_MSG', null],
    ['NEW_DONATE', { id: 'req-1', name: 'Ally', donateCount: 2, count: 3, shipId: 4, moduleIdx: 1, from: 'Ally' }],
    ['CHECK_IN', { id: id || 'p' }],
    ['ONLINE', 42],
    ['LEAGUE_NEW_MSG', null],
    ['LEAGUE_CHECK_IN', { id: id || 'p' }],
    ['CLAN_JOB', '-1'],
    ['CLAN_CONFIRM', { clan: 'c-1', clanName: 'Tide', job: 0 }],
    ['REFRESH_TEAM', 'team-7'],
    ['NEW_TEAM', { id: 'team-7', name: 'Ally', donateCount: 0, shipId: 2, moduleIdx: 0 }],
    ['NEW_MAIL', null],
    ['ROOM_REFRESH', null],
    ['CHALLENGE_REFRESH', null],
  ];
}
