#!/usr/bin/env node
'use strict';
// Plays one battle of a scenario against the battle stand-in with the mini
// client and prints its replay content (Base64, frames back to back).
//   node sandbox/tools/record-replay.js [--scenario skirmish] [--frame-ms 5] [--out FILE] [--<battle option> V]...
const fs = require('fs');
const battle = require('../services/battle');
const { play } = require('./miniclient');

function args(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i++) {
    if (!argv[i].startsWith('--')) continue;
    const k = argv[i].slice(2);
    const v = argv[i + 1] !== undefined && !argv[i + 1].startsWith('--') ? argv[++i] : true;
    o[k] = v;
  }
  return o;
}

async function main() {
  const o = Object.assign({ scenario: 'skirmish', 'frame-ms': '5' }, args(process.argv.slice(2)));
  const out = o.out;
  delete o.out;
  const info = await battle.start(Object.assign({ host: '127.0.0.1' }, o));
  await play({ port: info.port });
  await new Promise((r) => setTimeout(r, 50));
  const content = battle.replayContent();
  await battle.stop();
  if (!content) throw new Error('no replay content');
  if (out && out !== true) fs.writeFileSync(out, content);
  else process.stdout.write(content + '\n');
}

main().catch((e) => { process.stderr.write(`record-replay: ${e.stack || e}\n`); process.exit(1); });
