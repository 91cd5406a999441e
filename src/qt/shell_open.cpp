#include "qt/shell_open.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstdio>

#include "qt/info_box.h"
#include "qt/qt_text.h"
#include "values/code_page.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

constexpr int32_t kInformationIcon = 0x40;

bool IsAddress(const QString& target) {
  const QUrl url(target);
  return url.scheme().size() > 1 && !url.isLocalFile();
}

bool AWindowIsShown() {
  if (QCoreApplication::closingDown()) return false;
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) return true;
  }
  return false;
}

// The desktop's opener failed (with no file manager or browser installed it writes a dozen
// lines and gives up): one line for the terminal the program was started from, and, while the
// window is open, a box saying where the parts are or which address was to open.
void SayNotOpened(const QString& target, const QString& why) {
  std::fprintf(stderr, "quorvella: could not open %s (%s)\n", target.toLocal8Bit().constData(),
               why.toLocal8Bit().constData());
  std::fflush(stderr);
  if (!AWindowIsShown()) return;
  const char* message = IsAddress(target)
                            ? "无法打开网址：没有找到可以打开它的浏览器。网址是：\n"
                            : "无法打开文件夹：没有找到文件管理器。分割好的文件在：\n";
  InfoBox(TextJoin({Utf8Text(message), FromQString(target)}), kInformationIcon);
}

}  // namespace

void ShellOpen(int32_t, const Text& target) {
  const QString path = ToQString(target);
  // Watched until it ends, to tell the user when nothing could be opened. Some openers run the
  // file manager itself and end with it: this one is never deleted before it ends, so that
  // closing the window leaves the file manager open.
  auto* opener = new QProcess;
  // Its own messages are not for the user's terminal.
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(
      opener, &QProcess::finished, opener, [opener, path](int status, QProcess::ExitStatus how) {
        opener->deleteLater();
        if (how != QProcess::NormalExit || status != 0) {
          SayNotOpened(path, QStringLiteral("xdg-open failed: is a file manager or browser "
                                            "installed?"));
        }
      });
  QObject::connect(opener, &QProcess::errorOccurred, opener,
                   [opener, path](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     opener->deleteLater();
                     SayNotOpened(path, QStringLiteral("cannot start xdg-open"));
                   });
  opener->start(QStringLiteral("xdg-open"), {path});
}

}  // namespace quorvella
