// The page's side of the saved progress and of the first frame.
//
// The store's file lives in /libsdl (where SDL puts a browser's preference folder), a folder
// kept in IndexedDB. Before the game starts, the page takes this site's lock on the progress
// (Web Locks: held until the tab closes) and copies the folder in from IndexedDB. A tab that
// finds the lock taken starts the game with the store owned elsewhere: the game then says so and
// reads and writes nothing, as a second copy on a desktop does (exit 5 there).
//
// Every write the store makes reaches its file (a committed SQLite transaction) and then the
// whole folder is copied to IndexedDB in one IndexedDB transaction: a purchase (coins taken and
// the item owned, one SQLite transaction) reaches IndexedDB whole or not at all, and a copy
// never starts in the middle of a write, which runs to its end between two browser events.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/libsdl';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('hitroom-progress');
  const load = () => FS.syncfs(true, (error) => {
    if (error) console.warn('hitroom: saved progress could not be read from IndexedDB: ' + error);
    removeRunDependency('hitroom-progress');
  });
  if (typeof navigator === 'object' && navigator.locks) {
    navigator.locks.request('hitroom-progress', { ifAvailable: true }, (lock) => {
      if (!lock) Module.hitroomStoreElsewhere = true;
      load();
      // The lock is held for as long as this page lives.
      return lock ? new Promise(() => {}) : undefined;
    });
  } else {
    load();
  }
});

(function () {
  let copying = false;
  let again = false;
  let waiting = [];
  const copied = () => {
    copying = false;
    if (again) {
      again = false;
      Module.hitroomSaveStore();
      return;
    }
    const done = waiting;
    waiting = [];
    done.forEach((resolve) => resolve());
  };
  // Writes that come while a copy is running make one more copy after it.
  Module.hitroomSaveStore = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, (error) => {
      if (error) console.warn('hitroom: saved progress could not be written to IndexedDB: ' + error);
      copied();
    });
  };
  // Resolves once every write so far has reached IndexedDB.
  Module.hitroomSaved = function () {
    return copying ? new Promise((resolve) => waiting.push(resolve)) : Promise.resolve();
  };
})();

// What the page's checks (tools/web/browser) ask the running game, through its read-only exports
// (platform/app/web_page.cpp). Called directly, not through ccall: the game's loop is suspended
// between frames, which ccall would take for a call of its own that went asynchronous.
(function () {
  const withText = (text, use) => {
    const top = stackSave();
    try {
      const size = lengthBytesUTF8(text) + 1;
      const at = stackAlloc(size);
      stringToUTF8(text, at, size);
      return use(at);
    } finally {
      stackRestore(top);
    }
  };
  Module.hitroomAsk = {
    scene: () => UTF8ToString(Module._hitroom_scene()),
    elementCenter: (path) => withText(path, (at) => UTF8ToString(Module._hitroom_element_center(at))),
    saved: (key, fallback) => withText(key, (at) => Module._hitroom_saved_value(at, fallback)),
  };
})();

// A phone's browser keeps a page's sound suspended until the player touches it, and only some
// events count as that touch: the end of a tap, not its start (where emscripten's own resume
// listens, once). So the sound is resumed on every event that does count, while it is suspended.
(function () {
  if (typeof window !== 'object') return;
  const resume = () => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  };
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown']) {
    window.addEventListener(type, resume, { capture: true, passive: true });
  }
})();
