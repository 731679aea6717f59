// Keeps the page working offline (the network first, the last copy when
// there is none) and serves it cross-origin isolated, which its threads
// need, from any static server.
const kCache = 'luminota-2';
const kFiles = ['./', 'index.html', 'page.css', 'page.js', 'worklet.js', 'luminota.js',
                'luminota.wasm', 'luminota.worker.js', 'luminota.bsv'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(kCache).then((c) => c.addAll(kFiles)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => { e.waitUntil(self.clients.claim()); });

function isolated(response) {
  if (!response || response.status === 0) return response;
  const headers = new Headers(response.headers);
  // The body here is the one the browser decoded already.
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  e.respondWith((async () => {
    try {
      const response = await fetch(request);
      if (response.ok) {
        const copy = response.clone();
        caches.open(kCache).then((c) => c.put(request, copy));
      }
      return isolated(response);
    } catch {
      const cached = await caches.match(request, { ignoreSearch: true });
      return isolated(cached) || new Response('offline', { status: 503 });
    }
  })());
});
