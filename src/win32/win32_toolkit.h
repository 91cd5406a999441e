#pragma once

#include <windows.h>

#include "app/loaded_windows.h"
#include "app/toolkit.h"

namespace quorvella {

// The toolkit-free services' toolkit on Win32. Made on the main thread at start-up, with the
// hidden relay window through which other threads hand work to the main thread.
class Win32Toolkit final : public Toolkit {
 public:
  Win32Toolkit();
  bool OnMainThread() const override;
  void RunOnMainThread(const std::function<void()>& work) override;
  void ShowFatalBox(const Text& text) override;
  void ReleaseResources() override;
  void EndSystemServices() override;
  int32_t InfoBox(const Text& message, int32_t flags, const std::optional<Text>& title) override;
  void ShellOpen(int32_t operation, const Text& target) override;
  void RunAside(const std::function<void()>& work) override;
  PreviewAnswer ShowSplitPreview(const PreviewTable& table) override;
  Text ReadSetting(std::string_view name) override;
  void WriteSetting(std::string_view name, const Text& value) override;

  // Whether OLE was started on the main thread, for the end work to stop it.
  void NoteOleStarted() { ole_started_ = true; }

 private:
  DWORD main_thread_;
  HWND relay_ = nullptr;
  bool ole_started_ = false;
};

// A loaded window's own window.
class Win32TopWindow final : public TopWindow {
 public:
  explicit Win32TopWindow(HWND window) : window_(window) {}
  bool Exists() const override { return IsWindow(window_); }
  bool Shown() const override { return IsWindow(window_) && IsWindowVisible(window_); }
  void Destroy() override {
    if (IsWindow(window_)) DestroyWindow(window_);
  }
  HWND handle() const { return window_; }

 private:
  HWND window_;
};

// Whether work runs aside (Toolkit::RunAside): the program's windows show the busy cursor.
bool WorkRunsAside();

// The message box's result for the button MessageBoxW reports: OK 0, Cancel 1, Abort 2,
// Retry 3, Ignore 4, Yes 5, No 6; anything else 0.
int32_t InfoBoxResult(int pressed);
// The style InfoBox passes: `flags`, task-modal unless they ask for system-modal.
UINT InfoBoxStyle(int32_t flags);
// The shell verb of ShellOpen's operation: 1 edit, 2 explore, 3 find, 4 open, 5 print, else
// none (the target's default).
const wchar_t* ShellVerb(int32_t operation);

}  // namespace quorvella
