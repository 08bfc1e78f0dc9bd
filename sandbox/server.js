#!/usr/bin/env node
'use strict';
// Local stand-ins of the game's servers. Each module in services/ exports
// { name, start(options) -> Promise<info>, stop() -> Promise }. The process
// prints one JSON line with every service's addresses once all are up, and
// stops on SIGINT/SIGTERM, when stdin closes, or when its parent goes away.
//
//   node server.js [--host 127.0.0.1] [--<service>-port N] [--script FILE]
//                  [--<service>-<option> VALUE] ...
// A port of 0 (the default) takes a free one.

const fs = require('fs');
const path = require('path');

function parseArgs(argv) {
  const opts = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (!a.startsWith('--')) continue;
    const eq = a.indexOf('=');
    if (eq > 0) { opts[a.slice(2, eq)] = a.slice(eq + 1); continue; }
    const next = argv[i + 1];
    if (next === undefined || next.startsWith('--')) opts[a.slice(2)] = true;
    else { opts[a.slice(2)] = next; i++; }
  }
  return opts;
}

// Options for one service: "--battle-port 5" reaches the battle service as { port: "5" }.
function serviceOptions(all, name) {
  const o = { host: all.host || '127.0.0.1' };
  const prefix = name + '-';
  for (const [k, v] of Object.entries(all)) {
    if (k.startsWith(prefix)) o[k.slice(prefix.length)] = v;
  }
  return o;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const dir = path.join(__dirname, 'services');
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort();
  const only = opts.only ? String(opts.only).split(',') : null;
  const running = [];
  const info = { pid: process.pid };

  let stopping = false;
  async function stop(code) {
    if (stopping) return;
    stopping = true;
    for (const s of running.reverse()) {
      try { await s.stop(); } catch (e) { /* already down */ }
    }
    process.exit(code);
  }
  process.on('SIGINT', () => stop(0));
  process.on('SIGTERM', () => stop(0));
  // A starter that holds our stdin as a pipe (the test helper, a coproc) stops
  // us by closing it. Started in the background from a shell, stdin is
  // /dev/null or a terminal: its end means nothing, so it is not watched.
  let stdinIsPipe = false;
  try {
    const st = fs.fstatSync(0);
    stdinIsPipe = st.isFIFO() || st.isSocket();
  } catch (e) { /* no stdin at all */ }
  if (stdinIsPipe) {
    process.stdin.on('end', () => stop(0));
    process.stdin.on('error', () => stop(0));
    process.stdin.resume();
  }
  const parent = process.ppid;
  setInterval(() => {
    try { process.kill(parent, 0); } catch (e) { stop(0); }
  }, 500).unref();

  for (const f of files) {
    const svc = require(path.join(dir, f));
    if (only && !only.includes(svc.name)) continue;
    info[svc.name] = await svc.start(serviceOptions(opts, svc.name));
    running.push(svc);
  }
  process.stdout.write(JSON.stringify(info) + '\n');
}

main().catch((e) => {
  process.stderr.write(`sandbox: ${e && e.stack ? e.stack : e}\n`);
  process.exit(1);
});
