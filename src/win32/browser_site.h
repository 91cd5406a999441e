#pragma once

#include <exdisp.h>
#include <ole2.h>
#include <windows.h>

#include <functional>
#include <string>

namespace quorvella {

// The container the web browser control lives in, in a host window of ours: its client site,
// its in-place site and its frame, the few OLE interfaces the control needs to show itself in
// place, and the sink of its DWebBrowserEvents2.
//
// What the page does stays in the box: a navigation of the page's own frame to anything but
// http or https (or the program's own copy of the site page) is cancelled (a clicked mailto:
// goes to the shell), and a new window is never opened by the control; one the user asked for
// with a click opens in the default browser. When the frame cannot load a page, the box is told
// and may show another instead of the control's error page.
class BrowserSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDispatch {
 public:
  // `host`: the window the control is in place in. `status`: told the control's status text.
  // `own_copy`: the address of the program's copy of the site page. `failed`: told the address
  // the page's own frame could not load; true when it shows something else instead, and the
  // control's error page is then not shown.
  BrowserSite(HWND host, std::function<void(BSTR)> status, std::wstring own_copy,
              std::function<bool(const wchar_t*)> failed);

  // The control's in-place object, for the keys it takes before the window's own handling.
  IOleInPlaceActiveObject* active_object() const { return active_object_; }
  // The top-level browser, whose own navigations are looked at.
  void Watch(IWebBrowser2* browser) { browser_ = browser; }
  // Lets go of the control's objects: called when the host goes.
  void Detach();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, shared by the in-place site and the frame
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO frame_info) override;
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT position) override;

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override;

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: DWebBrowserEvents2
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                      EXCEPINFO*, UINT*) override;

 private:
  ~BrowserSite();
  void BeforeNavigate(DISPPARAMS& parameters);
  void NewWindow(DISPPARAMS& parameters);
  void NavigateError(DISPPARAMS& parameters);
  bool IsOwnFrame(const VARIANT& frame) const;
  // Whether the user pressed a key or clicked a moment ago, in this window.
  bool UserJustActed() const;

  ULONG references_ = 1;
  HWND host_;
  std::function<void(BSTR)> status_;
  std::wstring own_copy_;
  std::function<bool(const wchar_t*)> failed_;
  IOleInPlaceActiveObject* active_object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;  // not held: the box holds it
};

}  // namespace quorvella
