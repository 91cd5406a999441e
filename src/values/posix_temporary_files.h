#pragma once

#include <signal.h>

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

// Held while a temporary file is made, from before its name is remembered until it exists (or
// failed to be made): the exit signals wait on this thread's others to be done, and are held
// back on this one meanwhile, so that a file is never made after the remembered ones were
// removed. None may be made (allowed() is false) once the process is told to end.
class MakingTemporary {
 public:
  MakingTemporary();
  ~MakingTemporary();
  MakingTemporary(const MakingTemporary&) = delete;
  MakingTemporary& operator=(const MakingTemporary&) = delete;
  bool allowed() const { return allowed_; }

 private:
  sigset_t before_;
  bool allowed_;
};

// Removes the temporary files in `folder` that runs of this program on this host left behind
// and that are no longer running.
void RemoveLeftTemporaries(const std::string& folder);

}  // namespace quorvella::posix
