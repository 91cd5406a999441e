/*
 * Gives a horizontal bar that can be dragged to a new place inside its parent without ever moving
 * itself, and reports where it was dropped. The bar's object sits in its window's GWLP_USERDATA,
 * and Procedure turns mouse and key messages into the drag methods. StartDrag records the start
 * top and the grab offset, then draws one inverted copy. Each MoveGhost inverts twice: once to
 * erase the copy at the old top, once to draw it at the new one. CancelDrag inverts once more to
 * erase it. Because every draw is an XOR, the copies cancel out in pairs and leave the parent's
 * pixels as they were.
 */
#include "win32/splitter_bar.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>

namespace quorvella {
namespace {

// RegisterControlClass returns early when this class already exists, so every bar shares the one
// registration.
constexpr wchar_t kBarClass[] = L"QuorvellaSplitterBar";

// A RECT is two POINTs, so mapping two points turns the screen rectangle into the parent's client
// coordinates.
RECT WindowRectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

// The monochrome bitmap is kept in halftone_bits_ next to the pattern brush that is made from it.
Win32SplitterBar::Win32SplitterBar(HWND window, std::function<void(int, int)> dragged)
    : window_(window), dragged_(std::move(dragged)) {
  // Every other pixel: the halftone that marks the copy being dragged.
  static const WORD kHalftone[] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
  constexpr int kPatternSize = 8;
  halftone_bits_.Reset(CreateBitmap(kPatternSize, kPatternSize, 1, 1, kHalftone));
  halftone_.Reset(CreatePatternBrush(halftone_bits_.get()));
}

// Clearing the owner sends any later message for this window down the DefWindowProcW path in
// Procedure instead of to a destroyed object.
Win32SplitterBar::~Win32SplitterBar() {
  if (IsWindow(window_)) SetOwner(window_, nullptr);
}

// The owner is set only after the object exists, so messages sent while the window is being
// created find no owner and go to DefWindowProcW.
std::unique_ptr<Win32SplitterBar> Win32SplitterBar::Create(const ControlRow& row, HWND parent,
                                                           int id,
                                                           std::function<void(int, int)> dragged) {
  RegisterControlClass(kBarClass, &Procedure, IDC_SIZENS);
  HWND bar = CreateControlWindow(kBarClass, L"", 0, 0, row, parent, id);
  if (!bar) return nullptr;
  std::unique_ptr<Win32SplitterBar> control(new Win32SplitterBar(bar, std::move(dragged)));
  SetOwner(bar, control.get());
  return control;
}

LRESULT CALLBACK Win32SplitterBar::Procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  Win32SplitterBar* bar = OwnerOf<Win32SplitterBar>(window);
  if (!bar) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    // Returning 1 leaves the background unerased, because Paint fills the whole client area
    // itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      bar->Paint();
      return 0;
    case WM_LBUTTONDOWN:
      // In the bar's own client coordinates, y is how far below the bar's top edge it was grabbed.
      bar->StartDrag(GET_Y_LPARAM(lparam));
      return 0;
    case WM_MOUSEMOVE:
      if (bar->dragging_) {
        // Once mapped into the parent, the pointer's y minus the grab offset is the ghost's top.
        // For example, a bar grabbed 1 pixel down with the pointer at parent y 120 gives a top of
        // 119.
        POINT pointer{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        MapWindowPoints(window, GetParent(window), &pointer, 1);
        bar->MoveGhost(pointer.y);
      }
      return 0;
    case WM_LBUTTONUP:
      bar->EndDrag();
      return 0;
    case WM_RBUTTONDOWN:
      bar->CancelDrag();
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE) bar->CancelDrag();
      return 0;
    case WM_CAPTURECHANGED:
      // lParam names the window that gains the capture, so only losing it to some other window
      // cancels the drag.
      if (reinterpret_cast<HWND>(lparam) != window) bar->CancelDrag();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void Win32SplitterBar::Paint() {
  const ScopedPaint paint(window_);
  HDC context = paint.context();
  RECT client{};
  GetClientRect(window_, &client);
  FillRect(context, &client, GetSysColorBrush(COLOR_BTNFACE));
  // Top and left edges light, bottom and right dark: on a bar 2 pixels high, a light line over
  // a dark one.
  const int right = client.right - 1;
  const int bottom = client.bottom - 1;
  {
    const ScopedSelect light(context, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    PatBlt(context, 0, 0, client.right, 1, PATCOPY);
    PatBlt(context, 0, 0, 1, client.bottom, PATCOPY);
  }
  const ScopedSelect dark(context, GetSysColorBrush(COLOR_BTNSHADOW));
  PatBlt(context, 0, bottom, client.right, 1, PATCOPY);
  PatBlt(context, right, 0, 1, client.bottom, PATCOPY);
}

void Win32SplitterBar::StartDrag(int grab_offset) {
  if (dragging_) return;
  const RECT rect = WindowRectInParent(window_);
  start_top_ = ghost_top_ = rect.top;
  grab_offset_ = grab_offset;
  dragging_ = true;
  SetCapture(window_);
  InvertGhost();
}

// lowest is floored at 0 so that clamp's range stays valid. For example, a parent 300 high and a
// bar 4 high give 296; a pointer at 310 grabbed at 2 gives 308, which is clamped to 296.
void Win32SplitterBar::MoveGhost(int pointer_y) {
  RECT parent{};
  GetClientRect(GetParent(window_), &parent);
  const RECT rect = WindowRectInParent(window_);
  const int lowest = std::max<int>(0, parent.bottom - (rect.bottom - rect.top));
  const int top = std::clamp(pointer_y - grab_offset_, 0, lowest);
  // An unchanged top skips two inversions that would only make the copy flicker.
  if (top == ghost_top_) return;
  InvertGhost();  // erases the copy where it was
  ghost_top_ = top;
  InvertGhost();
}

void Win32SplitterBar::EndDrag() {
  if (!dragging_) return;
  // The top is saved first, because CancelDrag erases the copy and ends the drag. The callback
  // gets the new top and then the start top, and only when the two differ.
  const int top = ghost_top_;
  CancelDrag();
  if (top != start_top_ && dragged_) dragged_(top, start_top_);
}

void Win32SplitterBar::CancelDrag() {
  if (!dragging_) return;
  InvertGhost();
  dragging_ = false;
  // dragging_ is already false here, so the WM_CAPTURECHANGED that ReleaseCapture sends reaches
  // CancelDrag again and returns at its guard.
  if (GetCapture() == window_) ReleaseCapture();
}

// PATINVERT XORs the halftone onto whatever is there, so inverting the same rectangle twice
// restores it.
void Win32SplitterBar::InvertGhost() {
  HWND parent = GetParent(window_);
  const RECT rect = WindowRectInParent(window_);
  // Drawn over the parent's controls too.
  const ScopedWindowDc context(parent, DCX_CACHE);
  const ScopedSelect halftone(context.get(), halftone_.get());
  PatBlt(context.get(), rect.left, ghost_top_, rect.right - rect.left, rect.bottom - rect.top,
         PATINVERT);
}

}  // namespace quorvella
