#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "values/byte_set.h"
#include "values/text.h"

namespace quorvella {

// The value of a control's property: nothing (a property the kind does not have), an integer
// or colour, a logical value, a text or a byte set.
using PropertyValue = std::variant<std::monostate, int32_t, bool, Text, ByteSet>;

// The live place, size and state of a control's window: the common properties 0 to 3, 5, 6.
struct ControlState {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  bool disabled = false;
};

// A control of a window, as the property service sees it: the state of its window (none for a
// control with no presence in the window), and the getters and setters of its kind's own
// properties, numbered from 8. They run on the main thread.
class Control {
 public:
  virtual ~Control() = default;
  virtual std::optional<ControlState> State() const = 0;
  virtual void SetState(const ControlState& state) = 0;
  virtual PropertyValue Get(int32_t number) const = 0;
  virtual void Set(int32_t number, const PropertyValue& value) = 0;
};

// Helpers for setters: the value as the type a property wants, or a neutral one.
Text AsText(const PropertyValue& value);
int32_t AsInt(const PropertyValue& value);
// A logical setting counts as set only when it is exactly 1.
bool AsLogical(const PropertyValue& value);

}  // namespace quorvella
