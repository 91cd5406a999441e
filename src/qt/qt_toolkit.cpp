#include "qt/qt_toolkit.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/control_table.h"
#include "app/preview_table.h"
#include "qt/book_drop.h"
#include "qt/info_box.h"
#include "qt/qt_text.h"
#include "qt/shell_open.h"
#include "qt/split_preview_dialog.h"

namespace quorvella {
namespace {

const QString kSettingsOwner = QStringLiteral("Quorvella");

}  // namespace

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
  // The window takes no input meanwhile (its controls and drops are off, so that nothing the
  // user picks is overwritten by what the work ends with); it still paints, and its close box
  // still closes it.
  QPointer<QWidget> window = WindowWidget(FindLoadedWindow(MainWindowTable().name));
  std::vector<QPointer<QWidget>> disabled;
  if (window) {
    window->setProperty(kBusyProperty, true);
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->isEnabled() || child->isWindow()) continue;
      child->setEnabled(false);
      disabled.emplace_back(child);
    }
  }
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
  for (const QPointer<QWidget>& child : disabled) {
    if (child) child->setEnabled(true);
  }
  if (window) window->setProperty(kBusyProperty, false);
}

PreviewAnswer QtToolkit::ShowSplitPreview(const PreviewTable& table) {
  return ShowSplitPreviewDialog(table, WindowWidget(FindLoadedWindow(MainWindowTable().name)));
}

// The user's settings file: Quorvella/Quorvella.conf in the configuration folder
// ($XDG_CONFIG_HOME, or ~/.config).
Text QtToolkit::ReadSetting(std::string_view name) {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOwner,
                           kSettingsOwner);
  return FromQString(
      settings.value(QString::fromUtf8(name.data(), qsizetype(name.size()))).toString());
}

void QtToolkit::WriteSetting(std::string_view name, const Text& value) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOwner, kSettingsOwner);
  settings.setValue(QString::fromUtf8(name.data(), qsizetype(name.size())), ToQString(value));
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    std::fprintf(stderr, "quorvella: cannot keep the setting %.*s in %s\n",
                 static_cast<int>(name.size()), name.data(),
                 settings.fileName().toLocal8Bit().constData());
  }
}

QWidget* WindowWidget(const LoadedWindow* window) {
  if (!window || !window->window) return nullptr;
  return static_cast<const QtTopWindow*>(window->window.get())->widget();
}

}  // namespace quorvella
