// Starts the app in the page: checks what the browser must offer, keeps the app to one tab,
// reads the site's settings (config.json), registers the service worker that keeps the site for
// offline use, then loads the app (quellon.js, with web/pre.js in front of it).
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const note = document.getElementById('note');

  // A plain message instead of the app: what is missing, never a blank canvas.
  function show(text) {
    message.textContent = text;
    message.className = 'fatal';
    message.hidden = false;
    canvas.hidden = true;
  }
  // A note over the running app, which the user may close.
  function noteText(text) {
    note.querySelector('span').textContent = text;
    note.hidden = false;
  }
  note.querySelector('button').addEventListener('click', function () { note.hidden = true; });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    show('Quellon cannot run in this browser: it does not support WebAssembly. ' +
         'Please open this page in a current browser.');
    return;
  }
  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl') && !probe.getContext('experimental-webgl') && !probe.getContext('2d')) {
    show('Quellon cannot run in this browser: it cannot draw on the page.');
    return;
  }

  // The service worker that keeps the site for offline use. On a first visit it is registered
  // once the app's files have arrived (the last of the app's run dependencies is met): its
  // install then finds them in the browser's HTTP cache instead of downloading them a second
  // time beside the page. A page the worker already serves registers it at once (the browser
  // then looks for a new build).
  let workerRegistered = false;
  function registerWorker() {
    if (workerRegistered || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    workerRegistered = true;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('quellon: the site will not work offline: ' + e);
    });
  }
  if ('serviceWorker' in navigator && navigator.serviceWorker.controller) registerWorker();

  function flagsOf(config) {
    const flags = [];
    const add = function (flag, value) { if (typeof value === 'string' && value) flags.push(flag, value); };
    // An empty server address means the site's own origin: the maker serves the app beside its feed.
    add('--server', config.server || location.origin);
    add('--probe', config.probe);
    add('--store-url', config.store);
    add('--platform', /Android/i.test(navigator.userAgent) ? 'Android' : (config.platform || 'Web'));
    return flags;
  }

  function start(config) {
    window.Module = {
      canvas: canvas,
      arguments: flagsOf(config),
      quellonPage: { show: show, note: noteText },
      quellonTest: window.quellonTest,  // set by a test of the page only
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) { show('Quellon stopped: ' + what + '. Reload the page to start it again.'); },
      monitorRunDependencies: function (left) { if (left === 0) registerWorker(); },
    };
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();
      show('The browser took the page\'s drawing away. Reload the page to go on.');
    });
    const script = document.createElement('script');
    script.src = 'quellon.js';
    script.onerror = function () { show('Quellon could not be loaded. Check the connection and reload the page.'); };
    document.body.appendChild(script);
    canvas.focus();
  }

  function withConfig() {
    fetch('config.json', { cache: 'no-cache' })
      .then(function (r) { return r.ok ? r.json() : {}; })
      .catch(function () { return {}; })
      .then(start);
  }

  // Two tabs of the site would each keep their own copy of the documents and overwrite each
  // other's saved results on the browser's storage: the app runs in one tab at a time.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('quellon-documents', { ifAvailable: true }, function (lock) {
      if (!lock) {
        show('Quellon is already open in another tab or window of this browser. Use that one, or close it and reload this page.');
        return undefined;
      }
      withConfig();
      return new Promise(function () {});  // held while the page lives
    });
  } else {
    withConfig();
  }
})();
