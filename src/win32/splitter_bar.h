#pragma once

#include <functional>

#include "win32/scoped_win.h"
#include "win32/win32_control.h"

namespace quorvella {

// 分隔条 on Win32: a horizontal bar of its own window class, a light line over a dark one,
// with the move-line cursor. Dragging it draws an inverted copy (a halftone brush, XOR) that
// follows the pointer inside the parent; releasing it elsewhere raises 被拖动 with the new and
// the starting top edge. The bar stays where it is; Esc, the right button or the loss of the
// capture cancel the drag.
class Win32SplitterBar final : public Win32Control {
 public:
  static std::unique_ptr<Win32SplitterBar> Create(const ControlRow& row, HWND parent, int id,
                                                  std::function<void(int, int)> dragged);
  ~Win32SplitterBar() override;
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t) const override { return {}; }
  void Set(int32_t, const PropertyValue&) override {}

  // Ends a drag without raising anything.
  void CancelDrag();

 private:
  Win32SplitterBar(HWND window, std::function<void(int, int)> dragged);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void StartDrag(int grab_offset);
  void MoveGhost(int pointer_y);
  void EndDrag();
  void InvertGhost();  // draws or erases the copy at ghost_top_

  HWND window_;
  std::function<void(int, int)> dragged_;
  ScopedBitmap halftone_bits_;
  ScopedBrush halftone_;
  bool dragging_ = false;
  int start_top_ = 0, ghost_top_ = 0, grab_offset_ = 0;
};

}  // namespace quorvella
