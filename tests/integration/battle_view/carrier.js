'use strict';
// Two carriers face each other across open water (a battle of 22 s): the
// client's (0, TEAM_1) at (-40, 100) and an enemy's (2) at (40, 100), each
// with a destroyer beside it (1 and 3). Nobody moves. The client's planes
// are answered by the server as any launch; the enemy's come from here:
// t10 plane 301 flies at the client and home again (dismissed at t90), t12
// plane 302 is shot down by the client at t30, t14 plane 303 is lost at t40
// (dismissed at t94). Torpedoes of the enemy destroyer: t16 torpedo 401 at
// the client explodes on it at t36, 402 runs off to the north and the server
// ends it at the map's edge at t70. The client's carrier is sunk by the enemy
// carrier at t50 while its planes are out and reborn at t72 before they are
// back, and sunk again at t105 while they come in to land; t150 it is reborn.
const { sink, reborn } = require('../../../sandbox/scenarios/lib/sink');

const Y = 100;
function plane(id, extra) {
  return Object.assign({
    id, fire_player_id: 2, state: 'PLANE_NORMAL', start_x: 40, start_y: Y, end_x: -40, end_y: Y,
    back_x: 40, back_y: Y, offset_x: 0, offset_y: 0, cur_fly_frames: 0, total_fly_frames: 80, gun_id: 1,
  }, extra);
}

module.exports = {
  options: { players: 4, 'total-frames': 220, 'over-frame': 200 },
  players: [
    { id: 0, ship: { ship_id: 4 }, ms: { x: -40, y: Y, ang: -Math.PI / 2 } },
    { id: 1, ship: { ship_id: 3 }, ms: { x: -40, y: Y + 20, ang: -Math.PI / 2 } },
    { id: 2, ship: { ship_id: 4 }, ms: { x: 40, y: Y, ang: Math.PI / 2 } },
    { id: 3, ship: { ship_id: 3 }, ms: { x: 40, y: Y + 20, ang: Math.PI / 2 } },
  ],
  onMessage(name, m, api) {
    if (name === 'PB_WS_FireCmd') api.log({ what: 'fire', frame: api.frame, gun_id: m.gun_id, type: m.type });
  },
  onFrame(f, api) {
    switch (f) {
      case 0:
        for (const id of [1, 2, 3]) api.bot(id, { mode: 1, forward: 0, turn: 0 });
        break;
      case 10: api.send('PB_WS_SC_Planes', { planes: [plane(301)] }); break;
      case 12: api.send('PB_WS_SC_Planes', { planes: [plane(302, { end_y: Y - 10 })] }); break;
      case 14: api.send('PB_WS_SC_Planes', { planes: [plane(303, { end_y: Y + 10 })] }); break;
      case 16:
        api.send('PB_WS_SC_Torpedos', {
          torpedos: [
            { id: 401, fire_player_id: 3, x: 30, y: Y, ang: Math.PI / 2, line_vel_x: -4, line_vel_y: 0 },
            { id: 402, fire_player_id: 3, x: 40, y: Y + 30, ang: 0, line_vel_x: 0, line_vel_y: 4 },
          ],
        });
        break;
      case 30: api.send('PB_WS_SC_PlaneState', { id: 302, state: 'PLANE_DEAD', byID: 0, gun_id: 1, param: 0 }); break;
      case 36:
        api.send('PB_WS_SC_TorpedoState', {
          id: 401, state: 'TORPEDO_EXPLOSION', x: -38, y: Y,
          hitted_players: [{ hitted_player_id: 0, hitted_point: 100, max_point: 1000, type: 'GUN_TORPEDO' }],
        });
        break;
      case 40: api.send('PB_WS_SC_PlaneState', { id: 303, state: 'PLANE_LOST', byID: 0, gun_id: 1, param: 0 }); break;
      case 50: sink(api, 0, 2, 2); break;
      case 72: reborn(api, 0); break;
      case 105: sink(api, 0, 2, 4); break;
      case 70: api.send('PB_WS_SC_TorpedoState', { id: 402, state: 'TORPEDO_DIMISS', x: 40, y: Y + 246 }); break;
      case 90: api.send('PB_WS_SC_PlaneState', { id: 301, state: 'PLANE_DISMISS', byID: 0, gun_id: 1, param: 0 }); break;
      case 94: api.send('PB_WS_SC_PlaneState', { id: 303, state: 'PLANE_DISMISS', byID: 0, gun_id: 1, param: 0 }); break;
      case 150: reborn(api, 0); break;
      default: break;
    }
  },
};
