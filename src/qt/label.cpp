/*
 * Draws a one-line caption on a button-face background, keeping the caption in the widget's window
 * title so no extra field holds it; Caption is the only property read or written.
 */
#include "qt/label.h"

#include <QPainter>

#include "app/property_numbers.h"
#include "qt/qt_text.h"

namespace quorvella {
namespace {

class LabelWidget final : public QWidget {
 public:
  explicit LabelWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // An empty caption leaves just the background.
    if (windowTitle().isEmpty()) return;
    painter.setPen(Qt::black);
    painter.drawText(rect(),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     windowTitle());
  }
};

}  // namespace

QtLabel::QtLabel(QWidget* parent, const ControlRow& row) : widget_(new LabelWidget(parent)) {
  widget_->setWindowTitle(QString::fromUtf8(row.text));  // a child's title is only its text
}

PropertyValue QtLabel::Get(int32_t number) const {
  // Any other property number reads as an empty value.
  if (number != Label::kCaption) return {};
  return FromQString(widget_->windowTitle());
}

void QtLabel::Set(int32_t number, const PropertyValue& value) {
  if (number != Label::kCaption) return;
  widget_->setWindowTitle(ToQString(AsText(value)));
  // The paint reads the title, so a repaint is asked for to show the new caption.
  widget_->update();
}

}  // namespace quorvella
