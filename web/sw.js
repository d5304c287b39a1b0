// Keeps every file of the app in the browser on the first visit, so that it
// then starts with no network. The version in the cache's name comes from the
// files themselves: an update installs the new files and drops the old ones.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'talvesh-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // Asked again of the server, which answers "not modified" for the files the
      // page has just loaded: a first visit loads each file once.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('talvesh-') && n != CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The app's own files come from the cache (the page whatever its query says);
// anything else, or a file missing there, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method != 'GET' || new URL(request.url).origin != self.location.origin) return;
  const page = request.mode == 'navigate';
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(page ? 'index.html' : request, { ignoreSearch: page }))
      .then((hit) => hit || fetch(request)));
});
