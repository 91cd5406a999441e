#pragma once

#include <QWidget>
#include <cstdint>

#include "app/link_settings.h"

namespace quorvella {

// The link strip's widget: paints its whole area in the background colour and its caption
// (or, when that is empty, its address) on one line, centred, in the link font, running past
// the edges rather than shortened; the hover colour while the mouse is over it, else the
// visited colour after a press that opened the address, else the normal colour.
class LinkWidget final : public QWidget {
 public:
  explicit LinkWidget(QWidget* parent);

  LinkSettings settings;

  bool hovering() const { return hovering_; }
  bool visited() const { return visited_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool OpenLink();
  QFont LinkFont() const;

  bool hovering_ = false;
  bool visited_ = false;
};

}  // namespace quorvella
