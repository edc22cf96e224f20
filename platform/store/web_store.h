// The saved progress in a browser (the WebAssembly page). Its file lives in a folder the page
// keeps in IndexedDB; only one tab of the site owns it at a time (a lock the page takes before
// the game starts), and every write is copied to IndexedDB once it has reached the file.
#pragma once

namespace hr::web {

// Another tab or window of this site owns the saved progress.
bool storeOwnedElsewhere();

// The store's file has changed: the page copies it to IndexedDB soon (writes in a row make one
// copy). Elsewhere (node, the tests) the file is the real one and nothing needs copying.
void storeWritten();

} // namespace hr::web
