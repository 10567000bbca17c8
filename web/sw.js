// The service worker: keeps the site's own files in the browser's cache, so that the app starts
// offline after the first visit. scripts/build-web.sh writes the four lines below: the build's
// digest (a new build replaces the cache), the site's files, those the app fetches only when it
// needs them, and each file's SHA-256 (config.json, the site's settings, has none: it changes
// without a build). Everything else (the maker's feed, even on this origin) goes to the network
// as usual.
const VERSION = '@VERSION@';
const FILES = @FILES@;
// Files of the site fetched only when the app needs them (the fallback font): kept once fetched.
const LATER = @LATER@;
const DIGESTS = @DIGESTS@;
const CACHE = 'quellon-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (name) { return keepSiteFile(cache, name); })
      .concat(LATER.map(function (name) { return carryOver(cache, name); })));
  }).then(function () { return self.skipWaiting(); }));
});

// A file fetched only when needed that an earlier build's cache holds as this build has it is
// kept for this build too, so a new build does not download it again; else it waits for its need.
function carryOver(cache, name) {
  return caches.match(name).then(function (response) { return response ? ofThisBuild(name, response) : null; })
    .then(function (kept) { return kept ? cache.put(name, kept) : null; })
    .catch(function () { return null; });
}

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); })
    .join('');
}

// The response when its content is this build's file `name`, else nothing.
function ofThisBuild(name, response) {
  if (!response.ok) return Promise.resolve(null);
  return response.clone().arrayBuffer().then(function (bytes) { return crypto.subtle.digest('SHA-256', bytes); })
    .then(function (digest) { return hex(digest) === DIGESTS[name] ? response : null; });
}

// Puts the site's file `name` into the cache, downloading it at most once per visit: a copy of
// this build's file already at hand is taken, one of the worker's caches first (a new build that
// left the file as it was), then the browser's HTTP cache, without asking the server again even
// though it asks the browser to check each time. On a first visit the page registers the worker
// only once it has loaded the app, so the HTTP cache holds the big files the page downloaded.
// Only a copy whose digest is this build's is kept: one of another build, or none, is fetched
// again, and a file that is still not this build's (the server half way through an update of the
// site) fails the install, which the next visit retries.
function keepSiteFile(cache, name) {
  // "/" is what the page was loaded from: the same file as index.html.
  const url = name === 'index.html' ? './' : name;
  if (!DIGESTS[name]) {
    return fetch(url, { cache: 'no-cache' }).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return cache.put(name, response);
    });
  }
  function orElse(next) {
    return function (kept) { return kept || next().then(function (response) { return response && ofThisBuild(name, response); }); };
  }
  return caches.match(name).then(function (response) { return response ? ofThisBuild(name, response) : null; })
    .then(orElse(function () { return fetch(url, { cache: 'force-cache' }); }))
    .then(orElse(function () { return fetch(url, { cache: 'no-cache' }); }))
    .then(function (response) {
      if (!response) throw new Error(name + ' is not the file of build ' + VERSION);
      return cache.put(name, response);
    });
}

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

// A file of LATER that a request asks for, or nothing.
function laterFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  const name = url.pathname.slice(scope.pathname.length);
  return LATER.indexOf(name) >= 0 ? name : null;
}

// From the cache once it holds the file, else from the network, kept when it is this build's.
function keptOnceFetched(event, name) {
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (hit) {
      if (hit) return hit;
      return fetch(event.request).then(function (response) {
        return ofThisBuild(name, response).then(function (ours) {
          if (ours) cache.put(name, ours.clone());
          return response;
        });
      });
    });
  }));
}

// A project file shared to the site from another app: Android's share sheet posts it to
// ./share-project (the manifest's share_target). It is kept in a cache of its own (which no new
// build clears) and the page is opened at ./?shared-project, which hands it to the app; the app
// asks before it adds the project.
const SHARED_CACHE = 'shared-project-file';

function takesSharedProject(event) {
  const request = event.request;
  if (request.method !== 'POST') return false;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname !== scope.pathname + 'share-project') return false;
  event.respondWith((async function () {
    try {
      const form = await request.formData();
      const file = form.getAll('project').find(function (item) { return typeof item === 'object' && item; });
      if (file) {
        const cache = await caches.open(SHARED_CACHE);
        await cache.put(new URL('shared-project-file', scope.href).href, new Response(file, {
          headers: { 'Content-Type': 'application/octet-stream', 'X-Quellon-Name': encodeURIComponent(file.name || '') },
        }));
      }
    } catch (e) {
      // A form that cannot be read opens the app without a file.
    }
    return Response.redirect(scope.href + '?shared-project', 303);
  })());
  return true;
}

self.addEventListener('fetch', function (event) {
  if (takesSharedProject(event)) return;
  const later = laterFile(event.request);
  if (later) return keptOnceFetched(event, later);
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
