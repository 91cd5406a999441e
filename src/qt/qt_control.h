#pragma once

#include <QWidget>

#include "app/control.h"

namespace quorvella {

// A control of the Qt window: its state is its widget's.
class QtControl : public Control {
 public:
  // The control's widget; none for a control with no presence in the window.
  virtual QWidget* widget() const = 0;
  std::optional<ControlState> State() const override;
  void SetState(const ControlState& state) override;
};

// The widget of a control of a loaded window, or null.
QWidget* ControlWidget(const Control* control);

}  // namespace quorvella
