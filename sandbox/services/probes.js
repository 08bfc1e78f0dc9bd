'use strict';
// Region latency probe servers: one TCP listener per battle region on
// loopback. Each accepted connection gets the battle server's handshake
// (docs/handshake.md: a 10-byte greeting, the client's 18-byte reply checked)
// and then frames both ways in the battle framing (u16 LE total length
// counting itself, u16 LE message id, protobuf body); every PB_Ping (304) is
// answered with a PB_Pong (305) carrying the same user_data. Everything else
// is ignored.
//
// Misbehaviours, per region (the battle server's: silence, close, slow):
//   --probes-behave "R2=silent,R3=close:4,R4=slow:300,R5=mute,R6=stop:4"
//     silent    handshake, then never an answer
//     mute      not even the greeting
//     close[:N] close the connection after N answers (0: right after the handshake)
//     stop:N    answer N pings, then fall silent
//     slow:MS   each answer MS milliseconds late
//     refuse    no listener: the region's port is taken and let go at once,
//               so every connection to it is refused
//   --probes-regions "R1,R2,R3"   the regions (default R1,R2,R3), one server each
//   --probes-per-region N         servers per region (default 1)
//   --probes-delay MS             every answer at least this late (default 0)
//   --probes-tag XY               the handshake tag (default KH)
//   --probes-log FILE             one JSON line per event
//
// info: { host, regions: [{region, port, behave}], serverList: [{region, servers: [{host, port}]}] };
// require('./probes').serverList() gives the same list to other services (the
// lobby's login reply carries it as the profile's serverList).

const crypto = require('crypto');
const fs = require('fs');
const net = require('net');
const path = require('path');
const protobuf = require('protobufjs');

const PROTO = path.join(__dirname, '..', '..', 'proto', 'all_msg.proto');
const GREETING_HEADER = Buffer.from([0x4b, 0x48, 0x42, 0x53, 0x01, 0x00]); // "KHBS", version 1
const REPLY_SIZE = 18;
const MIN_FRAME = 4;
const MAX_FRAME = 61442;

let schema = null;
function loadSchema() {
  if (schema) return schema;
  const root = new protobuf.Root().loadSync(PROTO, { keepCase: true });
  const ids = root.lookupEnum('all_msg.MsgType').values;
  schema = {
    Ping: root.lookupType('all_msg.PB_Ping'),
    Pong: root.lookupType('all_msg.PB_Pong'),
    PING: ids.MT_PB_Ping,
    PONG: ids.MT_PB_Pong,
  };
  return schema;
}

function derive(r, k) {
  const d = Buffer.alloc(8);
  for (let i = 0; i < 8; i++) d[i] = ((r[i] ^ k[i & 3]) + 0x1f * i + 0xa5) & 0xff;
  return d;
}

function frame(id, body) {
  const head = Buffer.alloc(4);
  head.writeUInt16LE(body.length + 4, 0);
  head.writeUInt16LE(id, 2);
  return Buffer.concat([head, body]);
}

function parseBehave(text) {
  const out = new Map();
  if (!text || text === true) return out;
  for (const part of String(text).split(',')) {
    const m = /^\s*([^=\s]+)\s*=\s*(silent|mute|close|stop|slow|refuse)(?::(\d+))?\s*$/.exec(part);
    if (!m) throw new Error(`probes: cannot read --probes-behave entry "${part}"`);
    out.set(m[1], { kind: m[2], n: m[3] === undefined ? 0 : Number(m[3]) });
  }
  return out;
}

class Probe {
  constructor(socket, region, behave, s) {
    this.socket = socket;
    this.region = region;
    this.behave = behave;  // { kind, n } or null
    this.s = s;
    this.inbuf = Buffer.alloc(0);
    this.phase = 'greeting';
    this.answers = 0;
    this.timers = new Set();
    this.key = crypto.randomBytes(4);
    socket.setNoDelay(true);
    socket.on('data', (d) => this.onData(d));
    socket.on('error', () => this.finish());
    socket.on('close', () => this.finish());
    this.log({ ev: 'connect' });
    if (this.is('mute')) { this.phase = 'mute'; return; }
    socket.write(Buffer.concat([GREETING_HEADER, this.key]));  // one write: one receive on the client
    this.phase = 'handshake';
  }

  is(kind) { return this.behave && this.behave.kind === kind; }

  log(obj) {
    if (!this.s.log) return;
    try {
      fs.appendFileSync(this.s.log, JSON.stringify(Object.assign({ t: Date.now(), region: this.region }, obj)) + '\n');
    } catch (e) { /* logging never stops a probe */ }
  }

  finish() {
    for (const t of this.timers) clearTimeout(t);
    this.timers.clear();
    this.phase = 'closed';
  }

  close(why) {
    this.log({ ev: 'close', why });
    this.phase = 'closed';
    this.socket.end();
  }

  onData(d) {
    if (this.phase === 'closed' || this.phase === 'mute') return;
    this.inbuf = Buffer.concat([this.inbuf, d]);
    if (this.phase === 'handshake') {
      if (this.inbuf.length < REPLY_SIZE) return;
      const reply = this.inbuf.subarray(0, REPLY_SIZE);
      this.inbuf = this.inbuf.subarray(REPLY_SIZE);
      const tagOk = reply.subarray(0, 2).equals(Buffer.from(this.s.tag, 'ascii'));
      const dOk = derive(reply.subarray(2, 10), this.key).equals(reply.subarray(10, 18));
      if (!tagOk || !dOk) { this.log({ ev: 'refuse', why: tagOk ? 'derivation' : 'tag' }); this.socket.destroy(); return; }
      this.phase = 'frames';
      this.log({ ev: 'handshake' });
      if (this.is('close') && this.behave.n === 0) { this.close('close after the handshake'); return; }
    }
    while (this.phase === 'frames' && this.inbuf.length >= 4) {
      const len = this.inbuf.readUInt16LE(0);
      if (len < MIN_FRAME || len > MAX_FRAME) { this.log({ ev: 'refuse', why: `frame length ${len}` }); this.socket.destroy(); return; }
      if (this.inbuf.length < len) return;
      const id = this.inbuf.readUInt16LE(2);
      const body = this.inbuf.subarray(4, len);
      this.inbuf = this.inbuf.subarray(len);
      if (id === schema.PING) this.onPing(body);
    }
  }

  onPing(body) {
    let userData = '';
    try { userData = schema.Ping.decode(body).user_data || ''; } catch (e) { return; }
    this.log({ ev: 'ping', user: userData });
    if (this.is('silent')) return;
    if (this.is('stop') && this.answers >= this.behave.n) return;
    const delay = this.s.delay + (this.is('slow') ? this.behave.n : 0);
    const answer = () => {
      if (this.phase !== 'frames' || this.socket.destroyed) return;
      this.answers++;
      this.socket.write(frame(schema.PONG, Buffer.from(schema.Pong.encode({ user_data: userData }).finish())));
      this.log({ ev: 'pong', n: this.answers });
      if (this.is('close') && this.answers >= this.behave.n) this.close(`close after ${this.answers} answers`);
    };
    if (delay <= 0) { answer(); return; }
    const t = setTimeout(() => { this.timers.delete(t); answer(); }, delay);
    this.timers.add(t);
  }
}

let servers = [];
let list = [];

function settle(o) {
  const regions = String(o.regions === undefined || o.regions === true ? 'R1,R2,R3' : o.regions)
    .split(',').map((r) => r.trim()).filter((r) => r.length > 0);
  const s = {
    host: o.host || '127.0.0.1',
    regions,
    perRegion: Math.max(1, Math.min(8, Number(o['per-region'] || 1) | 0)),
    delay: Math.max(0, Number(o.delay || 0) | 0),
    tag: String(o.tag === undefined || o.tag === true ? 'KH' : o.tag),
    behave: parseBehave(o.behave),
    log: o.log && o.log !== true ? String(o.log) : null,
  };
  if (!/^[\x20-\x7e]{2}$/.test(s.tag)) throw new Error('probes: --probes-tag must be 2 ASCII characters');
  return s;
}

function listen(s, region, behave) {
  return new Promise((resolve, reject) => {
    const srv = net.createServer((socket) => { srv.probes.add(new Probe(socket, region, behave, s)); });
    srv.probes = new Set();
    srv.on('error', reject);
    srv.listen(0, s.host, () => resolve(srv));
  });
}

// A port of the host with nothing listening on it.
function refusingPort(s) {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.on('error', reject);
    srv.listen(0, s.host, () => { const a = srv.address(); srv.close(() => resolve(a)); });
  });
}

module.exports = {
  name: 'probes',
  async start(cli) {
    loadSchema();
    const s = settle(cli || {});
    servers = [];
    list = [];
    const regions = [];
    for (const region of s.regions) {
      const behave = s.behave.get(region) || null;
      const entry = { region, servers: [] };
      for (let i = 0; i < s.perRegion; i++) {
        if (behave && behave.kind === 'refuse') {
          const a = await refusingPort(s);
          entry.servers.push({ host: a.address, port: a.port });
          regions.push({ region, port: a.port, behave: 'refuse' });
          continue;
        }
        const srv = await listen(s, region, behave);
        servers.push(srv);
        const a = srv.address();
        entry.servers.push({ host: a.address, port: a.port });
        regions.push({ region, port: a.port, behave: behave ? `${behave.kind}${behave.n ? ':' + behave.n : ''}` : 'ok' });
      }
      list.push(entry);
    }
    return { host: s.host, regions, serverList: list };
  },
  stop() {
    const all = servers;
    servers = [];
    return Promise.all(all.map((srv) => new Promise((resolve) => {
      for (const p of srv.probes) p.socket.destroy();
      srv.close(() => resolve());
    })));
  },
  // The login reply's serverList for the probes running now.
  serverList() { return JSON.parse(JSON.stringify(list)); },
};
