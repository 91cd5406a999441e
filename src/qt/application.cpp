#include "qt/application.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "app/end_program.h"
#include "app/fatal_error.h"
#include "app/loaded_windows.h"
#include "app/toolkit.h"
#include "notice/http_read_file.h"
#include "qt/command_line.h"
#include "qt/load_window.h"
#include "qt/qt_toolkit.h"
#include "values/code_page.h"
#include "values/files.h"
#include "values/memory.h"

namespace quorvella {
namespace {

// What Qt says while it connects to the display, held back until it has: a display that is
// named but not there makes Qt warn, then abort with a hint about reinstalling, where the user
// needs one line saying what is wrong.
std::vector<std::string> starting_messages;

void HoldStartingMessage(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (type != QtFatalMsg) {
    starting_messages.push_back(qFormatLogMessage(type, context, message).toStdString());
    return;
  }
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* display = wayland && *wayland ? wayland : std::getenv("DISPLAY");
  std::fprintf(stderr,
               "quorvella: cannot show the window on the display %s (nothing answers there); "
               "quorvella-split cuts books without one\n",
               display && *display ? display : "named by QT_QPA_PLATFORM");
  std::fflush(stderr);
  std::_Exit(1);
}

void ShowStartingMessages() {
  for (const std::string& message : starting_messages)
    std::fprintf(stderr, "%s\n", message.c_str());
  starting_messages.clear();
}

}  // namespace

void PrepareProcess() {
  CleanUpOnExitSignals();  // before Qt starts any thread
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The web engine's notes on its set-up, the GPU and the driver, and the page's own console,
  // are not for the user's terminal; Qt's warnings and errors still show, and QT_LOGGING_RULES
  // can bring the rest back.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs.*=false"));
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.contains("--log-level")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --log-level=3").trimmed());
  }
}

void PrepareApplication(QApplication& application) {
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  // Qt's own texts (the file dialog, the message box's buttons) in the window's language, and
  // what the dialog shows of the files too (sizes, dates, kinds), whatever the system's locale.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* qt_texts = new QTranslator(&application);
  if (qt_texts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt_texts);
  }
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // The system's dialog font: a Song face at 12 pixels, or a CJK face that has the glyphs.
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans CJK")});
  font.setPixelSize(12);
  application.setFont(font);
  static QtToolkit toolkit;
  UseToolkit(&toolkit);
  SetOutOfMemoryHandler(&FatalOutOfMemory);
  HttpInitialize();
}

void RunApplication(int argc, char** argv) {
  if (const std::optional<int> status = HandleCommandLine(argc, argv)) std::exit(*status);
  PrepareProcess();
  const QtMessageHandler shown = qInstallMessageHandler(&HoldStartingMessage);
  QApplication application(argc, argv);
  qInstallMessageHandler(shown);
  ShowStartingMessages();
  PrepareApplication(application);
  RunMainWindow(application);
}

void RunMainWindow(QApplication& application) {
  if (!LoadWindow(MainWindowTable())) {
    FatalError(Utf8Text("载入启动窗口失败"));
  }
  const LoadedWindow* window = FindLoadedWindow(MainWindowTable().name);
  if (window && window->Exists() && window->window->Shown()) application.exec();
  EndProgram();
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace quorvella
