#pragma once

#include <string>

namespace quorvella::posix {

// The program's own temporary files: named ".quorvella-<host>-<process>-<serial>.tmp", so that
// a later run can tell which of them a run that is no longer running left behind.

// A new name in `folder` (a path ending in "/", or empty for the current folder).
std::string TemporaryName(const std::string& folder);

// Remembers a temporary file, so that SIGINT, SIGTERM and SIGHUP remove it before the process
// ends; gives a ticket for Forget, or -1 when none was free (a later run then removes it).
int RememberTemporary(const std::string& path);
void ForgetTemporary(int ticket);

// Removes the remembered files on SIGINT, SIGTERM and SIGHUP (unless the signal is ignored),
// then ends the process as the signal would have; lets a write past the file size limit fail
// with EFBIG instead of ending the process (SIGXFSZ).
void InstallExitSignalCleanup();

// Whether the process has been told to end: no more temporary files are made.
bool Ending();

// Removes the temporary files in `folder` that runs of this program on this host left behind
// and that are no longer running.
void RemoveLeftTemporaries(const std::string& folder);

}  // namespace quorvella::posix
