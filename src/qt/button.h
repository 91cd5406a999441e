#pragma once

#include <QPointer>
#include <QPushButton>
#include <functional>

#include "app/control_table.h"
#include "qt/qt_control.h"

namespace quorvella {

// 按钮: a push button that is never a default button, so Enter never clicks it; a mouse click
// or Space while it has the focus raises Clicked. Property 10 is Caption.
class QtButton final : public QtControl {
 public:
  QtButton(QWidget* parent, const ControlRow& row, std::function<void()> clicked);
  QWidget* widget() const override { return button_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  QPointer<QPushButton> button_;
};

}  // namespace quorvella
