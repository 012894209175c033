// The service worker that lets the page start and play offline after one visit. It
// keeps one build's files, as the build names them (site.cmake fills in the version and
// the list), in a cache of that version. A file whose name carries its content's hash
// comes from the cache first; index.html and the manifest, which keep their names,
// from the network first, and from the cache without one. A new build installs the
// whole of its cache before it takes over, and then the caches of older builds go.
'use strict';

const VERSION = '@VERSION@';
const FILES = @CACHED@;
// The page may be served from several folders of one origin: each keeps its own.
const PREFIX = 'zlatovrat ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION;
const HASHED = /^[^.]*\.[0-9a-f]{12}\./;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The HTTP cache may serve a hashed name (its content cannot change), so the files
    // the page has just loaded are not loaded again; the others are asked for anew.
    await cache.addAll(FILES.map((name) => new Request(name, { cache: HASHED.test(name) ? 'default' : 'no-cache' })));
    // index.html must be this build's (it names every hashed file): a newer one, put up
    // after this worker was read, would mix two builds. The next visit tries again.
    const index = await (await cache.match('index.html')).text();
    if (!FILES.every((name) => !HASHED.test(name) || index.includes(name))) {
      await caches.delete(CACHE);
      throw new Error('index.html is not of build ' + VERSION);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The file of the page a request asks for, or null for anything else.
function pageFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url), scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.includes(name) ? name : null;
}

async function cacheFirst(request, name) {
  // Any build's cache holds the same bytes under a hashed name.
  return (await caches.match(name)) || fetch(request);
}

async function networkFirst(request, name) {
  let answer = null;
  try {
    answer = await fetch(request);
    if (answer.ok) return answer;
  } catch (e) {
    // no network, or no server: the cache answers
  }
  const cache = await caches.open(CACHE);
  return (await cache.match(name)) || answer || Response.error();
}

self.addEventListener('fetch', (event) => {
  const name = pageFile(event.request);
  if (!name) return;
  event.respondWith(HASHED.test(name) ? cacheFirst(event.request, name) : networkFirst(event.request, name));
});
