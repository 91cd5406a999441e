#pragma once

#include <exdisp.h>
#include <windows.h>

#include <string>

#include "values/text.h"
#include "win32/scoped_win.h"
#include "win32/win32_control.h"

namespace quorvella {

class BrowserSite;

// 超文本浏览框 on Win32: a host window (white until the page draws) with the system's web
// browser control in place in it, given the host's whole client area, the focus the host gets,
// and the page of its Address (the site's page from the program's own copy when the site cannot
// give it). Properties 8 Zoom (0 to 4), 9 Offline, 10 Silent, 11 Address,
// 12 the status text and 13 the page's title (both read only).
class Win32HtmlViewer final : public Win32Control {
 public:
  // Null when the browser control cannot be made or gives no IWebBrowser2: the box is then not
  // built, and the window works without it.
  static std::unique_ptr<Win32HtmlViewer> Create(const ControlRow& row, HWND parent, int id);
  ~Win32HtmlViewer() override;
  HWND handle() const override { return host_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

  // Offers a key to the page that holds the focus, before the window's own keys: Tab and the
  // arrows move within the page. True when the page took it.
  static bool OfferKeyToPage(MSG& message);

 private:
  explicit Win32HtmlViewer(HWND host);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool Embed();
  void ApplySettings();
  void Navigate();
  void NavigateTo(const std::wstring& address);
  bool ShowSiteCopyFor(const wchar_t* failed);
  void Release();
  HWND BrowserWindow() const;

  HWND host_;
  BrowserSite* site_ = nullptr;
  ScopedComPtr<IOleObject> object_;
  ScopedComPtr<IWebBrowser2> browser_;
  ScopedComPtr<IConnectionPoint> events_;
  DWORD events_cookie_ = 0;
  int32_t zoom_ = 2;
  bool offline_ = false;
  bool silent_ = false;
  Text address_;
  std::wstring site_page_;
  bool showing_copy_ = false;
  Text status_;
};

}  // namespace quorvella
