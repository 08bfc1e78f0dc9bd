'use strict';
// Lobby replies at the edges the wire allows: the world's own reply to a request, reshaped on cue
// (POST /sandbox/fault {"path", "kind": "edge", "shape"}). The envelope's "ts", "success" and
// "errorCode" stay as the world made them, so the reply still reads as a reply; everything else,
// at every depth, records carried as JSON texts included, takes the shape:
//
//   missing        the top-level members but the envelope's are gone (every optional field absent)
//   hollow         every record nested in the reply (in a member, a list or a JSON text) is {}
//   empty-lists    every list is []
//   long-lists     every top-level list that holds something holds LONG_LIST elements (its own, over
//                  and over); lists inside them keep their length, so the reply stays one a server sends
//   zero           every number is 0
//   negative       every number is -1, or its negative when it has one
//   top            every number is 2147483647, a signed 32-bit integer's top
//   past           every time stamp ("ts", "…Ts", "endTime", "ttl") is 1, far in the past
//   ahead          every time stamp is 32503680000 (the year 3000)
//   empty-strings  every text is ""
//   long-strings   every text is LONG_TEXT letters
//   unknown-ids    every id ("id", "…Id") is one no record of the world has
//   unknown-enums  every enumeration (its number, or a category's name) is one no client knows

const ENVELOPE = new Set(['ts', 'success', 'errorCode']);
const LONG_LIST = 1000;
const LONG_TEXT = 5000;
const TOP = 2147483647;
const FAR_PAST = 1;
const FAR_AHEAD = 32503680000;
const ENUMS = new Set(['status', 'action', 'msgType', 'quality', 'teamMode', 'challengeStatus', 'winner',
  'job', 'gameMode', 'loginType', 'socialType', 'color', 'level', 'llvl', 'publish', 'afk', 'leagueType', 'operate']);
const UNKNOWN_ENUM = 77;
const SHAPES = ['missing', 'hollow', 'empty-lists', 'long-lists', 'zero', 'negative', 'top', 'past', 'ahead',
  'empty-strings', 'long-strings', 'unknown-ids', 'unknown-enums'];

const isTime = (key) => key === 'ts' || /Ts$/.test(key) || key === 'endTime' || key === 'ttl';
const isId = (key) => key === 'id' || /Id$/.test(key);
const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function longText() {
  const letters = 'Keelhorn';
  let s = '';
  while (s.length < LONG_TEXT) s += letters;
  return s.slice(0, LONG_TEXT);
}

// A text that holds a JSON record or list (a room, a mail, a ranked player) is reshaped inside.
function jsonText(s) {
  if (typeof s !== 'string' || !/^\s*[[{]/.test(s)) return undefined;
  try { return JSON.parse(s); } catch (e) { return undefined; }
}

// keep: top-level members that stay as they are besides the envelope's (the login's account id).
function reshape(reply, shape, keep = []) {
  if (!SHAPES.includes(shape) || !isRecord(reply)) return reply;
  let fresh = 0;
  const never = () => `never-seen-${++fresh}`;

  function value(v, key, depth) {
    if (Array.isArray(v)) {
      const items = v.map((x) => value(x, key, depth + 1));
      if (shape === 'empty-lists') return [];
      if (shape === 'long-lists' && items.length && depth === 1) {
        const out = [];
        for (let i = 0; i < LONG_LIST; i++) out.push(items[i % items.length]);
        return out;
      }
      return items;
    }
    if (isRecord(v)) return shape === 'hollow' && depth > 0 ? {} : record(v, depth);
    if (typeof v === 'string') {
      const inner = jsonText(v);
      if (inner !== undefined) return JSON.stringify(value(inner, key, depth + 1));
      if (shape === 'empty-strings') return '';
      if (shape === 'long-strings') return longText();
      if (shape === 'unknown-ids' && isId(key)) return never();
      if (shape === 'unknown-enums' && key === 'category') return 'UNKNOWN';
      return v;
    }
    if (typeof v === 'number') {
      if (shape === 'zero') return 0;
      if (shape === 'negative') return v > 0 ? -v : -1;
      if (shape === 'top') return TOP;
      if (shape === 'past' && isTime(key)) return FAR_PAST;
      if (shape === 'ahead' && isTime(key)) return FAR_AHEAD;
      if (shape === 'unknown-enums' && ENUMS.has(key)) return UNKNOWN_ENUM;
      return v;
    }
    return v;
  }
  function record(obj, depth) {
    const out = {};
    for (const [k, v] of Object.entries(obj)) {
      if (depth === 0 && (ENVELOPE.has(k) || keep.includes(k))) { out[k] = v; continue; }
      if (depth === 0 && shape === 'missing') continue;
      out[k] = value(v, k, depth + 1);
    }
    return out;
  }
  return record(reply, 0);
}

module.exports = { reshape, SHAPES, LONG_LIST, LONG_TEXT, TOP, FAR_PAST, FAR_AHEAD, UNKNOWN_ENUM };
