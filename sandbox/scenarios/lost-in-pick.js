'use strict';
// The link is lost in the ship pick: the server closes it as soon as the
// client confirms its pick, before any match follows.
module.exports = {
  onMessage(name, m, api) {
    if (name === 'PB_WS_PlayerShipSelect' && m.state === 'SHIP_SELECT_STATE_CONFIRM') {
      api.close();
      return false;
    }
    return undefined;
  },
};
