#include "platform/core/content_root.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "platform/core/content.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hr::content {

namespace fs = std::filesystem;

std::vector<std::string> placesNear(const std::string& baseDir)
{
    if (baseDir.empty())
        return {};
    const fs::path base(baseDir);
    // An installed tree keeps the program in games/ and what it reads in share/games/hitroom/
    // (Debian's place for games, cmake/install.cmake).
    return {(base / "content").lexically_normal().string(),
            (base / ".." / "share" / "games" / "hitroom" / "content").lexically_normal().string()};
}

#ifdef __EMSCRIPTEN__
// Under node the program is its .js file, and its folder is the one to look in; the page names
// none (its content is preloaded at /content, beside SDL's base path "/").
EM_JS(int, hitroom_program_dir, (char* buffer, int size), {
    if (!Module.hitroomProgramDir || lengthBytesUTF8(Module.hitroomProgramDir) >= size)
        return 0;
    stringToUTF8(Module.hitroomProgramDir, buffer, size);
    return 1;
});
#endif

std::string executableDir()
{
#ifdef __EMSCRIPTEN__
    char programDir[4096];
    if (hitroom_program_dir(programDir, sizeof programDir))
        return programDir;
#endif
    char* p = SDL_GetBasePath();
    if (!p)
        return {};
    std::string dir(p);
    SDL_free(p);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string defaultRoot()
{
    // Returned unchecked, so a wrong name is reported by rootProblem instead of being quietly
    // replaced. A variable set to nothing counts as unset.
    if (const char* e = std::getenv("HITROOM_CONTENT"); e && *e)
        return e;
    const std::vector<std::string> places = placesNear(executableDir());
    for (const auto& p : places) {
        std::error_code ec;
        if (fs::is_directory(p, ec))
            return p;
    }
    return places.empty() ? std::string() : places.front();
}

std::string folderProblem(const std::string& dir)
{
    if (dir.empty())
        return "no folder was named";
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    // Tested before ec, since a missing folder can set ec too and would then get the vaguer
    // reason.
    if (st.type() == fs::file_type::not_found)
        return "does not exist";
    if (ec)
        return "cannot be read (" + ec.message() + ")";
    if (!fs::is_directory(st))
        return "is not a folder";
    // Listing, not just finding, is what loading needs: a folder without read permission
    // still answers stat.
    const fs::path scenes = fs::path(dir) / "scenes";
    fs::directory_iterator it(dir, ec);
    if (ec)
        return "cannot be read (" + ec.message() + ")";
    if (!fs::is_directory(scenes, ec))
        return "has no scenes folder";
    fs::directory_iterator sit(scenes, ec);
    if (ec)
        return "cannot be read: its scenes folder " + ec.message();
    return {};
}

std::string rootProblem()
{
    const std::string dir = root();
    const std::string why = folderProblem(dir);
    if (why.empty())
        return {};
    if (dir.empty())
        return "cannot load content: the executable's folder is unknown (--content DIR names the content folder)";
    std::string line = "cannot load content: the folder \"" + dir + "\" " + why;
    // When the folder was looked for, say where else it was looked for.
    const std::vector<std::string> places = placesNear(executableDir());
    const char* named = std::getenv("HITROOM_CONTENT");
    // The second place is mentioned only when the folder is the first default one and the variable
    // did not name it.
    if (places.size() > 1 && dir == places.front() && !(named && *named))
        line += "; nor is there one in \"" + places[1] + "\" (--content DIR names another)";
    return line;
}

} // namespace hr::content
