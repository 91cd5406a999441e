/*
 * Builds either a multi-line plain-text box or a one-line box from the row, both black on white,
 * and gives them one Content property. The multi-line box holds bare \n line ends inside and
 * converts to and from \r\n on each Set and Get.
 */
#include "qt/edit_box.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>

#include "app/property_numbers.h"
#include "qt/qt_text.h"

namespace quorvella {
namespace {

void BlackOnWhite(QWidget* box) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  box->setPalette(palette);
}

}  // namespace

QtEditBox::QtEditBox(QWidget* parent, const ControlRow& row) {
  if (row.multi_line) {
    lines_ = new QPlainTextEdit(parent);
    lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget_ = lines_;
  } else {
    line_ = new QLineEdit(parent);
    // Lifts QLineEdit's default length limit, so long content is not cut short on Set.
    line_->setMaxLength(std::numeric_limits<int>::max());
    widget_ = line_;
  }
  // Fixed colours, whatever palette the style or desktop applies.
  BlackOnWhite(widget_);
  if (*row.tip) widget_->setToolTip(QString::fromUtf8(row.tip));
  // The initial text goes through Set, so a multi-line box gets its \r\n turned into \n.
  Set(EditBox::kContent, FromQString(QString::fromUtf8(row.text)));
}

PropertyValue QtEditBox::Get(int32_t number) const {
  if (number != EditBox::kContent) return {};
  // A null line_ means the multi-line box was built.
  if (line_) return FromQString(line_->text());
  QString text = lines_->toPlainText();
  // A box showing a\nb is returned as a\r\nb.
  return FromQString(text.replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

void QtEditBox::Set(int32_t number, const PropertyValue& value) {
  if (number != EditBox::kContent) return;
  QString text = ToQString(AsText(value));
  if (line_) {
    line_->setText(text);
    // Caret back to the start, so the beginning of long text is in view.
    line_->setCursorPosition(0);
  } else {
    lines_->setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
  }
}

}  // namespace quorvella
