/*
 * Puts a link strip in the window: the row's text and the site root seed its settings, and every
 * property read or write goes straight to those settings.
 */
#include "qt/hyper_linker.h"

#include "app/property_numbers.h"
#include "notice/addresses.h"
#include "qt/link_widget.h"
#include "qt/qt_text.h"

namespace quorvella {

QtHyperLinker::QtHyperLinker(QWidget* parent, const ControlRow& row)
    : widget_(new LinkWidget(parent)) {
  widget_->settings = LinkSettings::MainStrip(FromQString(QString::fromUtf8(row.text)), SiteRoot());
}

QWidget* QtHyperLinker::widget() const {
  return widget_;
}

PropertyValue QtHyperLinker::Get(int32_t number) const {
  return widget_->settings.Get(number);
}

void QtHyperLinker::Set(int32_t number, const PropertyValue& value) {
  // Repaints only when the settings' Set returns true.
  if (widget_->settings.Set(number, value)) widget_->update();
}

}  // namespace quorvella
