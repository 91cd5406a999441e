#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/control.h"
#include "app/control_table.h"

namespace quorvella {

// A loaded window's own window, as its toolkit made it.
class TopWindow {
 public:
  virtual ~TopWindow() = default;
  // Whether the window exists: built and not yet destroyed.
  virtual bool Exists() const = 0;
  virtual bool Shown() const = 0;
  // Destroys the window with its controls' windows.
  virtual void Destroy() = 0;
};

// A window built from its table: its own window and its controls by name.
struct LoadedWindow {
  const WindowTable* table = nullptr;
  std::unique_ptr<TopWindow> window;  // null until it is built
  std::map<std::string, std::unique_ptr<Control>, std::less<>> controls;

  bool Exists() const { return window && window->Exists(); }
};

// The windows loaded in this run, by name.
LoadedWindow& AddLoadedWindow(const WindowTable& table);
LoadedWindow* FindLoadedWindow(std::string_view name);
// A control of a loaded window, or null.
Control* FindControl(std::string_view window, std::string_view control);
// Destroys every loaded window and forgets them.
void CloseLoadedWindows();

// The property service: a property of a control addressed by window, control and number (see
// app/property_numbers.h). A window that is not loaded, or a control whose window does not
// exist, is a fatal error. Callable from any thread: the control is reached on the main thread
// while the caller waits.
PropertyValue ReadProperty(std::string_view window, std::string_view control, int32_t number);
void WriteProperty(std::string_view window, std::string_view control, int32_t number,
                   const PropertyValue& value);
// The same write for a thread that may finish while the window closes: a window that is gone
// or closing, or a program that is ending, is left alone.
void WritePropertyIfOpen(std::string_view window, std::string_view control, int32_t number,
                         const PropertyValue& value);

// Runs `work` on the main thread, waiting for it when called from another one.
void OnMainThread(const std::function<void()>& work);

}  // namespace quorvella
