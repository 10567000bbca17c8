// The service worker: keeps the site's own files in the browser's cache, so that the app starts
// offline after the first visit. scripts/build-web.sh writes the two lines below: the build's
// digest (a new build replaces the cache) and the site's files. Everything else (the maker's
// feed, even on this origin) goes to the network as usual.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'quellon-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) { return key.indexOf('quellon-') === 0 && key !== CACHE; })
      .map(function (key) { return caches.delete(key); }));
  }).then(function () { return self.clients.claim(); }));
});

// The site's file a request asks for, or nothing.
function siteFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.indexOf(name) >= 0 ? name : null;
}

self.addEventListener('fetch', function (event) {
  const name = siteFile(event.request);
  if (!name) return;
  if (name === 'config.json') {
    // The site's settings may change without a new build: the network's when it answers.
    event.respondWith(fetch(event.request).then(function (response) {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then(function (cache) { cache.put(name, copy); });
      }
      return response;
    }).catch(function () { return caches.match(name, { cacheName: CACHE }); }));
    return;
  }
  event.respondWith(caches.match(name, { cacheName: CACHE }).then(function (hit) {
    return hit || fetch(event.request);
  }));
});
