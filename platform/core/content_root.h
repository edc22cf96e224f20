// Where the content folder is. A build tree keeps content/ beside the executable; an installed
// tree keeps it in share/games/hitroom/ beside games/. $HITROOM_CONTENT and --content name another.
#pragma once
#include <string>
#include <vector>

namespace hr::content {

// The folders an executable in baseDir looks in, in order.
std::vector<std::string> placesNear(const std::string& baseDir);
// The folder the executable runs from (SDL's base path), with no trailing slash; empty when the
// system cannot tell.
std::string executableDir();
// $HITROOM_CONTENT when set, else the first place near the executable that is a folder, else
// the first place (so that an error can name it).
std::string defaultRoot();
// Why dir cannot serve as the content folder ("does not exist", ...), or empty when it can.
std::string folderProblem(const std::string& dir);
// One line saying why the current content folder cannot be used and where it was looked for,
// or empty when it can be used.
std::string rootProblem();

} // namespace hr::content
