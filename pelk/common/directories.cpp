/*
 * Creates a chain of folders from the top down, then can probe the last one by making a temporary
 * file. Failures travel through errno, which prepareWritableDirectory() turns into text before any
 * other system call can change it.
 */
#include "pelk/common/directories.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace pelk {

bool makeDirectories(const std::string& path)
{
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') {
        partial = "/";
    }
    while (std::getline(parts, part, '/')) {
        // Leading and doubled slashes give empty parts: "/a//b" makes "/a/", then "/a/b/".
        if (part.empty()) {
            continue;
        }
        partial += part + "/";
        // EEXIST also comes when a plain file has the name; the stat() below catches that for the
        // last part.
        if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        // stat() succeeded here, so errno must be set by hand.
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool prepareWritableDirectory(const std::string& path, std::string* reason)
{
    if (!makeDirectories(path)) {
        if (reason) {
            *reason = std::strerror(errno);
        }
        return false;
    }
    // Permission bits do not tell everything (a read-only file system, the
    // superuser, sysfs): only a file actually made shows that one can be.
    std::string pattern = path + "/.pelk-write-check-XXXXXX";
    // mkstemp() writes the chosen name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd == -1) {
        if (reason) {
            *reason = std::strerror(errno);
        }
        return false;
    }
    ::close(fd);
    ::unlink(name.data());
    return true;
}

}  // namespace pelk
