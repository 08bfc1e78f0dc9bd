#!/usr/bin/env node
'use strict';
// Quick check of the battle stand-in from Node: handshake, login, match,
// start, a few relayed frames in order, ping and pong, game over.
//   node sandbox/test/battle-selftest.js
const assert = require('assert');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const battle = require('../services/battle');
const { frame, root } = require('../tools/miniclient');

const ids = root.lookupEnum('all_msg.MsgType').values;
const nameOf = new Map(Object.entries(ids).map(([k, v]) => [v, k.slice(3)]));

// A scenario module that sends from onFrame: once without a frame, once with its own.
function scenarioFile() {
  const file = path.join(os.tmpdir(), `battle-selftest-${process.pid}.js`);
  fs.writeFileSync(file, `module.exports = { onFrame(f, api) {
    if (f === 11) api.send('PB_WS_SC_DepthBomb', { id: 1 });
    if (f === 12) api.send('PB_WS_SC_DepthBomb', { id: 2, frame: 99 });
  } };\n`);
  return file;
}

async function main() {
  const scenario = scenarioFile();
  const info = await battle.start({ host: '127.0.0.1', 'frame-ms': '20', 'over-frame': '13', 'remote-frame': '10', 'run-on': '2', 'prepare-ms': '50', scenario });
  const sock = net.connect(info.port, info.host);
  let buf = Buffer.alloc(0);
  let phase = 'greeting';
  const got = [];
  const done = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('timeout; got ' + got.map((g) => g.name).join(','))), 5000);
    sock.on('data', (d) => {
      buf = Buffer.concat([buf, d]);
      if (phase === 'greeting') {
        if (buf.length < 10) return;
        assert.deepStrictEqual([...buf.subarray(0, 6)], [0x4b, 0x48, 0x42, 0x53, 1, 0]);
        const k = buf.subarray(6, 10);
        buf = buf.subarray(10);
        const r = Buffer.from([1, 2, 3, 4, 5, 6, 7, 8]);
        sock.write(Buffer.concat([Buffer.from('KH'), r, battle.derive(r, k)]));
        sock.write(frame('PB_WS_CS_Login', { user_id: 'u1', version: '1' }));
        sock.write(frame('PB_Ping', { user_data: 'u1' }));
        phase = 'frames';
      }
      while (buf.length >= 4 && buf.length >= buf.readUInt16LE(0)) {
        const len = buf.readUInt16LE(0);
        const id = buf.readUInt16LE(2);
        const name = nameOf.get(id);
        const msg = root.lookupType('all_msg.' + name).decode(buf.subarray(4, len));
        buf = buf.subarray(len);
        got.push({ name, msg });
        if (name === 'PB_WS_SC_StaticGameInfo') sock.write(frame('PB_WS_CS_StartGame', {}));
        if (name === 'PB_WS_SC_DynamicGameInfo') {
          sock.write(frame('PB_WS_MoveCmdEx', { frame: 10, cmd: battle.packCmd({ pid: 0, forward: 3 }) }));
          sock.write(frame('PB_WS_CS_GameplayPing', { lag_frames: 1 }));
        }
        if (name === 'PB_WS_SC_GameOver') { clearTimeout(timer); resolve(); }
      }
    });
  });
  await done;
  const names = got.map((g) => g.name);
  assert.ok(names.includes('PB_Pong'));
  assert.strictEqual(names.filter((n) => n === 'PB_WS_SC_LoginSucceed').length, 1);
  assert.ok(names.indexOf('PB_WS_SC_PrepareGameInfo') < names.indexOf('PB_WS_SC_StaticGameInfo'));
  assert.ok(names.includes('PB_WS_SC_GameplayPong'));
  const batches = got.filter((g) => g.name === 'PB_WS_MoveCmdExs');
  assert.strictEqual(batches.length, 4); // frames 10..13
  assert.strictEqual(batches[0].msg.movecmds.length, 2);
  const over = got.find((g) => g.name === 'PB_WS_SC_GameOver').msg;
  assert.strictEqual(over.frame, 13);
  // Scenario sends are stamped with the frame they go out in; a frame of their own is kept.
  const bombs = got.filter((g) => g.name === 'PB_WS_SC_DepthBomb').map((g) => [g.msg.id, g.msg.frame]);
  assert.deepStrictEqual(bombs, [[1, 11], [2, 99]]);
  fs.unlinkSync(scenario);
  sock.destroy();
  await battle.stop();
  console.log('battle self-test passed:', names.length, 'frames');
}

main().catch((e) => { console.error(e); process.exit(1); });
