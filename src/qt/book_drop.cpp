#include "qt/book_drop.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

#include <vector>

#include "app/events.h"
#include "qt/qt_text.h"

namespace quorvella {

QStringList DraggedBooks(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  QStringList books;
  // A copy: the data makes the list anew at each call.
  for (const QUrl& url : QList<QUrl>(data->urls())) {
    if (!url.isLocalFile()) return {};
    books << QDir::toNativeSeparators(QFileInfo(url.toLocalFile()).absoluteFilePath());
  }
  return books;
}

BookDropTarget::BookDropTarget(QWidget* window) : QObject(window), window_(window) {
  // Every drag over the window reaches a widget that takes drops, and through the
  // application's filter this one, before the boxes or the page could take it as text or an
  // address.
  window_->setAcceptDrops(true);
  qApp->installEventFilter(this);
}

bool BookDropTarget::eventFilter(QObject* object, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || widget->window() != window_) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QStringList books = DraggedBooks(drop->mimeData());
  if (books.isEmpty()) return false;
  // No book is taken while a split runs: its end would write over it.
  if (window_->property(kBusyProperty).toBool()) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    std::vector<Text> paths;
    for (const QString& book : books) paths.push_back(FromQString(book));
    TakeDroppedBooks(paths);
  }
  return true;
}

}  // namespace quorvella
