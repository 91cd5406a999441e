#include "qt/qt_toolkit.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <thread>

#include "app/control_table.h"
#include "app/preview_table.h"
#include "qt/info_box.h"
#include "qt/qt_text.h"
#include "qt/shell_open.h"
#include "qt/split_preview_dialog.h"

namespace quorvella {

bool QtToolkit::OnMainThread() const {
  QCoreApplication* application = QCoreApplication::instance();
  return !application || QThread::currentThread() == application->thread();
}

void QtToolkit::RunOnMainThread(const std::function<void()>& work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

void QtToolkit::ShowFatalBox(const Text& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), ToQString(text), QMessageBox::Ok);
  box.exec();
}

int32_t QtToolkit::InfoBox(const Text& message, int32_t flags, const std::optional<Text>& title) {
  return quorvella::InfoBox(message, flags, title);
}

void QtToolkit::ShellOpen(int32_t operation, const Text& target) {
  quorvella::ShellOpen(operation, target);
}

void QtToolkit::RunAside(const std::function<void()>& work) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop loop;
  std::thread worker([&] {
    work();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The loop also ends when the program is quit meanwhile; the work is finished all the same.
  loop.exec();
  worker.join();
  QApplication::restoreOverrideCursor();
}

bool QtToolkit::ShowSplitPreview(const PreviewTable& table) {
  return ShowSplitPreviewDialog(table, WindowWidget(FindLoadedWindow(MainWindowTable().name)));
}

QWidget* WindowWidget(const LoadedWindow* window) {
  if (!window || !window->window) return nullptr;
  return static_cast<const QtTopWindow*>(window->window.get())->widget();
}

}  // namespace quorvella
