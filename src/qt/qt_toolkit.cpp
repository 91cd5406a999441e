#include "qt/qt_toolkit.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "qt/info_box.h"
#include "qt/qt_text.h"
#include "qt/shell_open.h"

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

QWidget* WindowWidget(const LoadedWindow* window) {
  if (!window || !window->window) return nullptr;
  return static_cast<const QtTopWindow*>(window->window.get())->widget();
}

}  // namespace quorvella
