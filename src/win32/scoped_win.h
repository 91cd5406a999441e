#pragma once

// Owners of Win32 resources: each releases what it holds when it goes, and none can be copied.
// Kernel handles have theirs among the values (ScopedHandle), for the file calls use it too.

#include <windows.h>
// After <windows.h>, which it needs.
#include <oleauto.h>

#include "values/windows_handle.h"

#include <string>
#include <utility>

namespace quorvella {

// A GDI object (a brush, a bitmap, a font): DeleteObject.
template <typename T>
class ScopedGdiObject {
 public:
  explicit ScopedGdiObject(T object = nullptr) : object_(object) {}
  ~ScopedGdiObject() { Reset(); }
  ScopedGdiObject(ScopedGdiObject&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)) {}
  ScopedGdiObject& operator=(ScopedGdiObject&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;

  T get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset(T object = nullptr) {
    if (object_) DeleteObject(object_);
    object_ = object;
  }

 private:
  T object_;
};

using ScopedBrush = ScopedGdiObject<HBRUSH>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
using ScopedFont = ScopedGdiObject<HFONT>;

// An object selected into a device context for as long as this lives; the previous one is
// selected again after.
class ScopedSelect {
 public:
  ScopedSelect(HDC context, HGDIOBJ object)
      : context_(context), previous_(SelectObject(context, object)) {}
  ~ScopedSelect() {
    if (previous_) SelectObject(context_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC context_;
  HGDIOBJ previous_;
};

// The painting of a window between BeginPaint and EndPaint.
class ScopedPaint {
 public:
  explicit ScopedPaint(HWND window) : window_(window), context_(BeginPaint(window, &paint_)) {}
  ~ScopedPaint() { EndPaint(window_, &paint_); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;

  HDC context() const { return context_; }
  const RECT& area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC context_;
};

// A device context of a window from GetDCEx: ReleaseDC.
class ScopedWindowDc {
 public:
  ScopedWindowDc(HWND window, DWORD flags)
      : window_(window), context_(GetDCEx(window, nullptr, flags)) {}
  ~ScopedWindowDc() {
    if (context_) ReleaseDC(window_, context_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;

  HDC get() const { return context_; }

 private:
  HWND window_;
  HDC context_;
};

// An open registry key: RegCloseKey.
class ScopedRegistryKey {
 public:
  ScopedRegistryKey() = default;
  ~ScopedRegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  ScopedRegistryKey(const ScopedRegistryKey&) = delete;
  ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

  HKEY get() const { return key_; }
  // Where RegOpenKeyExW puts the key; whatever was held is closed first.
  HKEY* Receive() {
    if (key_) RegCloseKey(std::exchange(key_, nullptr));
    return &key_;
  }

 private:
  HKEY key_ = nullptr;
};

// A COM interface pointer: Release.
template <typename T>
class ScopedComPtr {
 public:
  ScopedComPtr() = default;
  ~ScopedComPtr() { Reset(); }
  ScopedComPtr(const ScopedComPtr&) = delete;
  ScopedComPtr& operator=(const ScopedComPtr&) = delete;

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  void Reset() {
    if (pointer_) std::exchange(pointer_, nullptr)->Release();
  }
  // Where a call that hands out an interface puts it; whatever was held is released first.
  T** Receive() {
    Reset();
    return &pointer_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

 private:
  T* pointer_ = nullptr;
};

// A BSTR: SysFreeString.
class ScopedBstr {
 public:
  ScopedBstr() = default;
  explicit ScopedBstr(const std::wstring& text) : text_(SysAllocString(text.c_str())) {}
  ~ScopedBstr() { SysFreeString(text_); }
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;

  BSTR get() const { return text_; }
  // Where a call that hands out a string puts it; whatever was held is freed first.
  BSTR* Receive() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

}  // namespace quorvella
