/*
 * Paints and runs the link strip: paintEvent reads the shared settings for colours, border,
 * caption and font, the mouse handlers keep the hover and visited flags that pick the text colour,
 * and a left press opens the settings' target through the shell.
 */
#include "qt/link_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstring>
#include <string>

#include "qt/colours.h"
#include "qt/qt_text.h"
#include "qt/shell_open.h"

namespace quorvella {
namespace {

// Copies four bytes out rather than casting, as the record has no alignment guarantee; the value
// is read in the machine's byte order.
int32_t ReadLong(const char* record, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, record + offset, sizeof(value));
  return value;
}

}  // namespace

LinkWidget::LinkWidget(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // Allowed because paintEvent fills the whole event rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont LinkWidget::LinkFont() const {
  const ByteSet& link_font = settings.link_font;
  // A record of any other size, an empty one included, keeps the widget's own font.
  if (link_font.size() != static_cast<int32_t>(kLogFontSize)) return font();
  const char* record = link_font.data();
  QFont made = font();
  const int32_t height = ReadLong(record, 0);
  // A negative height is used by its magnitude; zero keeps the current size.
  if (height != 0) made.setPixelSize(std::abs(height));
  const int32_t weight = ReadLong(record, 16);
  // A weight of 0 or below keeps the font's weight.
  if (weight > 0) made.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
  made.setItalic(record[20] != 0);
  made.setUnderline(record[21] != 0);
  made.setStrikeOut(record[22] != 0);
  const Text face = Text::Copy(std::string_view(record + kLogFontFaceOffset, kLogFontFaceSize));
  QStringList families{ToQString(face)};
  // 宋体 is often missing outside Chinese Windows: a CJK serif face stands in for it.
  if (face == FromQString(QStringLiteral("宋体"))) {
    families << QStringLiteral("SimSun") << QStringLiteral("Noto Serif CJK SC");
  }
  made.setFamilies(families);
  return made;
}

void LinkWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), SettingColour(settings.back_color, *this));
  if (settings.border_style != 0) {
    painter.setPen(palette().color(QPalette::Dark));
    // Any non-zero border style draws the same one-pixel frame, inset so its right and bottom
    // edges fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  painter.setPen(SettingColour(hovering_  ? settings.hover_color
                               : visited_ ? settings.visited_color
                                          : settings.normal_color,
                               *this));
  painter.setFont(LinkFont());
  // No mnemonic flag: an ampersand is drawn as itself.
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   ToQString(settings.Shown()));
}

bool LinkWidget::OpenLink() {
  const std::optional<Text> target = settings.Target();
  if (!target) return false;
  ShellOpen(0, *target);
  return true;
}

void LinkWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press with no target sets visited back to false, and no repaint is asked for then.
  visited_ = OpenLink();
  if (visited_) update();
}

// The second press of a double click arrives here and opens nothing: a double click opens
// the address once.
void LinkWidget::mouseDoubleClickEvent(QMouseEvent*) {}

void LinkWidget::enterEvent(QEnterEvent*) {
  hovering_ = true;
  update();
}

void LinkWidget::leaveEvent(QEvent*) {
  hovering_ = false;
  update();
}

}  // namespace quorvella
