/*
 * Hosts the system web browser control in a window of its own class and maps the viewer's
 * properties onto IWebBrowser2. Create makes the host; Embed creates the control, activates it in
 * place and connects its events to a BrowserSite; then the settings are applied and the Address is
 * navigated. The site reports status text and navigation failures back through callbacks, and a
 * failure of the site's own page posts a message that shows the copy in the program's resources.
 * Release tears all this down on WM_DESTROY, in the destructor, and when Embed fails.
 */
#include "win32/html_viewer.h"

#include <exdispid.h>
#include <oleauto.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/property_numbers.h"
#include "notice/addresses.h"
#include "values/wide_text.h"
#include "win32/browser_site.h"
#include "win32/resources.h"
#include "win32/win32_text.h"

namespace quorvella {
namespace {

constexpr wchar_t kHostClass[] = L"QuorvellaPageBox";
constexpr int kBrowserId = 0xE900;
constexpr int32_t kLargestZoom = 4;
// A private message the host posts to itself; values from WM_APP upward are free for a program's
// own use.
constexpr UINT kShowSiteCopy = WM_APP + 1;
constexpr DWORD kLongestPath = 32768;

// The program's own copy of the site's page, in its resources.
std::wstring SiteCopyAddress() {
  std::wstring path(kLongestPath, L'\0');
  // GetModuleFileNameW returns the number of characters written, or 0 on failure, and the string
  // is cut to that length.
  path.resize(GetModuleFileNameW(nullptr, path.data(), kLongestPath));
  return L"res://" + path + L"/" + WideFromUtf8(QUORVELLA_SITE_COPY_NAME);
}

Text TextOfBstr(BSTR text) {
  // Uses the BSTR's stored length rather than its NUL; a null BSTR, which stands for an empty
  // string, gives empty text.
  return text ? FromWindowText(std::wstring_view(text, SysStringLen(text))) : Text();
}

}  // namespace

Win32HtmlViewer::Win32HtmlViewer(HWND host)
    : host_(host), address_(SitePage()), site_page_(ToWindowText(address_)) {}

Win32HtmlViewer::~Win32HtmlViewer() {
  if (IsWindow(host_)) SetOwner(host_, nullptr);
  Release();
}

std::unique_ptr<Win32HtmlViewer> Win32HtmlViewer::Create(const ControlRow& row, HWND parent,
                                                         int id) {
  // White until the browser draws.
  RegisterControlClass(kHostClass, &Procedure, IDC_ARROW,
                       static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HWND host = CreateControlWindow(kHostClass, L"", WS_CLIPSIBLINGS, 0, row, parent, id);
  if (!host) return nullptr;
  std::unique_ptr<Win32HtmlViewer> box(new Win32HtmlViewer(host));
  // The half-made control is released before the host is destroyed, because no owner is set yet
  // and WM_DESTROY would find no viewer to release.
  if (!box->Embed()) {
    box->Release();
    DestroyWindow(host);
    return nullptr;
  }
  SetOwner(host, box.get());
  box->ApplySettings();
  box->Navigate();
  return box;
}

bool Win32HtmlViewer::Embed() {
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              object_.ReceiveVoid()))) {
    return false;
  }
  // The callbacks capture this; Release detaches the site before dropping its reference, and the
  // destructor runs Release.
  site_ = new BrowserSite(
      host_, [this](BSTR text) { status_ = TextOfBstr(text); }, SiteCopyAddress(),
      [this](const wchar_t* address) { return ShowSiteCopyFor(address); });
  object_->SetClientSite(site_);
  OleSetContainedObject(object_.get(), TRUE);
  RECT client{};
  GetClientRect(host_, &client);
  // In-place activation gives the control its window inside the host's client area, and only then
  // is IWebBrowser2 asked for.
  if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, host_, &client)) ||
      FAILED(object_->QueryInterface(IID_IWebBrowser2, browser_.ReceiveVoid()))) {
    return false;
  }
  site_->Watch(browser_.get());
  // A file dropped on the page is the window's book, not a page to show.
  browser_->put_RegisterAsDropTarget(VARIANT_FALSE);
  ScopedComPtr<IOleInPlaceObject> in_place;
  HWND browser_window = nullptr;
  if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, in_place.ReceiveVoid())) &&
      SUCCEEDED(in_place->GetWindow(&browser_window)) && browser_window) {
    // A known child ID lets BrowserWindow find the control's window later with GetDlgItem.
    SetWindowLongPtrW(browser_window, GWLP_ID, kBrowserId);
  }
  ScopedComPtr<IConnectionPointContainer> points;
  if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, points.ReceiveVoid())) &&
      SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.Receive()))) {
    // When Advise fails, the connection point is dropped so that Release does not Unadvise a
    // cookie it never got.
    if (FAILED(events_->Advise(static_cast<IDispatch*>(site_), &events_cookie_))) events_.Reset();
  }
  return true;
}

void Win32HtmlViewer::ApplySettings() {
  if (!browser_) return;
  browser_->put_Offline(offline_ ? VARIANT_TRUE : VARIANT_FALSE);
  browser_->put_Silent(silent_ ? VARIANT_TRUE : VARIANT_FALSE);
  VARIANT zoom{};
  zoom.vt = VT_I4;
  // The zoom is sent clamped to OLECMDID_ZOOM's levels 0 to 4; a stored 7 is sent as 4.
  zoom.lVal = std::clamp(zoom_, 0, kLargestZoom);
  browser_->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &zoom, nullptr);
}

void Win32HtmlViewer::Navigate() {
  showing_copy_ = false;
  NavigateTo(ToWindowText(address_));
}

// The site's page that could not be loaded (no network, no such name, an HTTP error) shows
// from the program's own copy instead of the control's error page.
bool Win32HtmlViewer::ShowSiteCopyFor(const wchar_t* failed) {
  // Only the first failure switches to the copy, only while the Address is still the starting site
  // page, and only for that page (compared without case), so a failing copy cannot loop.
  if (showing_copy_ || ToWindowText(address_) != site_page_ ||
      _wcsicmp(failed, site_page_.c_str()) != 0) {
    return false;
  }
  showing_copy_ = true;
  PostMessageW(host_, kShowSiteCopy, 0, 0);  // once the control is done with the failure
  return true;
}

void Win32HtmlViewer::NavigateTo(const std::wstring& target) {
  if (!browser_ || target.empty()) return;
  const ScopedBstr address(target);
  VARIANT flags{};
  flags.vt = VT_I4;
  flags.lVal = 0;
  VARIANT empty{};
  browser_->Navigate(address.get(), &flags, &empty, &empty, &empty);
}

void Win32HtmlViewer::Release() {
  if (events_) {
    events_->Unadvise(events_cookie_);
    events_.Reset();
  }
  browser_.Reset();
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_.Reset();
  }
  if (site_) {
    site_->Detach();
    std::exchange(site_, nullptr)->Release();
  }
}

HWND Win32HtmlViewer::BrowserWindow() const {
  return GetDlgItem(host_, kBrowserId);
}

LRESULT CALLBACK Win32HtmlViewer::Procedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  Win32HtmlViewer* box = OwnerOf<Win32HtmlViewer>(window);
  if (box) {
    switch (message) {
      case WM_SIZE:
        if (HWND browser = box->BrowserWindow()) {
          // Keeps the browser window on the host's whole client area; WM_SIZE carries the new
          // width and height in lparam.
          SetWindowPos(browser, nullptr, 0, 0, LOWORD(lparam), HIWORD(lparam),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
      case WM_SETFOCUS:
        if (HWND browser = box->BrowserWindow()) SetFocus(browser);
        return 0;
      case kShowSiteCopy:
        box->NavigateTo(SiteCopyAddress());
        return 0;
      case WM_DESTROY:
        // Releases while the host still exists, then breaks rather than returning, so
        // DefWindowProc still sees WM_DESTROY.
        box->Release();
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

PropertyValue Win32HtmlViewer::Get(int32_t number) const {
  VARIANT_BOOL flag = VARIANT_FALSE;
  ScopedBstr text;
  switch (number) {
    case HtmlViewer::kZoom:
      return zoom_;
    case HtmlViewer::kOffline:
      if (browser_ && SUCCEEDED(browser_->get_Offline(&flag))) return flag != VARIANT_FALSE;
      return offline_;
    case HtmlViewer::kSilent:
      if (browser_ && SUCCEEDED(browser_->get_Silent(&flag))) return flag != VARIANT_FALSE;
      return silent_;
    case HtmlViewer::kAddress:
      if (browser_ && SUCCEEDED(browser_->get_LocationURL(text.Receive())) && text.get()) {
        return TextOfBstr(text.get());
      }
      return address_;
    case HtmlViewer::kStatusText:
      return status_;
    case HtmlViewer::kTitle:
      if (browser_ && SUCCEEDED(browser_->get_LocationName(text.Receive()))) {
        return TextOfBstr(text.get());
      }
      return Text();
    default:
      return {};
  }
}

void Win32HtmlViewer::Set(int32_t number, const PropertyValue& value) {
  switch (number) {
    case HtmlViewer::kZoom:
      zoom_ = std::clamp(AsInt(value), 0, kLargestZoom);
      ApplySettings();
      break;
    case HtmlViewer::kOffline:
      offline_ = AsLogical(value);
      if (browser_) browser_->put_Offline(offline_ ? VARIANT_TRUE : VARIANT_FALSE);
      break;
    case HtmlViewer::kSilent:
      silent_ = AsLogical(value);
      if (browser_) browser_->put_Silent(silent_ ? VARIANT_TRUE : VARIANT_FALSE);
      break;
    case HtmlViewer::kAddress:
      address_ = AsText(value);
      Navigate();
      break;
    default:
      break;
  }
}

bool Win32HtmlViewer::OfferKeyToPage(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  // Esc belongs to the window: it closes it.
  if (message.wParam == VK_ESCAPE) return false;
  // Walks up from the focused window to the viewer host that contains it, so keys typed in the
  // browser's own child windows reach the page.
  for (HWND at = GetFocus(); at; at = GetParent(at)) {
    wchar_t window_class[32] = {};
    GetClassNameW(at, window_class, 32);
    if (lstrcmpW(window_class, kHostClass) != 0) continue;
    const Win32HtmlViewer* box = OwnerOf<Win32HtmlViewer>(at);
    IOleInPlaceActiveObject* page = box && box->site_ ? box->site_->active_object() : nullptr;
    // The page keeps the key only when TranslateAccelerator returns S_OK; any other result leaves
    // it to the window.
    return page && page->TranslateAcceleratorW(&message) == S_OK;
  }
  return false;
}

}  // namespace quorvella
