'use strict';
// The escort route of a map as a client reads it from the map's SVG, counted
// in the points cur_progress and middle_point index: the orange route lines
// chained in document order (the first one's start, then every line's end),
// a Catmull-Rom curve through them sampled 100 times a segment, and that
// curve resampled every 0.1 units, each sampled step giving floor(d / 0.1) - 1
// points (none for a step under 0.2). A progress counted on the lines' own
// length would run past the client's route and put its middle point off the
// middle of the bar.
const fs = require('fs');
const path = require('path');

const CONTENT = path.join(__dirname, '..', '..', '..', 'content');

function catmullRom(ps, steps) {
  const out = [ps[0]];
  const at = (i) => ps[Math.max(0, Math.min(ps.length - 1, i))];
  for (let i = 0; i + 1 < ps.length; i++) {
    const [p0, p1, p2, p3] = [at(i - 1), at(i), at(i + 1), at(i + 2)];
    for (let k = 1; k <= steps; k++) {
      const t = k / steps;
      out.push([0, 1].map((c) => 0.5 * (2 * p1[c] + (p2[c] - p0[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t * t
        + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t * t * t)));
    }
  }
  return out;
}

// The number of route points of map `mapId` (0 without route lines). The
// calibration box of the maps is one unit wide, so SVG units are world units.
function routePoints(mapId) {
  const maps = JSON.parse(fs.readFileSync(path.join(CONTENT, 'tables', 'mapConfig.json'), 'utf8')).maps;
  const svg = fs.readFileSync(path.join(CONTENT, 'maps', `${maps.find((m) => m.id === mapId).svg}.svg`), 'utf8');
  const lines = [...svg.matchAll(/<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)" stroke="#FF(?:8000|0800)"/g)]
    .map((m) => m.slice(1, 5).map(Number));
  if (!lines.length) return 0;
  const dense = catmullRom([[lines[0][0], lines[0][1]], ...lines.map((l) => [l[2], l[3]])], 100);
  let n = 0;
  for (let i = 0; i + 1 < dense.length; i++) {
    const k = Math.floor(Math.hypot(dense[i + 1][0] - dense[i][0], dense[i + 1][1] - dense[i][1]) / 0.1);
    if (k >= 2) n += k - 1;
  }
  return n;
}

module.exports = { routePoints };
