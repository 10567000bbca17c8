// The page's side of the app's platform layer, compiled in front of the app's loader
// (--pre-js). It mounts the folders before the app starts (the documents on the browser's
// persistent storage, IndexedDB; the downloads in memory), and gives the C++ side
// (src/platform/web/) what only a page can do: wait for the next animation frame, write the
// documents through to the storage, fetch, open a tab, and the back gesture.
//
// boot.js sets Module.quellonPage (the page's messages) and Module.arguments (config.json)
// before this runs.

// The app decodes its pictures and its sound itself (SDL_image, SDL): the loader's own decoding
// of every packaged picture into a canvas, and of the sound into an audio element, only held the
// app's start back until all of them were done.
Module.noImageDecoding = true;
Module.noAudioDecoding = true;

Module.quellon = (function () {
  const DOCUMENTS = '/documents';
  const TEMP = '/temp';
  let persistent = false;   // the documents folder is on the browser's storage
  let dirty = false;        // a file under DOCUMENTS changed since the last write-through
  let storageFailed = false;
  let wake = null;          // ends the current wait (input arrived)
  let backPresses = 0;

  function page() { return Module.quellonPage || { show: function () {}, note: function () {} }; }

  // --- Folders ------------------------------------------------------------------------------
  function underDocuments(path) {
    return typeof path === 'string' && (path === DOCUMENTS || path.indexOf(DOCUMENTS + '/') === 0);
  }

  // Every change of a file in the documents folder marks it for the next write-through.
  function trackChanges() {
    const wrap = function (name, pathOf) {
      const original = FS[name];
      FS[name] = function () {
        if (underDocuments(pathOf.apply(null, arguments))) dirty = true;
        return original.apply(FS, arguments);
      };
    };
    const streamPath = function (stream) { return stream && stream.path; };
    wrap('write', streamPath);
    wrap('ftruncate', function (fd) { const s = FS.getStream(fd); return s && s.path; });
    wrap('truncate', function (path) { return typeof path === 'string' ? path : ''; });
    wrap('unlink', function (path) { return path; });
    wrap('rmdir', function (path) { return path; });
    wrap('rename', function (from, to) { return underDocuments(from) ? from : to; });
    wrap('mkdir', function (path) { return path; });
  }

  // IDBFS's reconcile as Emscripten has it, with its faults mended: its error handlers read
  // `this.error` inside arrow functions (always undefined, so no failure was ever reported), and
  // it did not listen for the transaction's abort, which is how the browser refuses a write past
  // its quota: a full storage left every sync (and the app, waiting in fsync) waiting for ever.
  // Here a refused write ends the sync with its error, and the storage keeps what it had, since
  // the transaction is undone whole.
  function mendIdbfs() {
    IDBFS.reconcile = function (src, dst, callback) {
      const create = [], remove = [];
      Object.keys(src.entries).forEach(function (key) {
        const e = src.entries[key], e2 = dst.entries[key];
        if (!e2 || e.timestamp.getTime() !== e2.timestamp.getTime()) create.push(key);
      });
      Object.keys(dst.entries).forEach(function (key) { if (!src.entries[key]) remove.push(key); });
      if (!create.length && !remove.length) return callback(null);
      let ended = false;
      const end = function (error) {
        if (ended) return;
        ended = true;
        callback(error);
      };
      const db = src.type === 'remote' ? src.db : dst.db;
      let transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        return end(e);
      }
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      const failed = function (error) {
        if (!error) return;
        try { transaction.abort(); } catch (e) { /* already ended */ }
        end(error);
      };
      transaction.onerror = function (e) {
        e.preventDefault();
        failed(transaction.error || (e.target && e.target.error) || new Error('the storage refused the write'));
      };
      transaction.onabort = function () {
        end(transaction.error || new Error('the storage refused the write'));
      };
      transaction.oncomplete = function () { end(null); };
      const request = function (make) {
        let req;
        try { req = make(); } catch (e) { return failed(e); }
        req.onerror = function (e) {
          e.preventDefault();
          failed(req.error || new Error('the storage refused the write'));
        };
      };
      create.sort().forEach(function (path) {
        if (dst.type === 'local') {
          IDBFS.loadRemoteEntry(store, path, function (err, entry) {
            if (err) return failed(err);
            IDBFS.storeLocalEntry(path, entry, failed);
          });
        } else {
          IDBFS.loadLocalEntry(path, function (err, entry) {
            if (err) return failed(err);
            request(function () { return store.put(entry, path); });
          });
        }
      });
      remove.sort().reverse().forEach(function (path) {
        if (dst.type === 'local') IDBFS.removeLocalEntry(path, failed);
        else request(function () { return store.delete(path); });
      });
    };
  }

  function mountFolders() {
    FS.mkdir(DOCUMENTS);
    FS.mkdir(TEMP);  // stays in memory: downloads are imported before they matter
    let mounted = false;
    try {
      if (typeof indexedDB !== 'undefined' && indexedDB) {
        FS.mount(IDBFS, {}, DOCUMENTS);
        mounted = true;
      }
    } catch (e) {
      mounted = false;
    }
    if (!mounted) {
      noStorage('this browser gives the page no storage');
      return;
    }
    addRunDependency('quellon-documents');
    FS.syncfs(true, function (error) {
      if (error) {
        // A private window, or storage the user switched off: run from memory.
        try { FS.unmount(DOCUMENTS); } catch (e) { /* not mounted */ }
        noStorage('the browser refused the page its storage');
      } else {
        persistent = true;
      }
      removeRunDependency('quellon-documents');
    });
  }

  function noStorage(why) {
    persistent = false;
    page().note('Saved results will not be kept: ' + why +
                ' (a private window?). The app runs, but starts afresh on every visit.');
  }

  // Writes the documents folder to the storage when something in it changed. The app's own
  // syncs (SQLite's at every commit, the build marker's) already wait for this through fsync.
  function persist() {
    if (!persistent || !dirty) return Promise.resolve();
    dirty = false;
    return new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        if (error) {
          dirty = true;
          if (!storageFailed) {
            storageFailed = true;
            console.warn('quellon: cannot write to the browser\'s storage: ' + error);
          }
        } else {
          storageFailed = false;
        }
        resolve();
      });
    });
  }

  // --- Frames and input ---------------------------------------------------------------------
  function waitForFrame(ms) {
    return new Promise(function (resolve) {
      let timer = 0;
      const go = function () {
        if (wake !== go) return;
        wake = null;
        if (timer) clearTimeout(timer);
        // A hidden page gets no animation frames: go on at once (the app suspends itself).
        if (document.hidden) setTimeout(resolve, 0);
        else requestAnimationFrame(function () { resolve(); });
      };
      wake = go;
      if (ms >= 0) timer = setTimeout(go, ms);
    });
  }

  function wakeUp() { if (wake) wake(); }

  function listenForInput() {
    const events = ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'touchstart', 'touchmove',
                    'touchend', 'touchcancel', 'mousedown', 'mousemove', 'mouseup', 'keydown', 'keyup',
                    'resize', 'focus', 'blur'];
    events.forEach(function (type) { window.addEventListener(type, wakeUp, { capture: true, passive: true }); });
    document.addEventListener('visibilitychange', wakeUp);
    // The browser's back (the gesture on a phone) is the app's back key: the page keeps one
    // entry of its own in the history to catch it.
    history.pushState({ quellon: true }, '');
    window.addEventListener('popstate', function () {
      backPresses += 1;
      history.pushState({ quellon: true }, '');
      wakeUp();
    });
  }

  function takeBackPresses() {
    const n = backPresses;
    backPresses = 0;
    return n;
  }

  function openUrl(url) {
    if (!/^https?:\/\//i.test(url)) return;
    window.open(url, '_blank', 'noopener');
  }

  // --- Sharing ------------------------------------------------------------------------------
  // A file the app hands over (a report, a project file): the phone's share sheet (mail,
  // messengers, drive) where the browser shares files, else a download. What was offered, and
  // how, is kept for a test to read (Module.quellonShared).
  function shareFile(name, type, bytes) {
    const file = new File([bytes], name, { type: type });
    const offered = { name: name, type: type, size: bytes.length, via: 'download' };
    (Module.quellonShared = Module.quellonShared || []).push(offered);
    if (navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      offered.via = 'share';
      navigator.share({ files: [file], title: name }).catch(function (e) {
        if (e && e.name === 'AbortError') return;  // the user closed the share sheet
        offered.via = 'download';
        download(file);
      });
    } else {
      download(file);
    }
  }

  function download(file) {
    const url = URL.createObjectURL(file);
    const link = document.createElement('a');
    link.href = url;
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  // --- Fetch ----------------------------------------------------------------------------------
  // A transfer as libcurl does it on the desktop: http(s) only, an https:// address never
  // redirected to http://, at most maxBytes (announced or counted), at least minimumRate bytes a
  // second over slowSeconds, headers within connectMs, all within timeoutMs (0: no limit). A
  // whole answer is written into the part file; the C++ side moves it into place.
  const fetches = new Map();
  let nextFetch = 1;

  function fetchStart(url, part, maxBytes, timeoutMs, connectMs, minimumRate, slowSeconds) {
    const id = nextFetch++;
    const transfer = { state: 0, status: 0, reason: '', controller: new AbortController() };
    fetches.set(id, transfer);
    run(transfer, url, part, maxBytes, timeoutMs, connectMs, minimumRate, slowSeconds);
    return id;
  }

  function protocolOf(url) {
    try { return new URL(url, location.href).protocol; } catch (e) { return ''; }
  }

  async function run(transfer, url, part, maxBytes, timeoutMs, connectMs, minimumRate, slowSeconds) {
    const end = function (state, reason, status) {
      if (transfer.state !== 0) return;
      transfer.state = state;
      transfer.reason = reason || '';
      if (status !== undefined) transfer.status = status;
      clearTimeout(transfer.total);
      clearTimeout(transfer.connect);
      clearInterval(transfer.rate);
      transfer.controller.abort();
      wakeUp();
    };
    const protocol = protocolOf(url);
    if (protocol !== 'http:' && protocol !== 'https:') {
      end(2, 'Unsupported protocol: only http:// and https:// addresses are fetched');
      return;
    }
    if (timeoutMs > 0) {
      transfer.total = setTimeout(function () {
        end(4, 'Timeout was reached: the transfer took longer than ' + timeoutMs + ' ms');
      }, timeoutMs);
    }
    transfer.connect = setTimeout(function () {
      end(2, 'Connection timed out after ' + connectMs + ' milliseconds');
    }, connectMs);
    let response;
    try {
      response = await fetch(url, { signal: transfer.controller.signal, cache: 'no-store', redirect: 'follow',
                                    credentials: 'omit' });
    } catch (e) {
      end(2, 'The browser could not fetch ' + url + ' (' + (e && e.message ? e.message : e) +
             '): the server cannot be reached, or it does not allow this page to read it (CORS)');
      return;
    }
    if (transfer.state !== 0) return;
    clearTimeout(transfer.connect);
    transfer.status = response.status;
    if (protocol === 'https:' && protocolOf(response.url) !== 'https:') {
      end(2, 'Redirected from https:// to ' + protocolOf(response.url) + '//, which is refused');
      return;
    }
    if (!response.ok) {  // the status decides; the body is not kept
      end(1, '', response.status);
      return;
    }
    const announced = Number(response.headers.get('Content-Length'));
    if (announced > maxBytes) {
      end(3, '');
      return;
    }
    const chunks = [];
    let received = 0, lastTick = Date.now(), sinceTick = 0, slowSince = 0;
    transfer.rate = setInterval(function () {
      const now = Date.now();
      const rate = sinceTick * 1000 / Math.max(1, now - lastTick);
      lastTick = now;
      sinceTick = 0;
      if (rate >= minimumRate) { slowSince = 0; return; }
      if (!slowSince) slowSince = now;
      if (now - slowSince >= slowSeconds * 1000)
        end(2, 'Operation too slow. Less than ' + minimumRate + ' bytes/sec transferred the last ' +
               slowSeconds + ' seconds');
    }, 1000);
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (transfer.state !== 0) return;
        if (done) break;
        received += value.length;
        sinceTick += value.length;
        if (received > maxBytes) { end(3, ''); return; }
        chunks.push(value);
      }
    } catch (e) {
      end(2, 'The answer from ' + url + ' broke off (' + (e && e.message ? e.message : e) + ')');
      return;
    }
    const body = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) { body.set(chunk, at); at += chunk.length; }
    try {
      FS.writeFile(part, body);
    } catch (e) {
      end(2, 'cannot write ' + part + ': ' + (e && e.code ? e.code : e));
      return;
    }
    end(1, '', response.status);
  }

  function fetchPoll(id) {
    const transfer = fetches.get(id);
    if (!transfer) return { state: 2, status: 0, reason: 'no such transfer' };
    if (transfer.state === 0) return null;
    fetches.delete(id);
    return transfer;
  }

  function fetchCancel(id) {
    const transfer = fetches.get(id);
    if (transfer) {
      transfer.state = 2;
      transfer.controller.abort();
      fetches.delete(id);
    }
  }

  // Whether the address answers at all. The page may not read another origin's answer, but an
  // opaque one shows the network is there.
  async function probe(url, timeoutMs) {
    const protocol = protocolOf(url);
    if (protocol !== 'http:' && protocol !== 'https:') return 0;
    const controller = new AbortController();
    const timer = setTimeout(function () { controller.abort(); }, timeoutMs);
    try {
      const response = await fetch(url, { mode: 'no-cors', cache: 'no-store', signal: controller.signal,
                                          credentials: 'omit' });
      return response.type === 'opaque' || response.status < 400 ? 1 : 0;
    } catch (e) {
      return 0;
    } finally {
      clearTimeout(timer);
    }
  }

  // --- The fallback font -------------------------------------------------------------------
  // The font for the characters the main font lacks (Chinese) is a file of the site, fetched only
  // when a text first needs it, since most visits never draw one (the service worker keeps it
  // once fetched). It is written where the packaged fonts are; the C++ side polls the state.
  let fallbackFont = 0;  // 0: being fetched, 1: in, 2: could not be fetched

  function fetchFallbackFont(target) {
    fallbackFont = 0;
    fetch('fonts/' + target.split('/').pop(), { credentials: 'same-origin' })
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        FS.writeFile(target, new Uint8Array(buffer));
        fallbackFont = 1;
      })
      .catch(function (e) {
        console.warn('quellon: the fallback font could not be fetched: ' + (e && e.message ? e.message : e));
        fallbackFont = 2;
      })
      .then(wakeUp);
  }

  // --- Files handed to the app --------------------------------------------------------------
  // The file the user picks in the file chooser, and a project file shared to the site from
  // another app (the service worker kept it and opened the page at ./?shared-project), are
  // copied into the temporary folder and queued; the app's loop takes them (takeArrivedFile)
  // between frames and removes the copies. A file over the caller's limit is queued with its
  // name and size only.
  const PICKED = 1, SHARED = 2;
  const SHARED_CACHE = 'shared-project-file';
  const SHARED_LIMIT = 200 * 1000 * 1000;
  const PDF_PICTURE_SIDE = 4096;  // the plan pictures' longest side
  const arrived = [];
  let nextCopy = 1;

  // With `pdfAsPicture` a PDF's first page is handed over instead, drawn as a PNG picture.
  async function copyIn(kind, id, file, maxBytes, pdfAsPicture) {
    const item = { kind: kind, id: id, name: file.name || 'file', size: file.size, path: '', problem: '' };
    if (!maxBytes || file.size <= maxBytes) {
      try {
        const path = TEMP + '/arrived-' + (nextCopy++);
        const bytes = new Uint8Array(await file.arrayBuffer());
        FS.writeFile(path, bytes);
        const problem = pdfAsPicture && isPdf(bytes) ? await drawPdfPage(path, path, PDF_PICTURE_SIDE) : '';
        if (problem) FS.unlink(path);
        else item.path = path;
        item.problem = problem;
      } catch (e) {
        item.problem = 'The browser could not read the file (' + (e && e.message ? e.message : e) + ').';
      }
    }
    arrived.push(item);
    wakeUp();
  }

  function isPdf(bytes) {
    return bytes.length >= 5 && String.fromCharCode.apply(null, bytes.subarray(0, 5)) === '%PDF-';
  }

  function takeArrivedFile() { return arrived.shift() || null; }

  // The chooser is a hidden <input type=file> of its own for each pick (a test finds it by its
  // class). A browser that does not say "cancel" leaves the last one, which the next pick removes.
  function pickFile(id, accept, maxBytes, pdfAsPicture) {
    document.querySelectorAll('input.quellon-file-chooser').forEach(function (old) { old.remove(); });
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.className = 'quellon-file-chooser';
    input.style.display = 'none';
    input.addEventListener('change', function () {
      const file = input.files && input.files[0];
      input.remove();
      if (file) copyIn(PICKED, id, file, maxBytes, pdfAsPicture);
    });
    input.addEventListener('cancel', function () { input.remove(); });
    document.body.appendChild(input);
    input.click();
  }

  // Called once before the app starts: the address's mark goes at once, the file when it is read.
  function takeSharedProject() {
    if (!/[?&]shared-project\b/.test(location.search) || typeof caches === 'undefined') return;
    history.replaceState(history.state, '', location.pathname);
    const key = new URL('shared-project-file', location.href).href;
    caches.open(SHARED_CACHE).then(async function (cache) {
      const response = await cache.match(key);
      if (!response) return;
      await cache.delete(key);
      let name = 'shared.quellon';
      try { name = decodeURIComponent(response.headers.get('X-Quellon-Name') || name); } catch (e) { /* kept */ }
      await copyIn(SHARED, 0, new File([await response.blob()], name), SHARED_LIMIT, false);
    }).catch(function (e) { console.warn('quellon: the shared project file was lost: ' + e); });
  }

  // --- PDF pages ----------------------------------------------------------------------------
  // A PDF picked as a plan's picture is drawn here, before the app reads it: pdf.js (the site's
  // pdfjs/, Debian's libjs-pdf) is loaded when a PDF is first drawn. It runs without eval
  // (isEvalSupported: false), so a font in a hostile PDF cannot run code in the page.
  let pdfjs = null;

  function loadPdfjs() {
    if (!pdfjs) {
      pdfjs = new Promise(function (resolve, reject) {
        const script = document.createElement('script');
        script.src = 'pdfjs/pdf.js';
        script.onload = function () {
          window.pdfjsLib.GlobalWorkerOptions.workerSrc = 'pdfjs/pdf.worker.js';
          resolve(window.pdfjsLib);
        };
        script.onerror = function () {
          pdfjs = null;
          reject(new Error('pdfjs/pdf.js could not be loaded'));
        };
        document.head.appendChild(script);
      });
    }
    return pdfjs;
  }

  // Draws the first page of the PDF at `path` as a PNG file at `out`, its longer side
  // `longestSide` pixels, on white as a printed page. '' when drawn, else what is wrong.
  async function drawPdfPage(path, out, longestSide) {
    let lib;
    try {
      lib = await loadPdfjs();
    } catch (e) {
      return 'The PDF cannot be drawn: the PDF reader could not be loaded (is the page offline?).';
    }
    let doc;
    try {
      doc = await lib.getDocument({ data: FS.readFile(path), isEvalSupported: false }).promise;
    } catch (e) {
      return 'The PDF file is damaged and cannot be read.';
    }
    try {
      if (!(doc.numPages >= 1)) return 'The PDF has no pages.';
      const page = await doc.getPage(1);
      const natural = page.getViewport({ scale: 1 });
      const viewport = page.getViewport({ scale: longestSide / Math.max(natural.width, natural.height) });
      const canvas = document.createElement('canvas');
      canvas.width = Math.max(1, Math.floor(viewport.width));
      canvas.height = Math.max(1, Math.floor(viewport.height));
      const context = canvas.getContext('2d');
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      await page.render({ canvasContext: context, viewport: viewport }).promise;
      const blob = await new Promise(function (resolve) { canvas.toBlob(resolve, 'image/png'); });
      if (!blob) return 'The PDF cannot be drawn: the browser could not make its picture.';
      FS.writeFile(out, new Uint8Array(await blob.arrayBuffer()));
      return '';
    } catch (e) {
      return 'The PDF cannot be drawn: ' + (e && e.message ? e.message : e) + '.';
    } finally {
      doc.destroy();
    }
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    mendIdbfs();
    mountFolders();
    trackChanges();
    takeSharedProject();
    listenForInput();
  }]);

  return {
    waitForFrame: waitForFrame, persist: persist, takeBackPresses: takeBackPresses, openUrl: openUrl, shareFile: shareFile,
    pickFile: pickFile, takeArrivedFile: takeArrivedFile,
    fetchStart: fetchStart, fetchPoll: fetchPoll, fetchCancel: fetchCancel, probe: probe,
    fetchFallbackFont: fetchFallbackFont, fallbackFontState: function () { return fallbackFont; },
    persistent: function () { return persistent; }
  };
})();
