// A static server for the browser edition's folder, as any static web host serves it: the files
// by name with their types, gzip when the browser asks for it, nothing outside the folder.
// node scripts/serve-web.mjs DIR [PORT] [HOST]: serves DIR (default port 8000, host 127.0.0.1;
// port 0 picks a free one) and prints its address. Tests import serve() from here.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {gzipSync} from 'node:zlib';
import {extname, join, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.json': 'application/json',
};
// Compressed as static hosts do: text and wasm; the data file too, as its type is unknown to them
// and many compress every response.
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.txt', '.json', '.dat', '.raw']);

// mounts: {'/prefix/': DIR} serves more folders under those paths (the tests' reference files).
export function serve(dir, port = 8000, host = '127.0.0.1', mounts = {}) {
  const gzipped = new Map();  // path -> [mtime, bytes]
  const server = createServer(async (request, response) => {
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, {Allow: 'GET, HEAD'}).end();
        return;
      }
      let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      if (name.endsWith('/')) name += 'index.html';
      let root = resolve(dir);
      for (const [prefix, folder] of Object.entries(mounts))
        if (name.startsWith(prefix)) {
          root = resolve(folder);
          name = name.slice(prefix.length - 1);
        }
      const path = resolve(join(root, name));
      if (path !== root && !path.startsWith(root + sep)) {
        response.writeHead(403).end();
        return;
      }
      const info = await stat(path);
      if (!info.isFile()) throw new Error('not a file');
      let body = await readFile(path);
      const headers = {
        'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      if (COMPRESSED.has(extname(path)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        const cached = gzipped.get(path);
        if (!cached || cached[0] !== info.mtimeMs) gzipped.set(path, [info.mtimeMs, gzipSync(body, {level: 6})]);
        body = gzipped.get(path)[1];
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (e) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    }
  });
  return new Promise((resolve_listen, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const {port: bound} = server.address();
      resolve_listen({server, url: `http://${host}:${bound}/`, close: () => new Promise((r) => server.close(r))});
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port, host] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node scripts/serve-web.mjs DIR [PORT] [HOST]');
    process.exit(2);
  }
  serve(dir, port === undefined ? 8000 : Number(port), host || '127.0.0.1').then(
    ({url}) => console.log(`Orvane is served at ${url} (Ctrl+C stops it)`),
    (e) => {
      console.error(`serve-web: ${e.message}`);
      process.exit(1);
    });
}
