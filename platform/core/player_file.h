// Files the game writes where the player, or a script, names them (a screenshot, a recording).
// A script may come from anyone (a shared replay): such a file is never written through a
// symbolic link, and never over a file of another kind.
#pragma once
#include <string>
#include <string_view>

namespace hr::playerFile {

// What a file of a kind starts with, and how the kind is named in messages.
struct Kind {
    std::string_view signature; // an existing file is replaced only when it starts so (or is empty)
    const char* name;           // "a PNG"
};

// Why a file of this kind must not be written at path, or "" when it may: a symbolic link, a
// folder, anything but a regular file, a regular file of another kind, or a place where no file
// can be made. Leaves nothing behind.
std::string cannotWrite(const std::string& path, const Kind& kind);
// Opens path emptied for writing a file of this kind: a descriptor, or -1 with why.
int open(const std::string& path, const Kind& kind, std::string& why);
// Writes all of bytes to fd; false with why (a full disk, an I/O error).
bool writeAll(int fd, std::string_view bytes, std::string& why);
// open, writeAll and close, each checked; a file this call made is removed again when its
// writing fails, so that no broken half is left.
bool write(const std::string& path, const Kind& kind, std::string_view bytes, std::string& why);

} // namespace hr::playerFile
