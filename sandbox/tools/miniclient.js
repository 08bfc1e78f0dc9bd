'use strict';
// The least battle client that plays a battle on the battle stand-in: the
// handshake, the login, a confirmed pick, the start request, one idle packed
// command per relayed frame, until the game over. For the self-test and for
// recording replay content without the real client.
const net = require('net');
const path = require('path');
const protobuf = require('protobufjs');
const battle = require('../services/battle');

const root = new protobuf.Root().loadSync(path.join(__dirname, '..', '..', 'proto', 'all_msg.proto'), { keepCase: true });
const ids = root.lookupEnum('all_msg.MsgType').values;
const nameOf = new Map(Object.entries(ids).map(([k, v]) => [v, k.slice(3)]));

function frame(type, body) {
  const T = root.lookupType('all_msg.' + type);
  const b = Buffer.from(T.encode(T.fromObject(body)).finish());
  const h = Buffer.alloc(4);
  h.writeUInt16LE(b.length + 4, 0);
  h.writeUInt16LE(ids['MT_' + type], 2);
  return Buffer.concat([h, b]);
}

// Resolves with every frame received ({ name, msg }) once the game over (or a
// kick-out) has arrived (or rejects after timeoutMs); with quitAfter, the client drops its
// connection after that many relayed frames instead, as a killed client does.
// startAfterMs: the start request that long after the match (a client loading its scene).
// pick: the ship picked and confirmed at the preparation ({ship_id, deck_idx}); null picks none.
// quitOn: a message name; the client drops its connection when that message arrives.
function play({ host = '127.0.0.1', port, userId = 'u1', version = '1', timeoutMs = 60000, onFrame, quitAfter = 0,
  startAfterMs = 0, pick = { ship_id: 1, deck_idx: 0 }, quitOn = '' } = {}) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(port, host);
    let buf = Buffer.alloc(0);
    let greeted = false;
    let selfId = 0;
    let localFrame = 0;
    let batches = 0;
    const got = [];
    const timer = setTimeout(() => { sock.destroy(); reject(new Error('no game over; got ' + got.length + ' frames')); }, timeoutMs);
    sock.on('error', (e) => { clearTimeout(timer); reject(e); });
    sock.on('data', (d) => {
      buf = Buffer.concat([buf, d]);
      if (!greeted) {
        if (buf.length < 10) return;
        const k = buf.subarray(6, 10);
        buf = buf.subarray(10);
        const r = require('crypto').randomBytes(8);
        sock.write(Buffer.concat([Buffer.from('KH'), r, battle.derive(r, k)]));
        sock.write(frame('PB_WS_CS_Login', { user_id: userId, version }));
        greeted = true;
      }
      while (buf.length >= 4 && buf.length >= buf.readUInt16LE(0)) {
        const len = buf.readUInt16LE(0);
        const name = nameOf.get(buf.readUInt16LE(2));
        const msg = root.lookupType('all_msg.' + name).toObject(
          root.lookupType('all_msg.' + name).decode(buf.subarray(4, len)), { enums: String });
        buf = buf.subarray(len);
        got.push({ name, msg });
        if (quitOn && name === quitOn) { clearTimeout(timer); sock.destroy(); resolve(got); return; }
        if (onFrame) onFrame(name, msg, (type, body) => sock.write(frame(type, body)));
        if (name === 'PB_WS_SC_PlayerInfo' && msg.prepare_info && msg.prepare_info.is_you) selfId = msg.player_id;
        if (name === 'PB_WS_SC_PrepareGameInfo' && pick) {
          sock.write(frame('PB_WS_PlayerShipSelect', { player_id: selfId, state: 'SHIP_SELECT_STATE_CONFIRM', ship_data: pick }));
        }
        if (name === 'PB_WS_SC_StaticGameInfo') {
          const start = () => { if (!sock.destroyed) sock.write(frame('PB_WS_CS_StartGame', {})); };
          if (startAfterMs) setTimeout(start, startAfterMs); else start();
        }
        if (name === 'PB_WS_SC_DynamicGameInfo') localFrame = msg.local_frame || 0;
        if (name === 'PB_WS_MoveCmdExs') {
          sock.write(frame('PB_WS_MoveCmdEx', { frame: localFrame++, cmd: battle.packCmd({ pid: selfId }) }));
          if (quitAfter && ++batches >= quitAfter) { clearTimeout(timer); sock.destroy(); resolve(got); return; }
        }
        if (name === 'PB_Ping') sock.write(frame('PB_Pong', { user_data: userId }));
        if (name === 'PB_WS_SC_GameOver' || name === 'PB_WS_SC_Kickout') { clearTimeout(timer); sock.end(); resolve(got); return; }
      }
    });
  });
}

module.exports = { play, frame, root };
