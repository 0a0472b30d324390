// The page's service worker: the page's files kept in a cache of their own
// build, so that the page loads and plays offline after its first visit. A
// new build is a new worker (this file carries the build's version): it
// fetches the new files beside the old and takes over once no page of the old
// build is open, then drops the old cache.
//
// The files come from the browser's own cache where the page has just loaded
// them (force-cache): a first visit moves each of them once. The larger icon
// is the browser's to fetch when it installs the page; it is kept once seen.
'use strict';

const kVersion = '@DURIX_WEB_VERSION@';
const kCache = 'durix-' + kVersion;
const kFiles = [
  './', 'index.js', 'index.wasm', 'speaker.js', 'manifest.webmanifest', 'icon-192.png', 'board.png',
];
const kLater = ['index.html', 'icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((file) => new Request(file, {cache: 'force-cache'})));
  })());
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
// anything else from the network, the page's own files kept as they come.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(event.request, {ignoreSearch: true});
    if (kept) return kept;
    const response = await fetch(event.request);
    const file = new URL(event.request.url).pathname.split('/').pop();
    if (response.ok && kLater.includes(file)) await cache.put(file, response.clone());
    return response;
  })());
});
