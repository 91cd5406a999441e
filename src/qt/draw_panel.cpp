/*
 * Keeps a panel's border style and background colour as plain fields and, after each change,
 * rebuilds the widget's palette and frame from them in Restyle; the constructor applies the
 * defaults the same way.
 */
#include "qt/draw_panel.h"

#include <QFrame>
#include <algorithm>

#include "app/property_numbers.h"
#include "qt/colours.h"

namespace quorvella {

QtDrawPanel::QtDrawPanel(QWidget* parent, const ControlRow&) : widget_(new QFrame(parent)) {
  // Auto-fill makes the frame paint its Window colour, which Restyle sets.
  widget_->setAutoFillBackground(true);
  widget_->setFocusPolicy(Qt::NoFocus);
  Restyle();
}

void QtDrawPanel::Restyle() {
  QPalette colours = widget_->palette();
  // Same unpacking as SettingColour: 0xFF000000 keeps the palette's button colour, other values
  // take red from the low byte.
  colours.setColor(QPalette::Window, back_color_ == 0xFF000000
                                         ? colours.color(QPalette::Button)
                                         : QColor(back_color_ & 0xFF, (back_color_ >> 8) & 0xFF,
                                                  (back_color_ >> 16) & 0xFF));
  widget_->setPalette(colours);
  // Every nonzero style draws the same plain box.
  static_cast<QFrame*>(widget_.data())
      ->setFrameStyle(border_style_ == 0 ? QFrame::NoFrame : QFrame::Box);
}

PropertyValue QtDrawPanel::Get(int32_t number) const {
  if (number == DrawPanel::kBorderStyle) return border_style_;
  if (number == DrawPanel::kBackColor) return static_cast<int32_t>(back_color_);
  return {};
}

void QtDrawPanel::Set(int32_t number, const PropertyValue& value) {
  // Out-of-range styles are clamped: 9 becomes 5, -1 becomes 0.
  if (number == DrawPanel::kBorderStyle) border_style_ = std::clamp(AsInt(value), 0, 5);
  if (number == DrawPanel::kBackColor) back_color_ = static_cast<uint32_t>(AsInt(value));
  if (number == DrawPanel::kBorderStyle || number == DrawPanel::kBackColor) Restyle();
}

}  // namespace quorvella
