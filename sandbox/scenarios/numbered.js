'use strict';
// Stamps every relayed batch: the first robot steers in turn mode with its
// view command set to the batch's frame number modulo 1000, so that a client
// can tell which frame a 338 batch was (batches carry no number on the wire).
module.exports = {
  onFrame(frame, api) {
    const robot = api.players.find((p) => p.id !== api.selfId);
    if (robot) api.bot(robot.id, { mode: 1, forward: 0, turn: 0, view_cmd: frame % 1000 });
  },
};
