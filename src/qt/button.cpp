/*
 * Wraps a Qt push button as a control: the constructor builds it from the row's text and wires the
 * click callback, and Get and Set handle only the caption number, ignoring every other.
 */
#include "qt/button.h"

#include "app/property_numbers.h"
#include "qt/qt_text.h"

namespace quorvella {

QtButton::QtButton(QWidget* parent, const ControlRow& row, std::function<void()> clicked)
    : button_(new QPushButton(QString::fromUtf8(row.text), parent)) {
  // Neither auto-default nor default, so Enter in the window never clicks it.
  button_->setAutoDefault(false);
  button_->setDefault(false);
  if (clicked) QObject::connect(button_, &QPushButton::clicked, button_, std::move(clicked));
}

PropertyValue QtButton::Get(int32_t number) const {
  if (number != Button::kCaption) return {};
  return FromQString(button_->text());
}

void QtButton::Set(int32_t number, const PropertyValue& value) {
  if (number == Button::kCaption) button_->setText(ToQString(AsText(value)));
}

}  // namespace quorvella
