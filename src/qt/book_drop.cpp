#include "qt/book_drop.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

#include "app/events.h"
#include "qt/qt_text.h"

namespace quorvella {

QString DraggedBook(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();  // a copy: the data makes the list anew at each call
  if (urls.size() != 1) return {};
  const QUrl& url = urls.first();
  if (!url.isLocalFile()) return {};
  const QFileInfo file(url.toLocalFile());
  return file.isDir() ? QString() : QDir::toNativeSeparators(file.absoluteFilePath());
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
  const QString book = DraggedBook(drop->mimeData());
  if (book.isEmpty()) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) TakeDroppedBook(FromQString(book));
  return true;
}

}  // namespace quorvella
