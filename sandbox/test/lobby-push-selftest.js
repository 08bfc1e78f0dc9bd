#!/usr/bin/env node
'use strict';
// The push server's misbehaviour on cue, from Node: node test/lobby-push-selftest.js
//   - "garbage": frames no Engine.IO reader takes, on a connection that stays up;
//   - "hang": an open connection goes silent both ways (no event out, nothing read acted on);
//   - "refuse": open connections end and new ones get no answer until "clear", which cuts them;
//   - a drop of one player's connections leaves the others up.
const assert = require('assert');
const fs = require('fs');
const https = require('https');
const WebSocket = require('ws');
const lobby = require('../services/lobby');

let info;
let ca;

function control(path, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? '' : JSON.stringify(body);
    const req = https.request({ host: info.host, port: info.port, path: '/sandbox/' + path, method: body === undefined ? 'GET' : 'POST', ca,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(data) } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve(JSON.parse(Buffer.concat(chunks).toString('utf8'))));
    });
    req.on('error', reject);
    req.end(data);
  });
}

// A bare Socket.IO client on one WebSocket: every frame it gets, in order.
function connect() {
  const ws = new WebSocket(`wss://127.0.0.1:${info.port}/socket.io/?EIO=4&transport=websocket`, { ca, servername: 'localhost' });
  const c = { ws, frames: [], opened: false, closed: false, waiters: [] };
  const wake = () => { for (const w of c.waiters.splice(0)) w(); };
  ws.on('message', (d, binary) => {
    const text = binary ? Buffer.from(d) : d.toString('utf8');
    if (!binary && text === '2') ws.send('3');  // the heartbeat
    if (!binary && text.startsWith('0')) ws.send('40');
    if (!binary && text.startsWith('40')) c.opened = true;
    c.frames.push(text);
    wake();
  });
  ws.on('close', () => { c.closed = true; wake(); });
  ws.on('error', () => { c.closed = true; wake(); });
  return c;
}
// Until the condition holds, at most ms (then the condition's last answer).
function until(c, cond, ms = 3000) {
  return new Promise((resolve) => {
    const check = () => {
      if (cond()) { clearTimeout(t); return resolve(true); }
      c.waiters.push(check);
      return undefined;
    };
    const t = setTimeout(() => resolve(cond()), ms);
    check();
  });
}
const events = (c, name) => c.frames.filter((f) => typeof f === 'string' && f.startsWith('42["' + name + '"'));
const register = (c, id) => c.ws.send('42' + JSON.stringify(['REGISTER', { id }]));

async function main() {
  info = await lobby.start({ host: '127.0.0.1' });
  ca = fs.readFileSync(info.caFile);

  // garbage: written on the open link, which carries the next event as before.
  const a = connect();
  assert(await until(a, () => a.opened), 'connected');
  register(a, 'push-a');
  await new Promise((r) => setTimeout(r, 100));  // its registration is in
  const g = await control('push-fault', { kind: 'garbage' });
  assert.deepStrictEqual([g.ok, g.connections], [true, 1]);
  await control('push', { event: 'ONLINE', payload: 3 });
  assert(await until(a, () => events(a, 'ONLINE').length === 1), 'the event after the garbage');
  const before = a.frames.indexOf(events(a, 'ONLINE')[0]);
  const noise = a.frames.slice(0, before).filter((f) => Buffer.isBuffer(f) || f === '9garbage' || f.startsWith('42{') || f === '42["NEW_MAIL",{"id":');
  assert.strictEqual(noise.length, 4, 'four frames of garbage came first');
  assert.strictEqual(a.closed, false);

  // hang: nothing goes out to it and what it sends is not acted on.
  const h = await control('push-fault', { kind: 'hang' });
  assert.strictEqual(h.connections, 1);
  const frames = a.frames.length;
  const registrations = (await control('push-log')).registrations.length;
  register(a, 'push-a2');
  await control('push', { event: 'NEW_MAIL', payload: null });
  await until(a, () => a.frames.length > frames, 700);
  assert.strictEqual(a.frames.length, frames, 'silent');
  assert.strictEqual((await control('push-log')).registrations.length, registrations, 'its registration unread');
  assert.strictEqual(a.closed, false, 'and still open');
  a.ws.terminate();

  // refuse: the open link ends; a new one is held unanswered until "clear" cuts it; then one opens.
  const b = connect();
  assert(await until(b, () => b.opened), 'connected');
  const r = await control('push-fault', { kind: 'refuse' });
  assert.strictEqual(r.ok, true);
  assert(await until(b, () => b.closed), 'the open link ended');
  const held = connect();
  await until(held, () => held.frames.length > 0 || held.closed, 700);
  assert.deepStrictEqual([held.frames.length, held.closed], [0, false], 'no answer, not closed');
  await control('push-fault', { kind: 'clear' });
  assert(await until(held, () => held.closed), 'the held request is cut at the end');
  const c = connect();
  assert(await until(c, () => c.opened), 'connected again');
  c.ws.terminate();

  // refuse for a while: its end cuts the held request by itself.
  // Long enough that the connection lands inside it on a loaded machine too.
  await control('push-fault', { kind: 'refuse', ms: 1500 });
  const brief = connect();
  assert(await until(brief, () => brief.closed, 5000), 'cut when the refusal ends');
  assert.strictEqual(brief.opened, false, 'held, never answered');
  const again = connect();
  assert(await until(again, () => again.opened), 'connected after it');
  again.ws.terminate();

  // drop of one player: his link ends, the other member's stays and hears the next event.
  const mine = connect();
  const other = connect();
  assert(await until(mine, () => mine.opened) && await until(other, () => other.opened), 'both connected');
  register(mine, 'push-d');
  register(other, 'push-e');
  await new Promise((r) => setTimeout(r, 100));
  assert.strictEqual((await control('drop', { id: 'push-d' })).dropped, 1);
  assert(await until(mine, () => mine.closed), 'his link ended');
  await control('push', { event: 'ONLINE', payload: 1, to: ['push-e'] });
  assert(await until(other, () => events(other, 'ONLINE').length >= 1), 'the other link carries on');
  assert.strictEqual(other.closed, false);
  other.ws.terminate();

  assert.strictEqual((await control('push-fault', { kind: 'nonsense' })).ok, false);
  await lobby.stop();
  process.stdout.write('lobby push self-test ok\n');
}

main().catch((e) => { console.error(e); process.exit(1); });
