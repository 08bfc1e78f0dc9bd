'use strict';
// A tiny HTTP status page: tells a test or a person that the sandbox is up.
const http = require('http');

let server = null;

module.exports = {
  name: 'status',
  start(opts) {
    return new Promise((resolve, reject) => {
      server = http.createServer((req, res) => {
        res.writeHead(200, { 'content-type': 'application/json' });
        res.end(JSON.stringify({ ok: true }));
      });
      server.on('error', reject);
      server.listen(Number(opts.port || 0), opts.host, () => {
        const a = server.address();
        resolve({ host: a.address, port: a.port, url: `http://${a.address}:${a.port}/` });
      });
    });
  },
  stop() {
    return new Promise((resolve) => (server ? server.close(() => resolve()) : resolve()));
  },
};
