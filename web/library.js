// Emscripten library functions the web version replaces (--js-library, after the system's).

mergeInto(LibraryManager.library, {
  // fsync waits for the browser's storage (IndexedDB) to hold the file's folder. Emscripten's own
  // wakes with a function instead of the error number on a failed write, so a full storage
  // looked like success to SQLite: here a refused write is EIO (29 in WASI's numbering), and the
  // commit fails, leaving what was saved before as it was.
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (typeof FS === 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      mount.type.syncfs(mount, false, function (error) { wakeUp(error ? 29 : 0); });
    });
  },
});
