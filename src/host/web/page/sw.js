// The page's service worker: the page's files kept in a cache of their own
// build, so that the page loads and plays offline after its first visit. A
// new build is a new worker (this file carries the build's version): it
// fetches the new files beside the old and takes over once no page of the old
// build is open, then drops the old cache.
'use strict';

const kVersion = '@DURIX_WEB_VERSION@';
const kCache = 'durix-' + kVersion;
const kFiles = [
  './', 'index.html', 'index.js', 'index.wasm', 'speaker.js', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'sw.js',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('durix-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The kept files first (the page's address may carry a query, ?capture);
// anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(event.request, {ignoreSearch: true});
    return kept || fetch(event.request);
  })());
});
