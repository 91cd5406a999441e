#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace quorvella::native {

// The permissions a new file gets: what it asks for, less the process's umask.
mode_t NewFileMode();

bool MarkedReadOnly(const struct stat& status);

// The folder part of `name`, up to and including its last slash; empty for none.
std::string FolderOf(const std::string& name);

}  // namespace quorvella::native
