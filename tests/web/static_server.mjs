// A small static file server for the web build: one folder, served on
// 127.0.0.1 at a port the system picks, with the types a browser needs to
// run a WebAssembly page (application/wasm for streaming compilation).
// Nothing outside the folder is served.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
};

// Starts serving `root`; resolves to { url, close() }.
export function serve(root) {
  root = path.resolve(root);
  const server = createServer(async (req, res) => {
    const reply = (code, body, type = 'text/plain; charset=utf-8') => {
      // No cross-origin isolation headers: the page must run from any
      // plain static host.
      res.writeHead(code, { 'Content-Type': type, 'Cache-Control': 'no-store' });
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return reply(405, 'method not allowed\n');
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      return reply(400, 'bad path\n');
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, name);
    if (file !== root && !file.startsWith(root + path.sep)) return reply(403, 'outside the folder\n');
    try {
      const body = await readFile(file);
      reply(200, body, TYPES[path.extname(file)] ?? 'application/octet-stream');
    } catch {
      reply(404, 'not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(() => done()); }),
      });
    });
  });
}
