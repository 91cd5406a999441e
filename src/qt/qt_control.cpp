/*
 * Gives each Qt control its state handling by reading and writing the geometry, visibility and
 * enabled flag of its widget.
 */
#include "qt/qt_control.h"

namespace quorvella {

std::optional<ControlState> QtControl::State() const {
  const QWidget* shown = widget();
  if (!shown) return std::nullopt;
  // isHidden reflects only the widget's own hidden flag, so a control inside a hidden parent still
  // reports visible.
  return ControlState{shown->x(),      shown->y(),         shown->width(),
                      shown->height(), !shown->isHidden(), !shown->isEnabled()};
}

void QtControl::SetState(const ControlState& state) {
  QWidget* shown = widget();
  if (!shown) return;
  shown->setGeometry(state.left, state.top, state.width, state.height);
  shown->setVisible(state.visible);
  shown->setEnabled(!state.disabled);
}

QWidget* ControlWidget(const Control* control) {
  const auto* qt_control = dynamic_cast<const QtControl*>(control);
  return qt_control ? qt_control->widget() : nullptr;
}

}  // namespace quorvella
