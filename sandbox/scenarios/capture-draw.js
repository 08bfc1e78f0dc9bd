'use strict';
// The capture battle of `capture` ending in a draw by time: see there.
module.exports = require('./capture').variant('draw');
