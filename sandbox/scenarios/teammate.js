'use strict';
// Two against two with a person beside the client: player 1 is a player, not
// a robot, so the client's team has two real players (a team voice channel
// of its own) although nobody connects for it. The others are robots.
module.exports = {
  options: { players: 4 },
  players: [{ id: 1, type: 'IS_PLAYER', nickname: 'Mate' }],
};
