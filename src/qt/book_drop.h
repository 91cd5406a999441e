#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace quorvella {

// The path of the one local file a drag carries; empty when it carries anything else (several
// files, a folder, a web address, text).
QString DraggedBook(const QMimeData* data);

// Takes a book file dragged anywhere onto `window`, its boxes and its page included, as the
// book to split; other drags go on to the widget under the pointer.
class BookDropTarget final : public QObject {
 public:
  explicit BookDropTarget(QWidget* window);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace quorvella
