/*
 * Keeps the registry of loaded windows and the property service built on it. Windows live in a
 * static map by name, and Tag texts live in a separate map keyed by window and control name.
 * ReadProperty and WriteProperty reach the control on the main thread through OnMainThread.
 * Numbers below Common::kFirstOwn go to the common handlers here, and the rest go to the control's
 * own Get and Set. CloseLoadedWindows empties both maps.
 */
#include "app/loaded_windows.h"

#include "app/end_program.h"
#include "app/fatal_error.h"
#include "app/property_numbers.h"
#include "app/toolkit.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

// A function-local static is built on first use, so the map exists for any caller during start-up.
std::map<std::string, LoadedWindow, std::less<>>& Loaded() {
  static std::map<std::string, LoadedWindow, std::less<>> windows;
  return windows;
}

// The free text of Tag, which no window holds.
std::map<std::pair<std::string, std::string>, Text>& Tags() {
  static std::map<std::pair<std::string, std::string>, Text> tags;
  return tags;
}

// The control behind an address, or the fatal error that the address deserves.
Control& Lookup(std::string_view window, std::string_view control) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  // FatalError does not return, so the dereference below runs only for a loaded window.
  if (!loaded) FatalError(Utf8Text("未载入欲访问窗口组件所在的窗口"));
  auto found = loaded->controls.find(control);
  // A window that was never built or is already destroyed is refused with the same message as a
  // missing control.
  if (!loaded->Exists() || found == loaded->controls.end()) {
    FatalError(Utf8Text("指定窗口尚未载入"));
  }
  return *found->second;
}

PropertyValue ReadCommon(const Control& control, std::string_view window, std::string_view name,
                         int32_t number) {
  // Tag reads go through operator[], so reading an unset tag stores and returns an empty text.
  if (number == Common::kTag) return Tags()[{std::string(window), std::string(name)}];
  if (number == Common::kCursor) return ByteSet();  // every control keeps its kind's own
  // A control without state reads as a default ControlState.
  const ControlState state = control.State().value_or(ControlState{});
  switch (number) {
    case Common::kLeft:
      return state.left;
    case Common::kTop:
      return state.top;
    case Common::kWidth:
      return state.width;
    case Common::kHeight:
      return state.height;
    case Common::kVisible:
      return state.visible;
    case Common::kDisabled:
      return state.disabled;
    default:
      return {};
  }
}

void WriteCommon(Control& control, std::string_view window, std::string_view name, int32_t number,
                 const PropertyValue& value) {
  if (number == Common::kTag) {
    Tags()[{std::string(window), std::string(name)}] = AsText(value);
    return;
  }
  std::optional<ControlState> state = control.State();
  // A control without state ignores writes to position, size, visibility and disabling.
  if (!state) return;
  switch (number) {
    case Common::kLeft:
      state->left = AsInt(value);
      break;
    case Common::kTop:
      state->top = AsInt(value);
      break;
    case Common::kWidth:
      state->width = AsInt(value);
      break;
    case Common::kHeight:
      state->height = AsInt(value);
      break;
    case Common::kVisible:
      // Any nonzero value counts as true.
      state->visible = AsInt(value) != 0;
      break;
    case Common::kDisabled:
      state->disabled = AsInt(value) != 0;
      break;
    default:
      // Unknown common numbers return before SetState, so the control is not touched.
      return;
  }
  // The state is read, one field is changed, and the whole state is written back.
  control.SetState(*state);
}

}  // namespace

void OnMainThread(const std::function<void()>& work) {
  Toolkit* toolkit = CurrentToolkit();
  // Without a toolkit there is no other thread to hand the work to, so it runs here.
  if (!toolkit || toolkit->OnMainThread()) {
    work();
  } else {
    toolkit->RunOnMainThread(work);
  }
}

LoadedWindow& AddLoadedWindow(const WindowTable& table) {
  // Adding a name again resets that entry, dropping its old window and controls.
  LoadedWindow& window = Loaded()[table.name];
  window = LoadedWindow{};
  window.table = &table;
  return window;
}

LoadedWindow* FindLoadedWindow(std::string_view name) {
  auto found = Loaded().find(name);
  return found == Loaded().end() ? nullptr : &found->second;
}

Control* FindControl(std::string_view window, std::string_view control) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  if (!loaded) return nullptr;
  auto found = loaded->controls.find(control);
  return found == loaded->controls.end() ? nullptr : found->second.get();
}

void CloseLoadedWindows() {
  for (auto& [name, window] : Loaded()) {
    if (window.window) window.window->Destroy();  // with its controls' windows
    window.controls.clear();
  }
  Loaded().clear();
  Tags().clear();
}

PropertyValue ReadProperty(std::string_view window, std::string_view control, int32_t number) {
  PropertyValue value;
  // Capturing by reference relies on OnMainThread waiting until the work has run.
  OnMainThread([&] {
    const Control& found = Lookup(window, control);
    value = number >= Common::kFirstOwn ? found.Get(number)
                                        : ReadCommon(found, window, control, number);
  });
  return value;
}

void WriteProperty(std::string_view window, std::string_view control, int32_t number,
                   const PropertyValue& value) {
  OnMainThread([&] {
    Control& found = Lookup(window, control);
    if (number >= Common::kFirstOwn) {
      found.Set(number, value);
    } else {
      WriteCommon(found, window, control, number, value);
    }
  });
}

void WritePropertyIfOpen(std::string_view window, std::string_view control, int32_t number,
                         const PropertyValue& value) {
  // The ending flag is checked twice: once before handing off, and again on the main thread, since
  // the program may start ending while this thread waits.
  if (ProgramEnding()) return;
  OnMainThread([&] {
    const LoadedWindow* loaded = FindLoadedWindow(window);
    // A window that exists but is hidden is also left alone.
    if (ProgramEnding() || !loaded || !loaded->Exists() || !loaded->window->Shown()) return;
    WriteProperty(window, control, number, value);
  });
}

}  // namespace quorvella
