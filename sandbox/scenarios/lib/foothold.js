'use strict';
// A capture point as every client counts it between two of its updates: the
// lock down while locked, the rope down in overtime unless held, the progress
// by its speed within the bounds the holder leaves, the holder's score frames
// up to its limit (the lower overtime limit while the other team holds the
// point alone). The limits are the point's own fields (`full`,
// `score_full_frames`, `score_overtime_frames`), fixed by its first update.

// One remote frame of the point `p` (changed in place).
function step(p) {
  if (p.state === 'FOOTHOLD_STATE_LOCK') p.lock_frames = Math.max(0, p.lock_frames - 1);
  const overtime = /_OVERTIME$/.test(p.score_state);
  if (overtime && !p.rope_locked) p.rope_curr_frames--;
  const full = p.full;
  const [lo, hi] = /^FOOTHOLD_SCORE_STATE_TEAM1(_OVERTIME)?$/.test(p.score_state) ? [-full, 0]
    : /^FOOTHOLD_SCORE_STATE_TEAM2(_OVERTIME)?$/.test(p.score_state) ? [0, full] : [-full, full];
  p.current = Math.min(hi, Math.max(lo, p.current + p.vel));
  if (p.score_state === 'FOOTHOLD_SCORE_STATE_TEAM1') {
    const cap = p.state === 'FOOTHOLD_STATE_TEAM2' ? p.score_overtime_frames : p.score_full_frames;
    if (p.team1_score_frames < cap) p.team1_score_frames++;
  } else if (p.score_state === 'FOOTHOLD_SCORE_STATE_TEAM2') {
    const cap = p.state === 'FOOTHOLD_STATE_TEAM1' ? p.score_overtime_frames : p.score_full_frames;
    if (p.team2_score_frames < cap) p.team2_score_frames++;
  }
  return p;
}

// A copy of the update `p` counted on for `frames` remote frames.
function counted(p, frames) {
  const q = Object.assign({}, p);
  for (let k = 0; k < frames; k++) step(q);
  return q;
}

// The point at t of a scripted course: `first` the point's fields at t0, `phases`
// [{t, ...fields the server changes at t}]; every frame counted from t0 on, then
// the change of t applied.
function scripted(first, phases, t) {
  const p = Object.assign({}, first);
  for (let k = 0; k <= t; k++) {
    if (k > 0) step(p);
    const change = phases.find((ph) => ph.t === k);
    if (change) for (const [key, v] of Object.entries(change)) if (key !== 't') p[key] = v;
  }
  return p;
}

module.exports = { step, counted, scripted };
