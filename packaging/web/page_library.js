// The page's own versions of emscripten library functions (linked with --js-library).
mergeInto(LibraryManager.library, {
  // With the window's loop suspended once a frame, emscripten's fsync would suspend too (to copy
  // the folder to IndexedDB) from inside SQLite, which cannot be suspended. The file is in memory
  // and complete when SQLite syncs it; the page copies it to IndexedDB after every write
  // (page_pre.js), in one transaction.
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    return 0;
  },
});
