// A static server for the page on localhost, with the headers that make it
// cross-origin isolated (its threads share memory). No packages needed.
//   node web/serve.mjs FOLDER [PORT]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
  '.bsv': 'application/octet-stream',
};

// The encodings of the Accept-Encoding header a browser takes, by name
// (q above 0; "*" stands for any not named).
export function acceptedEncodings(header) {
  const named = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = p.match(/^q=([0-9.]+)$/);
      if (m) q = Number(m[1]);
    }
    named.set(name, Number.isFinite(q) ? q : 0);
  }
  const takes = (name) => (named.has(name) ? named.get(name) > 0 : (named.get('*') || 0) > 0);
  return { br: takes('br'), gzip: takes('gzip') };
}

// The files the build compressed beside each one, best first.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// Serves `folder` on 127.0.0.1:port (0: any free port); resolves to the
// listening server. A file with a .br or .gz beside it is sent so
// compressed to a browser that takes it.
export function serve(folder, port) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const headers = {
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin',
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, headers).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (path.includes('\0') || (file !== root && !file.startsWith(root + sep))) {
      response.writeHead(403, headers).end();
      return;
    }
    const accepted = acceptedEncodings(request.headers['accept-encoding']);
    let body = null;
    for (const [encoding, suffix] of kEncodings) {
      if (!accepted[encoding]) continue;
      try {
        body = await readFile(file + suffix);
        headers['Content-Encoding'] = encoding;
        break;
      } catch {
        // not compressed so: the next, or the file itself
      }
    }
    try {
      if (body === null) body = await readFile(file);
      headers['Content-Type'] = types[extname(file)] || 'application/octet-stream';
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
    } catch {
      delete headers['Content-Encoding'];
      response.writeHead(404, headers).end('not found');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const server = await serve(process.argv[2] || 'build/web/site', Number(process.argv[3] || 8080));
  console.log(`luminota: the page is at http://localhost:${server.address().port}/`);
}
