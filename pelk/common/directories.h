#ifndef PELK_COMMON_DIRECTORIES_H
#define PELK_COMMON_DIRECTORIES_H

#include <string>

namespace pelk {

// Makes the folder path and every missing folder above it, as "mkdir -p"
// does. True when path is a folder afterwards; false, with errno telling
// why, when a part cannot be made or path names something else than a folder.
bool makeDirectories(const std::string& path);

// Makes the folder path with its parents (makeDirectories) and checks that a
// file can be created in it, by creating one and removing it again. True when
// files can be written there; false, with the system's reason in reason
// (strerror), otherwise. Folders made here stay when the check fails further
// down.
bool prepareWritableDirectory(const std::string& path, std::string* reason);

}  // namespace pelk

#endif
