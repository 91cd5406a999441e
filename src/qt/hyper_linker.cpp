#include "qt/hyper_linker.h"

#include <algorithm>

#include "app/property_numbers.h"
#include "notice/addresses.h"
#include "qt/link_widget.h"
#include "qt/qt_text.h"

namespace quorvella {

QtHyperLinker::QtHyperLinker(QWidget* parent, const ControlRow& row)
    : widget_(new LinkWidget(parent)) {
  // The settings of the strip at the top of the window: a red web link to the site's root
  // that turns blue under the mouse, in bold 14-pixel 宋体.
  widget_->caption = FromQString(QString::fromUtf8(row.text));
  widget_->link_type = 1;
  widget_->web_address = SiteRoot();
  widget_->normal_color = 0x000000FF;
  widget_->visited_color = 0x000000FF;
  widget_->hover_color = 0x00FF0000;
  widget_->link_font = MakeLogFont(-14, 700, FromQString(QStringLiteral("宋体")));
}

QWidget* QtHyperLinker::widget() const {
  return widget_;
}

PropertyValue QtHyperLinker::Get(int32_t number) const {
  const LinkWidget& link = *widget_;
  switch (number) {
    case HyperLinker::kCaption:
      return link.caption;
    case HyperLinker::kLinkType:
      return link.link_type;
    case HyperLinker::kMailAddress:
      return link.mail_address;
    case HyperLinker::kWebAddress:
      return link.web_address;
    case HyperLinker::kNormalColor:
      return static_cast<int32_t>(link.normal_color);
    case HyperLinker::kVisitedColor:
      return static_cast<int32_t>(link.visited_color);
    case HyperLinker::kHoverColor:
      return static_cast<int32_t>(link.hover_color);
    case HyperLinker::kBackColor:
      return static_cast<int32_t>(link.back_color);
    case HyperLinker::kBorderStyle:
      return link.border_style;
    case HyperLinker::kLinkFont:
      return link.link_font;
    default:
      return {};
  }
}

void QtHyperLinker::Set(int32_t number, const PropertyValue& value) {
  LinkWidget& link = *widget_;
  switch (number) {
    case HyperLinker::kCaption:
      link.caption = AsText(value);
      break;
    case HyperLinker::kLinkType:
      link.link_type = std::clamp(AsInt(value), 0, 1);
      break;
    case HyperLinker::kMailAddress:
      link.mail_address = AsText(value);
      break;
    case HyperLinker::kWebAddress:
      link.web_address = AsText(value);
      break;
    case HyperLinker::kNormalColor:
      link.normal_color = static_cast<uint32_t>(AsInt(value));
      break;
    case HyperLinker::kVisitedColor:
      link.visited_color = static_cast<uint32_t>(AsInt(value));
      break;
    case HyperLinker::kHoverColor:
      link.hover_color = static_cast<uint32_t>(AsInt(value));
      break;
    case HyperLinker::kBackColor:
      link.back_color = static_cast<uint32_t>(AsInt(value));
      break;
    case HyperLinker::kBorderStyle:
      link.border_style = std::clamp(AsInt(value), 0, 5);
      break;
    case HyperLinker::kLinkFont:
      if (const ByteSet* record = std::get_if<ByteSet>(&value)) link.link_font = *record;
      break;
    default:
      return;
  }
  link.update();
}

}  // namespace quorvella
