#!/usr/bin/env node
'use strict';
// The lobby's network shapes, from Node: node test/lobby-pacing-selftest.js
//   - a delay range: each reply waits a time of its own within it;
//   - split replies: the body comes in many small pieces, whole in the end;
//   - chunked replies: no length, the body in chunks;
//   - a kept-alive connection the server closes once it has been idle;
//   - "stall-lobby": the lobby address takes the connection and never answers the TLS handshake;
//   - one operation's answer held back ("delay" cue) or delivered twice on its connection ("twice").
const assert = require('assert');
const fs = require('fs');
const https = require('https');
const tls = require('tls');
const lzma = require('lzma');
const lobby = require('../services/lobby');

let info;
let ca;

// One lobby operation; resolves with the decoded reply, the body's pieces and the time taken.
function op(path, body, agent) {
  return new Promise((resolve, reject) => {
    const data = JSON.stringify(body);
    const t0 = Date.now();
    const req = https.request({ host: info.host, port: info.port, path: '/lobby/' + path, method: 'POST', ca, agent,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(data) } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({
        reply: JSON.parse(Buffer.from(lzma.decompress(Buffer.concat(chunks))).toString('utf8')),
        pieces: chunks.length, ms: Date.now() - t0, socket: req.socket, headers: res.headers,
      }));
    });
    req.on('error', reject);
    req.end(data);
  });
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A control of the sandbox: plain JSON in and out; resolves with {status, body}.
function control(pathName, body) {
  return new Promise((resolve, reject) => {
    const data = JSON.stringify(body);
    const req = https.request({ host: info.host, port: info.port, path: '/' + pathName, method: 'POST', ca,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(data) } }, (res) => {
      let t = '';
      res.on('data', (c) => { t += c; });
      res.on('end', () => resolve({ status: res.statusCode, body: t ? JSON.parse(t) : null }));
    });
    req.on('error', reject);
    req.end(data);
  });
}

// One lobby operation on a raw TLS connection kept open; resolves with every
// HTTP answer the connection carried within `ms` (status and decoded body each).
function rawAnswers(pathName, body, ms) {
  return new Promise((resolve, reject) => {
    const data = Buffer.from(JSON.stringify(body));
    let got = Buffer.alloc(0);
    const s = tls.connect({ host: info.host, port: info.port, ca, servername: 'localhost' }, () => {
      s.write(`POST /lobby/${pathName} HTTP/1.1\r\nhost: localhost\r\ncontent-type: application/json\r\n` +
        `content-length: ${data.length}\r\nconnection: keep-alive\r\n\r\n`);
      s.write(data);
    });
    s.on('data', (c) => { got = Buffer.concat([got, c]); });
    s.on('error', reject);
    setTimeout(() => {
      s.destroy();
      const answers = [];
      for (let at = 0; at < got.length;) {
        const head = got.indexOf('\r\n\r\n', at);
        if (head < 0) break;
        const lines = got.subarray(at, head).toString('latin1').split('\r\n');
        const len = Number((lines.find((l) => /^content-length:/i.test(l)) || ':-1').split(':')[1]);
        if (!(len >= 0) || head + 4 + len > got.length) break;
        const payload = got.subarray(head + 4, head + 4 + len);
        answers.push({ status: Number(lines[0].split(' ')[1]),
          reply: JSON.parse(Buffer.from(lzma.decompress(payload)).toString('utf8')) });
        at = head + 4 + len;
      }
      resolve(answers);
    }, ms);
  });
}

async function main() {
  info = await lobby.start({ host: '127.0.0.1', 'delay-ms': '150-300', 'split-ms': '3' });
  ca = fs.readFileSync(info.caFile);
  const agent = new https.Agent({ keepAlive: true, maxSockets: 1 });
  const first = await op('login', { gameId: { udId: 'pace-a' }, loginType: 0, needCreate: true }, agent);
  assert(first.reply.success && first.reply.id, 'the login arrives whole');
  assert(first.pieces > 10, `the body comes in small pieces (${first.pieces})`);
  const times = [];
  for (let i = 0; i < 4; i++) times.push((await op('listMails', { id: first.reply.id }, agent)).ms);
  assert(times.every((ms) => ms >= 150), `every reply waits at least the range's low end (${times})`);

  agent.destroy();
  await lobby.stop();

  // Chunked: no length, the body in chunks, whole in the end.
  info = await lobby.start({ host: '127.0.0.1', chunked: 'on', 'split-ms': '2' });
  ca = fs.readFileSync(info.caFile);
  const chunkedLogin = await op('login', { gameId: { udId: 'pace-c' }, loginType: 0, needCreate: true });
  assert(chunkedLogin.reply.success && chunkedLogin.reply.id, 'the chunked login arrives whole');
  assert.strictEqual(chunkedLogin.headers['transfer-encoding'], 'chunked');
  assert.strictEqual(chunkedLogin.headers['content-length'], undefined);
  await lobby.stop();

  // Reused while fresh; closed by the server once idle past keep-alive-ms.
  info = await lobby.start({ host: '127.0.0.1', 'keep-alive-ms': '300', version: 'stall-lobby' });
  ca = fs.readFileSync(info.caFile);
  const kept = new https.Agent({ keepAlive: true, maxSockets: 1 });
  const who = (await op('login', { gameId: { udId: 'pace-b' }, loginType: 0, needCreate: true }, kept)).reply.id;
  const a = await op('listMails', { id: who }, kept);
  const b = await op('listMails', { id: who }, kept);
  assert.strictEqual(a.socket.localPort, b.socket.localPort, 'a fresh connection is kept alive');
  const closed = new Promise((r) => b.socket.once('close', () => r(true)));
  assert.strictEqual(await Promise.race([closed, sleep(2000).then(() => false)]), true, 'an idle one is closed');
  kept.destroy();

  // The version document hands out a lobby address that never finishes a TLS handshake.
  const doc = await new Promise((resolve, reject) => {
    https.get({ host: info.host, port: info.port, path: '/version.json?env=t', ca }, (res) => {
      let t = '';
      res.on('data', (c) => { t += c; });
      res.on('end', () => resolve(JSON.parse(t)));
    }).on('error', reject);
  });
  const logic = new URL(doc.server.logic);
  assert.notStrictEqual(Number(logic.port), info.port, 'another port than the lobby\'s');
  assert.strictEqual(logic.hostname, '127.0.0.1');
  const shake = await new Promise((resolve) => {
    const s = tls.connect({ host: logic.hostname, port: Number(logic.port), ca, servername: 'localhost' }, () => resolve('done'));
    s.on('error', (e) => resolve('error ' + e.code));
    setTimeout(() => { s.destroy(); resolve('stalled'); }, 500);
  });
  assert.strictEqual(shake, 'stalled');
  await lobby.stop();

  // One operation's answer held back: the world acts at once, the answer comes later, and a
  // request sent after it on another connection is answered first.
  info = await lobby.start({ host: '127.0.0.1' });
  ca = fs.readFileSync(info.caFile);
  const me = (await op('login', { gameId: { udId: 'pace-d' }, loginType: 0, needCreate: true })).reply.id;
  assert.strictEqual((await control('sandbox/fault', { path: 'listMails', kind: 'delay', ms: 1500 })).status, 200);
  const order = [];
  const held = op('listMails', { id: me }).then((r) => { order.push('listMails'); return r; });
  await sleep(100);
  const quick = op('listSpans', { id: me }).then((r) => { order.push('listSpans'); return r; });
  const [heldReply, quickReply] = await Promise.all([held, quick]);
  assert.deepStrictEqual(order, ['listSpans', 'listMails'], 'the held answer comes after a later one');
  assert(heldReply.reply.success && Array.isArray(heldReply.reply.mails), 'the held answer is the whole reply');
  assert(quickReply.reply.success && Array.isArray(quickReply.reply.spans));
  // The version document too.
  assert.strictEqual((await control('sandbox/fault', { path: 'version.json', kind: 'delay', ms: 1500 })).status, 200);
  const seen = [];
  const doc2 = new Promise((resolve, reject) => {
    https.get({ host: info.host, port: info.port, path: '/version.json?env=t', ca }, (res) => {
      let t = '';
      res.on('data', (c) => { t += c; });
      res.on('end', () => { seen.push('version.json'); resolve(JSON.parse(t)); });
    }).on('error', reject);
  });
  await sleep(100);
  await op('listSpans', { id: me }).then(() => seen.push('listSpans'));
  assert(typeof (await doc2).server.logic === 'string', 'the held version document is whole');
  assert.deepStrictEqual(seen, ['listSpans', 'version.json']);
  for (const bad of [{ kind: 'delay', ms: -1 }, { kind: 'delay', ms: 'soon' }, { kind: 'twice', path: 'res/fileList' },
    { kind: 'twice', path: 'version.json' }]) {
    const r = await control('sandbox/fault', Object.assign({ path: 'listMails' }, bad));
    assert.strictEqual(r.status, 400, JSON.stringify(bad));
  }

  // Answered twice: the whole answer, then a copy of it on the same connection.
  assert.strictEqual((await control('sandbox/fault', { path: 'listMails', kind: 'twice' })).status, 200);
  const twice = await rawAnswers('listMails', { id: me }, 600);
  assert.strictEqual(twice.length, 2, 'two answers on the connection');
  assert.deepStrictEqual(twice[0], twice[1], 'the second is a copy of the first');
  assert(twice[0].status === 200 && Array.isArray(twice[0].reply.mails));
  const once = await rawAnswers('listMails', { id: me }, 300);
  assert.strictEqual(once.length, 1, 'the cue is used up');
  assert.strictEqual((await control('sandbox/fault', { path: 'login', kind: 'twice' })).status, 200);
  const login2 = await rawAnswers('login', { gameId: { udId: 'pace-d' }, loginType: 0, needCreate: true }, 600);
  assert.strictEqual(login2.length, 2, 'the login too');
  assert.strictEqual(login2[0].reply.id, me);
  await lobby.stop();
  process.stdout.write('lobby pacing self-test ok\n');
}

main().catch((e) => { console.error(e); process.exit(1); });
