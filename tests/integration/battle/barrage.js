'use strict';
// A 16-player battle under steady fire, for as long as the battle runs: every
// robot steers, one of them fires a salvo on every frame, a hit lands every
// fifth frame, an enemy is sunk (and comes back a second later) every fortieth
// and a chat line comes every fiftieth.

const HE = 'GUN_HE_CANNON';

module.exports = {
  options: { players: 16 },
  onFrame(frame, api) {
    if (frame === 0) for (let id = 1; id < 16; ++id) api.bot(id, { mode: 1, forward: 2, turn: (id % 3) - 1 });
    const shooter = 1 + (frame % 15);
    api.fire({ pid: shooter, gun_id: 1, type: HE, ang: Math.PI, bullets: [{ distance: 60, ang: Math.PI }] });
    if (frame % 5 === 0) {
      api.send('PB_WS_SC_Explosion', {
        fire_player_id: shooter, x: 0, y: 0, type: HE,
        hitted_players: [{ hitted_player_id: (frame / 5) % 16, hitted_point: 1, max_point: 1000, type: HE }],
      });
    }
    if (frame % 50 === 0) api.send('PB_WS_ChatMsg', { player_id: shooter, msg: 'line ' + frame });
    if (frame % 40 === 20) {
      api.send('PB_WS_SC_BattleEvent', {
        dst_pid: 8 + ((frame / 40) | 0) % 8, reborn_secs: 1, dying_secs: 1,
        infos: [{ src_pid: shooter, type_mask: 3, cnt: 1, reward: 10, reward_rate: 0.1 }],
      });
    }
  },
};
