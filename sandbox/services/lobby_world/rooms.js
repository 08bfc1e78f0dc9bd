'use strict';
// Custom rooms and legion challenge rooms. A room has ten slots in two sides
// of five (in a challenge room slots 0 to 4 are the source legion's, 5 to 9
// the target legion's), a host ("leader"), an expiry ("ts", world seconds)
// and a notice log that members read from an index. Rooms go out as JSON
// texts of the room record; notices as texts of the notice record.
//
// The host's member operations on a slot: 0 move its player to the other
// side, 1 kick, 2 open a closed slot, 3 close an open one (custom rooms only).
// The room's battle is arranged on the battle server for all its members at
// once, so they meet in one battle.

const SLOTS = 10;
const SIDE = 5;
const ROOM_SECONDS = 1800;      // a waiting room lives this long
const KEEP_SECONDS = 86400;     // finished challenge rooms stay listed this long
const MAX_NOTICES = 100;
const OPEN = 0;
const TAKEN = 1;
const CLOSED = 2;
const CUSTOM = 1;
const CHALLENGE = 2;
// Notice actions: 0 chat, 1 joined, 2 left, 3 kicked, 4 dissolved, 5 slots changed, 6 battle starts.
const ACT = { CHAT: 0, JOIN: 1, LEAVE: 2, KICK: 3, DISSOLVE: 4, CHANGE: 5, BATTLE: 6 };
// States of a challenge room's feed line (message type 17): 0 waiting, 1 fought, 2 gone unfought, 3 finished.
const CHALLENGE_BATTLE = 1;
const CHALLENGE_CANCEL = 2;
const CHALLENGE_OVER = 3;

function createRooms(w) {
  const { players, clans, now, next, ok, refuse, str, int } = w;
  const rooms = new Map();

  const live = (r) => r && !r.gone;
  // A challenge room's later states go to both legions' feeds (the world's type 17 lines).
  const news = (r, status, ttl) => { if (w.challengeNews) w.challengeNews(r, status, ttl || 0); };
  const members = (r) => r.slots.filter((s) => s.id).map((s) => s.id);
  const slotOf = (r, id) => r.slots.findIndex((s) => s.id === id);
  const isMember = (r, p) => live(r) && slotOf(r, p.id) >= 0;
  const find = (id, teamMode) => {
    const r = rooms.get(str(id));
    return live(r) && r.teamMode === teamMode ? r : null;
  };

  function slotView(s) {
    const x = s.id ? players.get(s.id) : null;
    if (!x) return { id: '', name: '', clan: '', clanName: '', region: '', status: s.status === CLOSED ? CLOSED : OPEN };
    return { id: x.id, name: x.name, clan: x.clan || '', clanName: x.clanName || '', region: x.region, status: TAKEN };
  }
  // The room record as a JSON text. The password itself never leaves the
  // server: a protected room shows a mark in its place.
  function view(r) {
    const out = { roomId: r.id, leader: r.leader, password: r.password ? '*' : '', players: r.slots.map(slotView), ts: r.ts,
      teamMode: r.teamMode };
    if (r.teamMode === CHALLENGE) {
      const src = clans.get(r.source);
      const tgt = clans.get(r.target);
      out.challengeInfo = { sourceId: r.source, sourceName: src ? src.name : '', sourceRegion: src ? src.region : '',
        targetId: r.target, targetName: tgt ? tgt.name : '', targetRegion: tgt ? tgt.region : '' };
      out.challengeStatus = r.challengeStatus;
      out.winner = r.winner;
    }
    return JSON.stringify(out);
  }

  // One notice for the log; every member but `exceptId` (and `also`) hears of it.
  function notice(r, action, who, extra, exceptId, also) {
    const n = Object.assign({ id: who ? who.id : '', name: who ? who.name : '', message: '',
      memberIdx: who ? slotOf(r, who.id) : -1, action, ts: now() }, extra || {});
    r.notices.push(JSON.stringify(n));
    if (r.notices.length > MAX_NOTICES) { r.notices.shift(); r.dropped += 1; }
    w.push('ROOM_REFRESH', { roomId: r.id, action }, members(r).concat(also || []).filter((id) => id !== exceptId));
  }

  // The slots a player may take: a challenge room gives each legion its side.
  function range(r, p) {
    if (r.teamMode !== CHALLENGE) return [0, SLOTS];
    if (p.clan === r.source) return [0, SIDE];
    if (p.clan === r.target) return [SIDE, SLOTS];
    return [0, 0];
  }
  function seat(r, p) {
    const [lo, hi] = range(r, p);
    for (let i = lo; i < hi; i++) {
      if (r.slots[i].status === OPEN && !r.slots[i].id) {
        r.slots[i] = { id: p.id, status: TAKEN };
        p.roomId = r.id;
        p.teamMode = r.teamMode;
        r.seen.add(p.id);
        return i;
      }
    }
    return -1;
  }
  function clearMembership(p) {
    p.roomId = '';
    p.teamMode = 0;
  }
  function unseat(r, p) {
    const i = slotOf(r, p.id);
    if (i < 0) return false;
    r.slots[i] = { id: null, status: OPEN };
    if (p.roomId === r.id) clearMembership(p);
    const left = members(r);
    if (!left.length) {
      r.gone = true;
      // A waiting challenge room its last member left is not fought: both feeds close its card.
      if (r.teamMode === CHALLENGE && r.challengeStatus === 0) news(r, CHALLENGE_CANCEL);
      return true;
    }
    if (r.leader === p.id) r.leader = left[0];
    return true;
  }
  function leaveCurrent(p) {
    const prev = rooms.get(p.roomId);
    if (!live(prev)) { clearMembership(p); return; }
    const idx = slotOf(prev, p.id);
    unseat(prev, p);
    if (live(prev)) notice(prev, ACT.LEAVE, p, { memberIdx: idx }, p.id);
  }

  function create(p, teamMode, password, challenge) {
    leaveCurrent(p);
    const r = { id: next('r'), teamMode, leader: p.id, password: str(password),
      slots: Array.from({ length: SLOTS }, () => ({ id: null, status: OPEN })), notices: [], dropped: 0,
      seen: new Set(), ts: now() + ROOM_SECONDS, gone: false, challengeStatus: 0, winner: 0, battleKey: null,
      source: challenge ? challenge.source : '', target: challenge ? challenge.target : '' };
    rooms.set(r.id, r);
    seat(r, p);
    return r;
  }

  function dissolve(r) {
    notice(r, ACT.DISSOLVE, null);
    for (const id of members(r)) {
      const x = players.get(id);
      if (x && x.roomId === r.id) clearMembership(x);
    }
    r.gone = true;
    r.goneAt = now();
    if (r.teamMode === CHALLENGE) news(r, CHALLENGE_CANCEL);
  }

  // Waiting rooms end at their expiry (a dissolution notice); logs of ended
  // rooms and finished challenge rooms are kept a while for the late readers.
  function sweep() {
    const t = now();
    for (const r of rooms.values()) {
      if (!r.gone && r.challengeStatus === 0 && t >= r.ts) dissolve(r);
      // A challenge fought with no result to end it is dropped like a finished one.
      if (!r.gone && r.challengeStatus === 1 && t >= r.startedAt + KEEP_SECONDS) { r.gone = true; r.goneAt = t; }
      if (r.gone && t >= r.goneAt + (r.challengeStatus ? KEEP_SECONDS : ROOM_SECONDS)) rooms.delete(r.id);
    }
  }

  const idReply = (p) => ok({ roomId: p.roomId, teamMode: p.teamMode });

  function join(b, p, teamMode) {
    const r = find(b.roomId, teamMode);
    if (!r) return refuse(22);
    if (teamMode === CHALLENGE && range(r, p)[1] === 0) return refuse(22);
    if (teamMode === CUSTOM && r.password && r.password !== str(b.password)) return refuse(12);
    if (isMember(r, p)) return idReply(p);
    if (p.teamId) return refuse(20);
    const [lo, hi] = range(r, p);
    if (!r.slots.slice(lo, hi).some((s) => s.status === OPEN && !s.id)) return refuse(21);
    leaveCurrent(p);
    seat(r, p);
    notice(r, ACT.JOIN, p, null, p.id);
    return idReply(p);
  }
  function leave(b, p, teamMode) {
    const r = find(b.roomId, teamMode);
    if (!r || !isMember(r, p)) return refuse(22, { roomId: p.roomId, teamMode: p.teamMode });
    const idx = slotOf(r, p.id);
    unseat(r, p);
    if (live(r)) notice(r, ACT.LEAVE, p, { memberIdx: idx }, p.id);
    return idReply(p);
  }
  // A room that is gone, or that the player is no longer in, reads as no room.
  function get(b, p, teamMode) {
    const r = find(b.roomId, teamMode);
    return r && isMember(r, p) ? ok({ room: view(r) }) : ok();
  }

  // The battle of a room: every member gets the same battle server and key.
  function match(b, teamMode) {
    const r = find(b.roomId, teamMode);
    if (!r) return refuse(22);
    const ids = members(r);
    if (ids.length < 2) return refuse(23);
    const list = r.slots.map((s, i) => ({ userId: s.id, team: i < SIDE ? 1 : 2 })).filter((x) => x.userId);
    const arranged = w.arrange(list, { kind: teamMode === CHALLENGE ? 'challenge' : 'room', roomId: r.id });
    r.battleKey = arranged ? arranged.key : null;
    notice(r, ACT.BATTLE, null);
    for (const id of ids) {
      const x = players.get(id);
      if (x) clearMembership(x);
    }
    if (teamMode === CHALLENGE) {
      r.challengeStatus = 1;  // listed while it is fought, whatever its expiry
      r.startedAt = now();
      news(r, CHALLENGE_BATTLE, r.startedAt + KEEP_SECONDS);
    } else {
      r.gone = true;
      r.goneAt = now();
    }
    return ok();
  }

  // A played battle of a room: a challenge room records its winner (1 source, 2 target, 0 a draw).
  function finished(key, winnerTeam) {
    for (const r of rooms.values()) {
      if (r.battleKey !== key || r.teamMode !== CHALLENGE) continue;
      r.challengeStatus = 3;
      r.winner = winnerTeam === 1 || winnerTeam === 2 ? winnerTeam : 0;
      r.gone = true;
      r.goneAt = now();
      news(r, CHALLENGE_OVER);
    }
  }

  const ops = {};
  ops.listRooms = (b) => {
    const list = [...rooms.values()].filter((r) => live(r) && r.teamMode === CUSTOM && now() < r.ts);
    const page = Math.max(0, int(b.pageIdx));
    return ok({ rooms: list.slice(page * w.pageSize, (page + 1) * w.pageSize).map(view) });
  };
  ops.createRoom = (b, p) => {
    if (p.deniedRoom) return refuse(13);
    if (p.teamId) return refuse(20);
    const code = str(b.password);
    if (code && !/^[0-9]{4}$/.test(code)) return refuse(12);
    create(p, CUSTOM, code);
    return idReply(p);
  };
  ops.joinRoom = (b, p) => join(b, p, CUSTOM);
  ops.leaveRoom = (b, p) => leave(b, p, CUSTOM);
  ops.getRoom = (b, p) => get(b, p, CUSTOM);
  ops.changeRoomMember = (b, p) => {
    const r = find(b.roomId, CUSTOM);
    if (!r || !isMember(r, p)) return refuse(22);
    const idx = int(b.memberIdx, -1);
    const op = int(b.operate, -1);
    const bad = () => refuse(13, { room: view(r) });
    if (r.leader !== p.id || idx < 0 || idx >= SLOTS) return bad();
    const s = r.slots[idx];
    if (op === 0) {  // to the other side
      if (!s.id) return bad();
      const [lo, hi] = idx < SIDE ? [SIDE, SLOTS] : [0, SIDE];
      let to = -1;
      for (let i = lo; i < hi && to < 0; i++) if (r.slots[i].status === OPEN && !r.slots[i].id) to = i;
      if (to < 0) return refuse(21, { room: view(r) });
      r.slots[to] = s;
      r.slots[idx] = { id: null, status: OPEN };
      notice(r, ACT.CHANGE, players.get(s.id), { memberIdx: to });
    } else if (op === 1) {  // kick
      const target = s.id ? players.get(s.id) : null;
      if (!target || target.id === p.id) return bad();
      unseat(r, target);
      // Every member hears of a kick, the host who made it too, and so does the kicked.
      notice(r, ACT.KICK, target, { memberIdx: idx }, null, [target.id]);
    } else if (op === 2) {  // open a closed slot
      if (s.status !== CLOSED) return bad();
      r.slots[idx] = { id: null, status: OPEN };
      notice(r, ACT.CHANGE, p, { memberIdx: idx });
    } else if (op === 3) {  // close an open slot
      if (s.id || s.status !== OPEN) return bad();
      r.slots[idx] = { id: null, status: CLOSED };
      notice(r, ACT.CHANGE, p, { memberIdx: idx });
    } else {
      return bad();
    }
    return ok({ room: view(r) });
  };
  // The log from `chatIdx` on; a kicked member can still read the notice of
  // its kick, and any member the dissolution of its room.
  ops.listRoomMsg = (b, p) => {
    const r = rooms.get(str(b.roomId));
    if (!r || !r.seen.has(p.id)) return refuse(22, { messages: [], chatIdx: 0, total: 0 });
    const total = r.notices.length + r.dropped;
    const from = Math.max(0, int(b.chatIdx) - r.dropped);
    return ok({ messages: r.notices.slice(from), chatIdx: total, total });
  };
  ops.newRoomMsg = (b, p) => {
    const r = rooms.get(str(b.roomId));
    if (!isMember(r, p)) return refuse(22);
    const msg = str(b.chatMsg).slice(0, 200);
    if (!msg) return refuse(13, { room: view(r) });
    // The sender hears it too: its own line comes back through the log like the others'.
    notice(r, ACT.CHAT, p, { message: msg });
    return ok({ room: view(r) });
  };
  ops.roomMatch = (b) => match(b, CUSTOM);

  ops.listChallengeRooms = (b) => {
    const id = str(b.clanId);
    const t = now();
    const list = [...rooms.values()].filter((r) => r.teamMode === CHALLENGE && (r.source === id || r.target === id) &&
      (r.challengeStatus !== 0 || (live(r) && t < r.ts)));
    return ok({ rooms: list.map(view) });
  };
  ops.joinChallengeRoom = (b, p) => join(b, p, CHALLENGE);
  ops.getChallengeRoom = (b, p) => get(b, p, CHALLENGE);
  ops.leaveChallengeRoom = (b, p) => leave(b, p, CHALLENGE);
  ops.challengeRoomMatch = (b) => match(b, CHALLENGE);

  // The waiting challenge room of a legion, if any.
  const challengeRoomOf = (clanId) => [...rooms.values()].find((r) => live(r) && r.teamMode === CHALLENGE &&
    r.challengeStatus === 0 && (r.source === clanId || r.target === clanId)) || null;

  return {
    ops, sweep, finished, challengeRoomOf,
    createChallenge: (p, source, target) => create(p, CHALLENGE, '', { source, target }),
    // A player leaving the legion leaves its challenge room too.
    leaveAny: (p) => leaveCurrent(p),
    view,
  };
}

module.exports = { createRooms, SLOTS, ACT };
