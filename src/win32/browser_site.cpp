#include "win32/browser_site.h"

#include <exdispid.h>
#include <shellapi.h>

#include <string>
#include <utility>

#include "app/page_box_policy.h"
#include "values/wide_text.h"

namespace quorvella {
namespace {

// The argument `index` of an event, counted from the first as the interface lists them (the
// call passes them last first).
VARIANT& Argument(DISPPARAMS& parameters, UINT index) {
  return parameters.rgvarg[parameters.cArgs - 1 - index];
}

// A string argument, given as it is or by reference.
const wchar_t* StringOf(const VARIANT& value) {
  if (value.vt == VT_BSTR) return value.bstrVal;
  if (value.vt == (VT_BSTR | VT_BYREF) && value.pbstrVal) return *value.pbstrVal;
  if (value.vt == (VT_VARIANT | VT_BYREF) && value.pvarVal) return StringOf(*value.pvarVal);
  return nullptr;
}

void SetCancel(VARIANT& cancel) {
  if (cancel.vt == (VT_BOOL | VT_BYREF) && cancel.pboolVal) *cancel.pboolVal = VARIANT_TRUE;
}

void OpenWithShell(const wchar_t* address) {
  ShellExecuteW(nullptr, L"open", address, nullptr, nullptr, SW_SHOW);
}

// Set in a new window's flags when the user's click asked for it.
constexpr LONG kUserInitiated = 0x2;  // NWMF_USERINITED
// A navigation of the page this soon after the user's last key or click, with the window in
// front, counts as asked for by the user: the control does not say which navigations a click
// started.
constexpr DWORD kUserActionMs = 1000;

std::string Utf8Of(const wchar_t* address) {
  return address ? Utf8FromWide(address) : std::string();
}

}  // namespace

BrowserSite::BrowserSite(HWND host, std::function<void(BSTR)> status, std::wstring own_copy,
                         std::function<bool(const wchar_t*)> failed)
    : host_(host),
      status_(std::move(status)),
      own_copy_(std::move(own_copy)),
      failed_(std::move(failed)) {}

BrowserSite::~BrowserSite() {
  Detach();
}

void BrowserSite::Detach() {
  if (active_object_) std::exchange(active_object_, nullptr)->Release();
  browser_ = nullptr;
  status_ = nullptr;
  failed_ = nullptr;
}

STDMETHODIMP BrowserSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
    *object = static_cast<IOleInPlaceFrame*>(this);
  } else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
    *object = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) BrowserSite::AddRef() {
  return ++references_;
}

STDMETHODIMP_(ULONG) BrowserSite::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP BrowserSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP BrowserSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = host_;
  return S_OK;
}

STDMETHODIMP BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                           LPRECT position, LPRECT clip,
                                           LPOLEINPLACEFRAMEINFO frame_info) {
  if (!frame || !document || !position || !clip || !frame_info) return E_POINTER;
  *frame = static_cast<IOleInPlaceFrame*>(this);
  AddRef();
  *document = nullptr;
  GetClientRect(host_, position);
  GetClientRect(host_, clip);
  frame_info->fMDIApp = FALSE;
  frame_info->hwndFrame = GetAncestor(host_, GA_ROOT);
  frame_info->haccel = nullptr;
  frame_info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP BrowserSite::OnPosRectChange(LPCRECT) {
  return S_OK;  // the host decides the control's place: its whole client area
}

STDMETHODIMP BrowserSite::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  if (object) object->AddRef();
  if (active_object_) active_object_->Release();
  active_object_ = object;
  return S_OK;
}

STDMETHODIMP BrowserSite::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

STDMETHODIMP BrowserSite::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                 VARIANT*, EXCEPINFO*, UINT*) {
  if (!parameters) return S_OK;
  switch (member) {
    case DISPID_BEFORENAVIGATE2:
      if (parameters->cArgs == 7) BeforeNavigate(*parameters);
      break;
    case DISPID_NEWWINDOW3:
      if (parameters->cArgs == 5) NewWindow(*parameters);
      break;
    case DISPID_NAVIGATEERROR:
      if (parameters->cArgs == 5) NavigateError(*parameters);
      break;
    case DISPID_STATUSTEXTCHANGE:
      if (parameters->cArgs == 1 && status_ && Argument(*parameters, 0).vt == VT_BSTR) {
        status_(Argument(*parameters, 0).bstrVal);
      }
      break;
    default:
      break;
  }
  return S_OK;
}

bool BrowserSite::IsOwnFrame(const VARIANT& frame) const {
  IDispatch* navigating = frame.vt == VT_DISPATCH ? frame.pdispVal : nullptr;
  if (!navigating || !browser_) return false;
  IUnknown* one = nullptr;
  IUnknown* other = nullptr;
  bool same = false;
  if (SUCCEEDED(navigating->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&one))) &&
      SUCCEEDED(browser_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&other)))) {
    same = one == other;
  }
  if (one) one->Release();
  if (other) other->Release();
  return same;
}

bool BrowserSite::UserJustActed() const {
  LASTINPUTINFO last{sizeof last, 0};
  if (!GetLastInputInfo(&last) || GetTickCount() - last.dwTime > kUserActionMs) return false;
  return GetForegroundWindow() == GetAncestor(host_, GA_ROOT);
}

// BeforeNavigate2(frame, address, flags, target frame name, post data, headers, cancel): the
// page box's rule decides (see Decide).
void BrowserSite::BeforeNavigate(DISPPARAMS& parameters) {
  const wchar_t* address = StringOf(Argument(parameters, 1));
  const PageFrame frame = IsOwnFrame(Argument(parameters, 0)) ? PageFrame::kOwn : PageFrame::kInner;
  const PageAction action =
      Decide(Utf8Of(address), frame, UserJustActed(), Utf8FromWide(own_copy_));
  if (action == PageAction::kShow) return;
  SetCancel(Argument(parameters, 6));
  if (action == PageAction::kToDesktop) OpenWithShell(address);
}

// NavigateError(frame, address, target frame name, status code, cancel): the control's error
// page shows unless the box shows another page instead.
void BrowserSite::NavigateError(DISPPARAMS& parameters) {
  if (!IsOwnFrame(Argument(parameters, 0))) return;
  const wchar_t* address = StringOf(Argument(parameters, 1));
  if (failed_ && address && failed_(address)) SetCancel(Argument(parameters, 4));
}

// NewWindow3(new browser, cancel, flags, context address, address): the control opens no
// window; one the user's click asked for opens in the default browser.
void BrowserSite::NewWindow(DISPPARAMS& parameters) {
  SetCancel(Argument(parameters, 1));
  const VARIANT& flags = Argument(parameters, 2);
  const LONG value = flags.vt == VT_I4 ? flags.lVal : flags.vt == VT_UI4 ? flags.ulVal : 0;
  const wchar_t* address = StringOf(Argument(parameters, 4));
  if (Decide(Utf8Of(address), PageFrame::kNewWindow, (value & kUserInitiated) != 0) ==
      PageAction::kToDesktop) {
    OpenWithShell(address);
  }
}

}  // namespace quorvella
