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
  QApplication application(argc, argv);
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
