'use strict';
// The bundled skirmish with every server event carrying the frame it is sent
// in: the client applies an event only at the remote step of its own frame,
// and an event without a frame counts as frame 0.
const path = require('path');
const base = require(path.join(__dirname, '..', '..', '..', 'sandbox', 'scenarios', 'skirmish.js'));

const NO_FRAME = new Set(['PB_WS_ChatMsg', 'PB_WS_PlayerLeave']);

module.exports = Object.assign({}, base, {
  onFrame(frame, api) {
    const stamped = Object.create(api);
    stamped.send = (type, body) =>
      api.send(type, NO_FRAME.has(type) ? body : Object.assign({ frame: api.frame }, body));
    Object.defineProperty(stamped, 'frame', { get: () => api.frame });
    base.onFrame(frame, stamped);
  },
});
