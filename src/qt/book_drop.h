#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMimeData;
class QWidget;

namespace quorvella {

// The window's property set while work runs aside and the window takes no input.
inline constexpr char kBusyProperty[] = "quorvellaBusy";

// The paths of the local files and folders a drag carries; empty when it carries anything else
// (a web address, text) too.
QStringList DraggedBooks(const QMimeData* data);

// Takes book files or folders dragged anywhere onto `window`, its boxes and its page included,
// as the books to split; other drags go on to the widget under the pointer.
class BookDropTarget final : public QObject {
 public:
  explicit BookDropTarget(QWidget* window);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace quorvella
