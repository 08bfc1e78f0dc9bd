#!/usr/bin/env node
'use strict';
// The lobby's network shapes, from Node: node test/lobby-pacing-selftest.js
//   - a delay range: each reply waits a time of its own within it;
//   - split replies: the body comes in many small pieces, whole in the end;
//   - chunked replies: no length, the body in chunks;
//   - a kept-alive connection the server closes once it has been idle;
//   - "stall-lobby": the lobby address takes the connection and never answers the TLS handshake.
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
  process.stdout.write('lobby pacing self-test ok\n');
}

main().catch((e) => { console.error(e); process.exit(1); });
