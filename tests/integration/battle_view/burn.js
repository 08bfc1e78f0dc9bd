'use strict';
// Fire, sinking and rebirth (a battle of 22 s). The client (0, TEAM_1) at
// (-40, 100), its team mate (1) at (-40, 120); the enemy's ships 2 at
// (-10, 100), close by, and 3 at (40, 120). Nobody moves.
// t5 the client's shell takes 600 of ship 2's 1000: it burns; t6 six hits in
// one frame, on ships 2 and 3 and on the client; t8 a burning effect on 2;
// t12 ship 2 is sunk while burning (reborn in 3 s) and t14, t16 more shells
// land on its hulk; t20 the client is hit down to 350 and burns; t25 the
// client is sunk while burning (reborn in 2 s); t40 ship 2 is reborn before
// its sinking is over; t60 it is hit to 400 and burns again, t65 sunk again
// for good; t150 the client is reborn after its sinking is over; game over
// at t200.
const { sink, reborn } = require('../../../sandbox/scenarios/lib/sink');

const Y = 100;
const HE = 'GUN_HE_CANNON';
function hit(api, by, on, x, y, point) {
  api.send('PB_WS_SC_Explosion', {
    fire_player_id: by, x, y, type: HE,
    hitted_players: [{ hitted_player_id: on, hitted_point: point, max_point: 1000, type: HE }],
  });
}

module.exports = {
  options: { players: 4, 'total-frames': 220, 'over-frame': 200 },
  players: [
    { id: 0, ms: { x: -40, y: Y, ang: -Math.PI / 2 } },
    { id: 1, ms: { x: -40, y: Y + 20, ang: -Math.PI / 2 } },
    { id: 2, ms: { x: -10, y: Y, ang: Math.PI / 2 } },
    { id: 3, ms: { x: 40, y: Y + 20, ang: Math.PI / 2 } },
  ],
  onFrame(f, api) {
    switch (f) {
      case 0:
        for (const id of [1, 2, 3]) api.bot(id, { mode: 1, forward: 0, turn: 0 });
        break;
      case 5: hit(api, 0, 2, -10, Y, 600); break;
      case 6:
        for (const on of [2, 3, 0, 2, 3, 0]) {
          const p = api.players[on].ms;
          hit(api, on === 0 ? 2 : 0, on, p.x, p.y, 10);
        }
        break;
      case 8:
        api.send('PB_WS_SC_PlayerEffect', {
          player_id: 2, src_player_id: 0, type: 'EFFECT_BURNING', param1: 0, param2: 0,
          left_frames: 30, total_frames: 30, events: 'EFFECT_EVENT_BORN',
        });
        break;
      case 12: sink(api, 2, 0, 3); break;
      case 14: case 16: hit(api, 0, 2, -10, Y, 50); break;
      case 20: hit(api, 2, 0, -40, Y, 630); break;
      case 25: sink(api, 0, 2, 2); break;
      case 40: reborn(api, 2); break;
      case 60: hit(api, 0, 2, -10, Y, 600); break;
      case 65: sink(api, 2, 0, 100); break;
      case 150: reborn(api, 0); break;
      default: break;
    }
  },
};
