#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPlatformSurfaceEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "app/control_table.h"
#include "app/end_program.h"
#include "app/fatal_error.h"
#include "app/file_filter.h"
#include "app/loaded_windows.h"
#include "app/property_numbers.h"
#include "loopback_server.h"
#include "qt/application.h"
#include "qt/info_box.h"
#include "qt/load_window.h"
#include "qt/qt_control.h"
#include "qt/qt_text.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/part_header.h"
#include "test_support.h"
#include "values/code_page.h"
#include "values/files.h"
#include "version.h"

// The window's page in the tests: red, larger than the box, with a blue square 10 pixels in.
constexpr const char* kPageBox =
    "<html><body style='margin:0; background:#ff0000'>"
    "<div style='position:absolute; left:10px; top:10px; width:20px; height:20px;"
    " background:#0000ff'></div><div style='width:2000px; height:2000px'></div></body></html>";

// A page that tries to open windows and addresses of every kind by itself, with a link that
// fills the page and opens a new window when clicked.
constexpr const char* kPopUpPage =
    "<html><body style='margin:0'><a id='go' href='/outside.htm' target='_blank'"
    " style='display:block; width:2000px; height:2000px'>go</a><script>"
    "var targets = ['/a.htm', 'http://127.0.0.1:9/b', 'mailto:x@example.com',"
    " 'smb://server/share', 'quorvella-test:run'];"
    "for (var i = 0; i < 8; ++i) { for (var t of targets) { window.open(t); } }"
    "location.href = 'quorvella-test:navigate';"
    "</script></body></html>";

using quorvella::testing::ReadFileBytes;
using quorvella::testing::TempDir;
using quorvella::testing::WriteFileBytes;

// Receives the URLs the program hands to the desktop instead of the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

// Notes, in order, every native window made or destroyed for a top-level widget.
class NativeWindowWatch : public QObject {
 public:
  NativeWindowWatch() { qApp->installEventFilter(this); }
  ~NativeWindowWatch() override { qApp->removeEventFilter(this); }
  QStringList seen;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(object);
    if (event->type() == QEvent::PlatformSurface && window && window->isTopLevel() &&
        window->inherits("QWidgetWindow")) {
      const bool made = static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                        QPlatformSurfaceEvent::SurfaceCreated;
      seen << (made ? QStringLiteral("made") : QStringLiteral("destroyed"));
    }
    return false;
  }
};

class WindowTest : public QObject {
  Q_OBJECT

 private:
  static constexpr const char* kCaughtSchemes[] = {"file",   "http", "https",
                                                   "mailto", "smb",  "quorvella-test"};
  QWidget* window_ = nullptr;
  UrlCatcher opened_;

  // What the desktop's opener (the tests' own xdg-open) was given, in order.
  static QStringList OpenedByTheDesktop() {
    QFile log(QString::fromLocal8Bit(qgetenv("QUORVELLA_TEST_OPEN_LOG")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QWidget* Control(const char* name) {
    return quorvella::ControlWidget(quorvella::FindControl("MainWindow", name));
  }
  QLineEdit* Box(const char* name) { return qobject_cast<QLineEdit*>(Control(name)); }

  static QString ToQString(const quorvella::Text& text) { return quorvella::ToQString(text); }

  // The colours of a widget's pixels other than its background (the top-left pixel's), with
  // the anti-aliased edges of letters left out: the pure colours the text is drawn in.
  static QSet<QRgb> TextColours(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(0, 0);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        const QColor colour(pixel);
        if (pixel != background && colour.hsvSaturation() == 255 && colour.value() == 255) {
          colours.insert(qRgb(colour.red(), colour.green(), colour.blue()));
        }
      }
    }
    return colours;
  }
  QPushButton* Button(const char* name) { return qobject_cast<QPushButton*>(Control(name)); }

  // Runs `answer` on the modal widget that comes up while `action` runs, again and again
  // until it goes away (a file dialog may take a moment to see the file it is given).
  void WhileModal(const std::function<void()>& action,
                  const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        answered = true;
        // The program's error box ends the process once answered: its text is said first,
        // where the test's log shows it.
        if (auto* box = qobject_cast<QMessageBox*>(modal);
            box && box->windowTitle() == QStringLiteral("错误")) {
          qWarning("error box: %s", qPrintable(box->text()));
        }
        answer(modal);
      }
    });
    poll.start(20);
    action();
    QVERIFY(answered);
  }

  // Types `text` over what the box holds: ASCII as key presses, other characters as an input
  // method commits them.
  void Type(const char* box, const QString& text) {
    Box(box)->setFocus();
    Box(box)->selectAll();
    for (QChar character : text) {
      if (character.unicode() < 0x80) {
        QTest::keyClick(Box(box), character.toLatin1());
      } else {
        QInputMethodEvent input;
        input.setCommitString(character);
        QApplication::sendEvent(Box(box), &input);
      }
    }
  }

 private slots:
  void initTestCase() {
    for (const char* scheme : kCaughtSchemes) {
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened_, "open");
    }
  }

  void init() {
    opened_.urls.clear();
    // Each test starts as a first run: no heading rule remembered.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvella"),
              QStringLiteral("Quorvella"))
        .clear();
    QFile::remove(QString::fromLocal8Bit(qgetenv("QUORVELLA_TEST_OPEN_LOG")));
    window_ = quorvella::LoadWindow(quorvella::MainWindowTable());
    QVERIFY(window_);
    QApplication::setActiveWindow(window_);
    QVERIFY(QTest::qWaitForWindowActive(window_));
  }

  void cleanup() { quorvella::CloseLoadedWindows(); }

  void cleanupTestCase() {
    for (const char* scheme : kCaughtSchemes) {
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
  }

  void theWindowHasItsFixedSizeCaptionAndIcon() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quorvella V" QUORVELLA_VERSION));
    QCOMPARE(window_->size(), QSize(329, 183));
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();  // centred, frame included
    QCOMPARE(window_->pos(), QPoint((screen.width() - 335) / 2, (screen.height() - 208) / 2));
    QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window_->windowFlags() & Qt::WindowCloseButtonHint);
    for (int size : {16, 24, 32, 48, 128}) {
      QCOMPARE(window_->windowIcon().pixmap(size, size).size(), QSize(size, size));
    }
  }

  // The page's view comes after the window is on the screen; the window must stay the one
  // native window it was shown as, or it vanishes and comes back.
  void theWindowIsOneNativeWindowFromShowToClose() {
    quorvella::CloseLoadedWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NativeWindowWatch watch;
    window_ = quorvella::LoadWindow(quorvella::MainWindowTable());
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QWebEngineView* view = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (view = Control("超文本浏览框2")->findChild<QWebEngineView*>()) != nullptr, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->isLoading() == false && !view->url().isEmpty(), 15000);
    QTest::qWait(500);
    QCOMPARE(watch.seen, QStringList{QStringLiteral("made")});
    quorvella::CloseLoadedWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(watch.seen, (QStringList{QStringLiteral("made"), QStringLiteral("destroyed")}));
  }

  void everyControlIsWhereTheTableSays() {
    int checked = 0;
    for (const quorvella::ControlRow& row : quorvella::MainWindowTable().rows) {
      if (row.kind == quorvella::ControlKind::kCommonDlg) continue;
      QWidget* widget = Control(row.name);
      QCOMPARE(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
      QCOMPARE(widget->isVisibleTo(window_), row.visible);
      ++checked;
    }
    QCOMPARE(checked, 12);
    QCOMPARE(Control("超文本浏览框2")->parentWidget(), Control("画板1"));
    QCOMPARE(Control("编辑框1")->parentWidget(), window_);
    // The boxes' texts as the table gives them; the hidden box holds a line break.
    QCOMPARE(quorvella::AsText(quorvella::ReadProperty("MainWindow", "编辑框3", 8)).str(),
             std::string("\r\n"));
    QCOMPARE(Button("按钮1")->text(), QStringLiteral("打开..."));
    QCOMPARE(Button("按钮2")->text(), QStringLiteral("确定"));
  }

  void tabWalksTheControlsInOrderAndWrapsAround() {
    QCOMPARE(QApplication::focusWidget(), Control("编辑框1"));
    // The page box hands its focus on to the page inside it, which is offered every key first.
    const auto focus_in = [this](const char* name) {
      QWidget* focused = QApplication::focusWidget();
      return focused == Control(name) || Control(name)->isAncestorOf(focused);
    };
    const char* order[] = {"按钮1", "编辑框2", "按钮2", "分隔条1", "超文本浏览框2", "编辑框1"};
    for (const char* name : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTRY_VERIFY2(focus_in(name), name);  // the page lets a key go only after it has seen it
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(focus_in("超文本浏览框2"));
  }

  void enterStartsNothingAndEscCloses() {
    TempDir dir;
    WriteFileBytes(dir.path() / "novel.txt", "AAAA\r\nBBBB\r\n");
    Type("编辑框1", QString::fromStdString((dir.path() / "novel.txt").string()));
    Type("编辑框2", QStringLiteral("2"));
    QTest::keyClick(Box("编辑框2"), Qt::Key_Return);
    Button("按钮2")->setFocus();
    QTest::keyClick(Button("按钮2"), Qt::Key_Return);
    QCOMPARE(dir.Names().size(), size_t{1});
    QVERIFY(!QApplication::activeModalWidget());
    QTest::keyClick(Box("编辑框2"), Qt::Key_Escape);
    QVERIFY(!window_->isVisible());
  }

  void confirmingWithoutABookShowsTheMessage() {
    QString shown;
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 auto* box = qobject_cast<QMessageBox*>(modal);
                 shown = box ? box->windowTitle() + "|" + box->text() : QString();
                 modal->close();
               });
    QCOMPARE(shown, QStringLiteral("错误！|请选择要分割的文件！"));
    shown.clear();
    Button("按钮2")->setFocus();
    WhileModal([&] { QTest::keyClick(Button("按钮2"), Qt::Key_Space); },
               [&](QWidget* modal) {
                 auto* box = qobject_cast<QMessageBox*>(modal);
                 shown = box ? box->text() : QString();
                 modal->close();
               });
    QCOMPARE(shown, QStringLiteral("请选择要分割的文件！"));
    QVERIFY(opened_.urls.isEmpty());
    QVERIFY(OpenedByTheDesktop().isEmpty());
  }

  // --help and --version work without a display; without one, or with one named where nothing
  // answers, the program says in one line that it needs one, and ends with status 1 (Qt would
  // abort).
  void theProgramsCommandLineWorksWithoutADisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    const auto run = [&](const QStringList& arguments) {
      QProcess program;
      program.setProcessEnvironment(environment);
      program.start(QStringLiteral(QUORVELLA_WINDOW_PROGRAM), arguments);
      program.waitForFinished(30000);
      return std::tuple{program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                        QString::fromUtf8(program.readAllStandardOutput()),
                        QString::fromUtf8(program.readAllStandardError())};
    };
    const auto [help_status, help, help_errors] = run({QStringLiteral("--help")});
    QCOMPARE(help_status, 0);
    QVERIFY(help.startsWith(QStringLiteral("Usage: quorvella ")));
    const auto [version_status, version, version_errors] = run({QStringLiteral("--version")});
    QCOMPARE(version_status, 0);
    QCOMPARE(version, QStringLiteral("quorvella (Quorvella) " QUORVELLA_VERSION "\n"));
    const auto [status, out, errors] = run({});
    QCOMPARE(status, 1);
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
    QVERIFY(errors.contains(QStringLiteral("quorvella-split")));
    // A display named where nothing answers: the same one line, not Qt's abort.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
    const auto [absent_status, absent_out, absent_errors] = run({});
    QCOMPARE(absent_status, 1);
    QCOMPARE(absent_errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(absent_errors.contains(QStringLiteral(":987")), qPrintable(absent_errors));
    QVERIFY(absent_errors.contains(QStringLiteral("quorvella-split")));
  }

  void theFileDialogFillsThePathAndKeepsItOnCancel() {
    TempDir dir;
    WriteFileBytes(dir.path() / "novel.txt", "AAAA\r\n");
    Type("编辑框1", QStringLiteral("typed by hand"));
    QString first_folder;
    WhileModal([&] { QTest::mouseClick(Button("按钮1"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                   first_folder = dialog->directory().absolutePath();
                 }
                 QMetaObject::invokeMethod(modal, "reject");
               });
    QCOMPARE(Box("编辑框1")->text(), QString());  // nothing confirmed yet in this run
    // The first dialog of a run starts in the home folder, also when the program's folder (here
    // the tests' own) may be written to.
    QCOMPARE(first_folder, QDir(QDir::homePath()).absolutePath());

    const QString book = QString::fromStdString((dir.path() / "novel.txt").string());
    QStringList filters;
    WhileModal([&] { QTest::mouseClick(Button("按钮1"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 auto* dialog = qobject_cast<QFileDialog*>(modal);
                 filters = dialog ? dialog->nameFilters() : QStringList();
                 // Typed into the name field, as a user would.
                 if (auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                   name->setText(book);
                 }
                 QMetaObject::invokeMethod(modal, "accept");
               });
    QCOMPARE(filters, QStringList{QStringLiteral("文本文件 (*.txt)")});
    QCOMPARE(Box("编辑框1")->text(), book);

    Type("编辑框1", QStringLiteral("/elsewhere/"));
    QStringList reopened_with;
    WhileModal([&] { QTest::mouseClick(Button("按钮1"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 auto* dialog = qobject_cast<QFileDialog*>(modal);
                 if (dialog) reopened_with = dialog->selectedFiles();
                 QMetaObject::invokeMethod(modal, "reject");
               });
    QCOMPARE(reopened_with, QStringList{book});  // the dialog opens on the last file chosen
    QCOMPARE(Box("编辑框1")->text(), book);
  }

  // Drags `data` into the window at `point` and drops it there, as the display does: the
  // native window gets the events and finds the widget under the pointer. True when the
  // window took the drop.
  bool DropOnWindow(const QMimeData& data, QPoint point) {
    QWindow* native = window_->windowHandle();
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, {});
    QApplication::sendEvent(native, &enter);
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(native, &leave);
      return false;
    }
    QDropEvent drop(point, enter.possibleActions(), &data, Qt::LeftButton, {});
    QApplication::sendEvent(native, &drop);
    return drop.isAccepted();
  }

  void aBookFileDroppedAnywhereOnTheWindowIsTheBook() {
    TempDir dir;
    WriteFileBytes(dir.path() / "小说.txt", "AAAA\r\n");
    WriteFileBytes(dir.path() / "other.txt", "BBBB\r\n");
    const QString book = QString::fromStdString((dir.path() / "小说.txt").string());
    const QString other = QString::fromStdString((dir.path() / "other.txt").string());
    QTRY_VERIFY_WITH_TIMEOUT(Control("超文本浏览框2")->findChild<QWebEngineView*>() != nullptr,
                             15000);
    const auto centre_of = [this](const char* name) {
      QWidget* control = Control(name);
      return control->mapTo(window_, control->rect().center());
    };
    const QSize layout = window_->size();
    for (const char* target : {"编辑框1", "标签1", "按钮2", "超文本浏览框2", "编辑框2"}) {
      Type("编辑框1", QStringLiteral("typed"));
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(book)});
      data.setText(QUrl::fromLocalFile(book).toString());  // as file managers also offer it
      QVERIFY2(DropOnWindow(data, centre_of(target)), target);
      QCOMPARE(Box("编辑框1")->text(), book);
      QCOMPARE(Box("编辑框2")->text(), QString());
    }
    // The dialog then starts from the dropped book, as from one it had confirmed.
    QCOMPARE(quorvella::ToQString(quorvella::AsText(quorvella::ReadProperty(
                 "MainWindow", "通用对话框1", quorvella::CommonDlg::kFileName))),
             book);
    QCOMPARE(window_->size(), layout);

    // Several books, or a folder's, are taken together; what is not on this computer is
    // refused, and the box keeps its text.
    QMimeData two_files, folder, web_address;
    two_files.setUrls({QUrl::fromLocalFile(book), QUrl::fromLocalFile(other)});
    folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.path().string()))});
    web_address.setUrls({QUrl(QStringLiteral("https://www.example.com/book.txt"))});
    const std::pair<const QMimeData*, QString> taken[] = {
        {&two_files, QStringLiteral("2 本书：小说.txt、other.txt")},
        {&folder, QStringLiteral("2 本书：other.txt、小说.txt")},
    };
    for (const auto& [data, shown] : taken) {
      Type("编辑框1", QStringLiteral("typed"));
      QVERIFY(DropOnWindow(*data, centre_of("标签1")));
      QCOMPARE(Box("编辑框1")->text(), shown);
    }
    Type("编辑框1", QStringLiteral("typed"));
    QVERIFY(!DropOnWindow(web_address, centre_of("标签1")));
    QCOMPARE(Box("编辑框1")->text(), QStringLiteral("typed"));
  }

  void aWholeSplitByTypingAndClicking() {
    TempDir dir;
    const std::string novel = "AAAA\r\nBBBBBBBB\r\nCCCC\r\nDDDDDD\r\n";
    std::filesystem::create_directory(dir.path() / "书");
    WriteFileBytes(dir.path() / "书" / "淺.txt", novel);
    const QString folder = QString::fromStdString((dir.path() / "书").string()) + "/";
    Type("编辑框1", folder + QStringLiteral("淺.txt"));
    Type("编辑框2", QStringLiteral("３"));
    QTest::mouseClick(Button("按钮2"), Qt::LeftButton);

    const std::string header(quorvella::kPartHeader.view());
    QCOMPARE(ReadFileBytes(dir.path() / "书" / "淺1.txt"), header + "AAAA\r\nBBBBBBBB");
    QCOMPARE(ReadFileBytes(dir.path() / "书" / "淺2.txt"), header + "\r\nCCCC");
    QCOMPARE(ReadFileBytes(dir.path() / "书" / "淺３.txt"), std::string("DDDDDD\r\n"));
    QTRY_COMPARE(OpenedByTheDesktop(), QStringList{folder});
    QCOMPARE(Box("编辑框1")->text(), folder);
    // Pasted as the file manager copies a path: in double quotes.
    std::filesystem::remove(dir.path() / "书" / "淺1.txt");
    Type("编辑框1", QStringLiteral("\"") + folder + QStringLiteral("淺.txt\""));
    QTest::mouseClick(Button("按钮2"), Qt::LeftButton);
    QCOMPARE(ReadFileBytes(dir.path() / "书" / "淺1.txt"), header + "AAAA\r\nBBBBBBBB");
    QTRY_COMPARE(OpenedByTheDesktop(), (QStringList{folder, folder}));
    quorvella::CloseAllFiles();
  }

  // 每10章 and 每2K in the count box cut by chapters and by size, after a preview: Enter writes
  // the parts the preview lists, Esc writes nothing; a book with no heading gets the error box.
  void chaptersAndSizesAfterAPreview() {
    TempDir dir;
    std::string novel = "书名\r\n";
    for (int chapter = 1; chapter <= 120; ++chapter) {
      novel += "第" + std::to_string(chapter) + "章 标题\r\n　　这一章的正文，写得不长也不短。\r\n";
    }
    WriteFileBytes(dir.path() / "book.txt", quorvella::FromUtf8(novel)->str());
    QCOMPARE(Box("编辑框2")->toolTip(),
             QStringLiteral("分割份数，例如 5；也可以写 每10章（按章节）、每2M（按大小）或 "
                            "每2M章（整章，每份至多 2M）"));
    Type("编辑框1", QString::fromStdString((dir.path() / "book.txt").string()));

    Type("编辑框2", QStringLiteral("每10章"));
    QString caption;
    int rows = -1;
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 caption = modal->windowTitle();
                 if (auto* table = modal->findChild<QTableWidget*>()) rows = table->rowCount();
                 QTest::keyClick(modal, Qt::Key_Return);
               });
    QCOMPARE(caption, QStringLiteral("分割预览"));
    QCOMPARE(rows, 12);
    std::vector<std::string> names = dir.Names();
    QCOMPARE(names.size(), size_t{13});
    QCOMPARE(names[1], std::string("book01.txt"));
    QCOMPARE(names[12], std::string("book12.txt"));
    const std::string header(quorvella::kPartHeader.view());
    QVERIFY(ReadFileBytes(dir.path() / "book01.txt").starts_with(header + "\r\n"));
    for (const std::string& name : names) {
      if (name != "book.txt") std::filesystem::remove(dir.path() / name);
    }

    Type("编辑框1", QString::fromStdString((dir.path() / "book.txt").string()));
    Type("编辑框2", QStringLiteral("每2K"));
    caption.clear();
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 caption = modal->windowTitle();
                 QTest::keyClick(modal, Qt::Key_Escape);
               });
    QCOMPARE(caption, QStringLiteral("分割预览"));
    QCOMPARE(dir.Names(), std::vector<std::string>{"book.txt"});

    // 每2K章: whole chapters of at most 2 KiB each (about 49 bytes each: 3 parts).
    Type("编辑框2", QStringLiteral("每2K章"));
    rows = -1;
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 if (auto* table = modal->findChild<QTableWidget*>()) rows = table->rowCount();
                 QTest::keyClick(modal, Qt::Key_Return);
               });
    QCOMPARE(rows, 3);
    QCOMPARE(dir.Names(),
             (std::vector<std::string>{"book.txt", "book1.txt", "book2.txt", "book3.txt"}));
    for (const char* name : {"book1.txt", "book2.txt"}) {
      const std::string part = ReadFileBytes(dir.path() / name);
      QVERIFY(part.size() <= header.size() + 2 + 2048);
      QVERIFY(part.size() + 49 > header.size() + 2 + 2048);  // the next chapter did not fit
    }
    QVERIFY(ReadFileBytes(dir.path() / "book2.txt")
                .substr(header.size() + 2)
                .starts_with(quorvella::FromUtf8("第")->str()));
    for (const std::string& name : dir.Names()) {
      if (name != "book.txt") std::filesystem::remove(dir.path() / name);
    }

    // A book with no heading: the preview says so, and where a rule may be typed.
    WriteFileBytes(dir.path() / "plain.txt", "no heading\r\nat all\r\n");
    Type("编辑框1", QString::fromStdString((dir.path() / "plain.txt").string()));
    Type("编辑框2", QStringLiteral("每10章"));
    QString message;
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 if (auto* notes = modal->findChild<QPlainTextEdit*>(QStringLiteral("说明"))) {
                   message = notes->toPlainText();
                 }
                 QTest::keyClick(modal, Qt::Key_Escape);
               });
    QVERIFY2(message.startsWith(QStringLiteral("书中没有找到章节标题。可以在下面写一条标题规则")),
             qPrintable(message));
    QCOMPARE(dir.Names(), (std::vector<std::string>{"book.txt", "plain.txt"}));
    quorvella::CloseAllFiles();
  }

  // While a split runs, the window takes no input: its controls are off and a book dropped
  // meanwhile is refused, so that the folder the split ends with does not write over it. Then
  // all is as before. (The split is slowed by a hook that runs once the book is read.)
  void theWindowTakesNoInputWhileASplitRuns() {
    TempDir dir;
    WriteFileBytes(dir.path() / "book.txt", "AAAA\r\nBBBB\r\nCCCC\r\n");
    WriteFileBytes(dir.path() / "other.txt", "DDDD\r\n");
    Type("编辑框1", QString::fromStdString((dir.path() / "book.txt").string()));
    Type("编辑框2", QStringLiteral("2"));
    quorvella::SetBookReadHook(
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); });
    bool controls_off = false;
    bool drop_taken = true;
    QTimer::singleShot(500, [&] {
      controls_off = !Box("编辑框1")->isEnabled() && !Button("按钮1")->isEnabled() &&
                     !Button("按钮2")->isEnabled();
      QMimeData data;
      data.setUrls(
          {QUrl::fromLocalFile(QString::fromStdString((dir.path() / "other.txt").string()))});
      drop_taken = DropOnWindow(data, QPoint(20, 20));
    });
    QTest::mouseClick(Button("按钮2"), Qt::LeftButton);
    quorvella::SetBookReadHook({});
    QVERIFY(controls_off);
    QVERIFY(!drop_taken);
    QVERIFY(Box("编辑框1")->isEnabled() && Button("按钮2")->isEnabled());
    const QString folder = QString::fromStdString(dir.path().string()) + QLatin1Char('/');
    QCOMPARE(Box("编辑框1")->text(), folder);
    QTRY_VERIFY(OpenedByTheDesktop().contains(folder));
    quorvella::CloseAllFiles();
  }

  // Three books dropped at once: one cut for all, one preview listing every book's parts (and
  // why one has none), Enter, then one box that says how many were split and why one was not.
  void manyBooksAreSplitWithOnePreviewAndOneSummary() {
    TempDir dir;
    std::string novel = "书名\r\n";
    for (int chapter = 1; chapter <= 20; ++chapter) {
      novel += "第" + std::to_string(chapter) + "章 标题\r\n　　这一章的正文。\r\n";
    }
    WriteFileBytes(dir.path() / "甲.txt", quorvella::FromUtf8(novel)->str());
    WriteFileBytes(dir.path() / "乙.txt", quorvella::FromUtf8(novel)->str());
    WriteFileBytes(dir.path() / "丙.txt", "no heading\r\nat all\r\n");
    QMimeData three;
    QList<QUrl> urls;
    for (const char* name : {"甲.txt", "乙.txt", "丙.txt"}) {
      urls << QUrl::fromLocalFile(QString::fromStdString((dir.path() / name).string()));
    }
    three.setUrls(urls);
    QVERIFY(DropOnWindow(three, QPoint(20, 20)));
    QCOMPARE(Box("编辑框1")->text(), QStringLiteral("3 本书：甲.txt、乙.txt、丙.txt"));
    Type("编辑框2", QStringLiteral("每10章"));
    int rows = -1;
    QString notes, summary;
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 if (modal->property("answered").toBool()) return;
                 modal->setProperty("answered", true);
                 if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                   summary = box->text();
                   box->accept();
                   return;
                 }
                 if (auto* table = modal->findChild<QTableWidget*>()) rows = table->rowCount();
                 if (auto* box = modal->findChild<QPlainTextEdit*>(QStringLiteral("说明"))) {
                   notes = box->toPlainText();
                 }
                 QTest::keyClick(modal, Qt::Key_Return);
               });
    QCOMPARE(rows, 4);
    QVERIFY2(notes.startsWith(QStringLiteral("丙.txt：书中没有找到章节标题")), qPrintable(notes));
    QVERIFY2(summary.startsWith(QStringLiteral("共 3 本：成功 2 本，失败 1 本\r\n丙.txt：失败，")),
             qPrintable(summary));
    QCOMPARE(dir.Names(), (std::vector<std::string>{"丙.txt", "乙.txt", "乙1.txt", "乙2.txt",
                                                    "甲.txt", "甲1.txt", "甲2.txt"}));
    quorvella::CloseAllFiles();
  }

  // 输出编码 in the preview: the book's own at first; another chosen, 确定 previews again in it
  // (the sizes change), and Enter writes the parts in it. A character it cannot hold is said
  // in the preview, and another encoding may be chosen there.
  void theOutputEncodingChosenInThePreviewIsWritten() {
    TempDir dir;
    std::string novel = "书名\r\n";
    for (int chapter = 1; chapter <= 4; ++chapter) {
      novel += "第" + std::to_string(chapter) + "章 标题\r\n　　这一章的正文。\r\n";
    }
    WriteFileBytes(dir.path() / "book.txt", quorvella::FromUtf8(novel)->str());
    struct Shown {
      QString chosen;
      QString summary;
      QString notes;
      int rows;
    };
    std::vector<Shown> shown;
    // Each preview in turn: the encoding chosen in it before Enter.
    const std::vector<QString> choices = {QStringLiteral("Big5"), QStringLiteral("UTF-16LE"),
                                          QStringLiteral("UTF-16LE")};
    std::vector<QString> offered;
    const auto answer = [&](QWidget* modal) {
      if (modal->property("answered").toBool() || shown.size() >= choices.size()) return;
      modal->setProperty("answered", true);
      auto* encodings = modal->findChild<QComboBox*>(QStringLiteral("输出编码"));
      auto* table = modal->findChild<QTableWidget*>();
      auto* notes = modal->findChild<QPlainTextEdit*>(QStringLiteral("说明"));
      QVERIFY(encodings && table);
      if (offered.empty()) {
        for (int i = 0; i < encodings->count(); ++i) offered.push_back(encodings->itemText(i));
      }
      shown.push_back({encodings->currentText(), modal->findChild<QLabel*>()->text(),
                       notes ? notes->toPlainText() : QString(), table->rowCount()});
      encodings->setCurrentText(choices[shown.size() - 1]);
      QTest::keyClick(modal, Qt::Key_Return);
    };
    Type("编辑框1", QString::fromStdString((dir.path() / "book.txt").string()));
    Type("编辑框2", QStringLiteral("每2章"));
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); }, answer);
    QCOMPARE(offered,
             (std::vector<QString>{QStringLiteral("原编码"), QStringLiteral("UTF-8"),
                                   QStringLiteral("UTF-8（带标记）"), QStringLiteral("GBK"),
                                   QStringLiteral("GB18030"), QStringLiteral("Big5"),
                                   QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE")}));
    QCOMPARE(shown.size(), choices.size());
    QCOMPARE(shown[0].chosen, QStringLiteral("原编码"));
    QCOMPARE(shown[0].rows, 2);
    // 这 is a simplified character: Big5 cannot hold it, and the preview says where.
    QCOMPARE(shown[1].chosen, QStringLiteral("Big5"));
    QCOMPARE(shown[1].rows, 0);
    QVERIFY2(shown[1].notes.contains(QStringLiteral("无法用 Big5 表示")),
             qPrintable(shown[1].notes));
    QCOMPARE(shown[2].chosen, QStringLiteral("UTF-16LE"));
    QVERIFY2(shown[2].summary.contains(QStringLiteral("写成 UTF-16LE")),
             qPrintable(shown[2].summary));
    QCOMPARE(shown[2].rows, 2);
    QCOMPARE(dir.Names(), (std::vector<std::string>{"book.txt", "book1.txt", "book2.txt"}));
    const QString header = QStringLiteral("本书使用<Quorvella>分割\r\n");
    const std::string first = ReadFileBytes(dir.path() / "book1.txt");
    QCOMPARE(first.substr(0, 2), std::string("\xFF\xFE"));
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(first.data() + 2),
                                static_cast<qsizetype>(first.size() - 2) / 2),
             header + QStringLiteral("书名\r\n第1章 标题\r\n　　这一章的正文。\r\n第2章 标题\r\n"
                                     "　　这一章的正文。\r\n"));
    quorvella::CloseAllFiles();
  }

  // A heading rule typed in the preview: 重新预览 (or Enter in its box) shows what it finds; a
  // rule that is no regular expression, or is found in no line, is said under the table and
  // writes nothing; Enter writes the parts shown, and the rule is kept in the settings file
  // that the next start reads, for the next preview.
  void aHeadingRuleTypedInThePreviewIsUsedAndRemembered() {
    TempDir dir;
    std::string novel = "书名\r\n";
    for (int chapter = 1; chapter <= 30; ++chapter) {
      novel += "第" + std::to_string(chapter) + "章 标题\r\n　　这一章的正文。\r\n";
    }
    WriteFileBytes(dir.path() / "book.txt", quorvella::FromUtf8(novel)->str());
    const QString book = QString::fromStdString((dir.path() / "book.txt").string());
    struct Shown {
      int rows;
      QString rule;
      QString notes;
    };
    std::vector<Shown> shown;
    // What each preview in turn is answered with: a rule typed in the box, then how it is sent.
    const std::vector<std::pair<QString, const char*>> answers = {
        {QStringLiteral("^第("), "重新预览"},
        {QStringLiteral("^第99章"), "Enter in the box"},
        {QStringLiteral("^第.*0章"), "重新预览"},
        {QStringLiteral("^第.*0章"), "Enter"},
    };
    const auto answer = [&](QWidget* modal) {
      if (modal->property("answered").toBool() || shown.size() >= answers.size()) return;
      modal->setProperty("answered", true);
      auto* rule = modal->findChild<QLineEdit*>(QStringLiteral("标题规则"));
      auto* notes = modal->findChild<QPlainTextEdit*>(QStringLiteral("说明"));
      auto* table = modal->findChild<QTableWidget*>();
      QVERIFY(rule && table);
      shown.push_back({table->rowCount(), rule->text(), notes ? notes->toPlainText() : QString()});
      const auto& [typed, how] = answers[shown.size() - 1];
      rule->setText(typed);
      if (std::string_view(how) == "重新预览") {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("重新预览")),
                          Qt::LeftButton);
      } else if (std::string_view(how) == "Enter in the box") {
        QTest::keyClick(rule, Qt::Key_Return);
      } else {
        QTest::keyClick(modal, Qt::Key_Return);
      }
    };
    Type("编辑框1", book);
    Type("编辑框2", QStringLiteral("每1章"));
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); }, answer);
    QCOMPARE(shown.size(), answers.size());
    QCOMPARE(shown[0].rows, 30);  // the automatic choice: every chapter
    QCOMPARE(shown[0].rule, QString());
    QCOMPARE(shown[1].rows, 0);
    QCOMPARE(shown[1].rule, QStringLiteral("^第("));
    QVERIFY2(shown[1].notes.startsWith(QStringLiteral("无效的标题规则“^第(”：第 ")),
             qPrintable(shown[1].notes));
    QCOMPARE(shown[2].rows, 0);
    QCOMPARE(shown[2].notes, QStringLiteral("标题规则在书中没有找到任何一行，无法按章节分割！"));
    QCOMPARE(shown[3].rows, 3);  // 第10章, 第20章, 第30章: the book's start goes with the first
    QCOMPARE(dir.Names(),
             (std::vector<std::string>{"book.txt", "book1.txt", "book2.txt", "book3.txt"}));
    QVERIFY(ReadFileBytes(dir.path() / "book2.txt")
                .find("\xb5\xda"
                      "20"
                      "\xd5\xc2") != std::string::npos);

    // What a restart reads: the settings file.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Quorvella"), QStringLiteral("Quorvella"));
    QCOMPARE(settings.value(QStringLiteral("HeadingRule")).toString(), QStringLiteral("^第.*0章"));
    // The next preview starts from it; emptied, the box is the automatic choice again.
    shown.clear();
    Type("编辑框1", book);
    Type("编辑框2", QStringLiteral("每1章"));
    WhileModal([&] { QTest::mouseClick(Button("按钮2"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 if (modal->property("answered").toBool()) return;
                 modal->setProperty("answered", true);
                 auto* rule = modal->findChild<QLineEdit*>(QStringLiteral("标题规则"));
                 shown.push_back({modal->findChild<QTableWidget*>()->rowCount(), rule->text(), {}});
                 if (shown.size() == 1) {
                   rule->clear();
                   QTest::keyClick(rule, Qt::Key_Return);
                 } else {
                   QTest::keyClick(modal, Qt::Key_Escape);
                 }
               });
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[0].rule, QStringLiteral("^第.*0章"));
    QCOMPARE(shown[0].rows, 3);
    QCOMPARE(shown[1].rows, 30);
    quorvella::CloseAllFiles();
  }

  // With no file manager, xdg-open writes a dozen lines and fails: the window says where the
  // parts are, and the terminal it was started from gets one line about it.
  void aFolderThatCannotBeOpenedIsOneLineOnTheTerminal() {
    TempDir dir;
    WriteFileBytes(dir.path() / "novel.txt", "AAAA\r\nBBBB\r\n");
    Type("编辑框1", QString::fromStdString((dir.path() / "novel.txt").string()));
    Type("编辑框2", QStringLiteral("2"));
    const std::filesystem::path terminal = dir.path() / "terminal.txt";
    std::fflush(stderr);
    const int saved_stderr = dup(STDERR_FILENO);
    const int captured = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(captured, STDERR_FILENO);
    close(captured);
    // The terminal comes back whatever the test finds: a failure here or in a later test is
    // said where the test's log shows it.
    const auto restore = qScopeGuard([&] {
      std::fflush(stderr);
      dup2(saved_stderr, STDERR_FILENO);
      close(saved_stderr);
      qunsetenv("QUORVELLA_TEST_OPEN_FAILS");
    });
    qputenv("QUORVELLA_TEST_OPEN_FAILS", "1");
    QString box;
    // The opener runs on after the click: its line, and the box that names the folder.
    WhileModal(
        [&] {
          QTest::mouseClick(Button("按钮2"), Qt::LeftButton);
          QTRY_VERIFY(!box.isEmpty());
        },
        [&](QWidget* modal) {
          auto* message = qobject_cast<QMessageBox*>(modal);
          box = message ? message->windowTitle() + "|" + message->text() : QStringLiteral("?");
          modal->close();
        });
    QCOMPARE(box, QStringLiteral("信息：|无法打开文件夹：没有找到文件管理器。分割好的文件在：\n") +
                      QString::fromStdString(dir.path().string()) + "/");
    QTRY_VERIFY(ReadFileBytes(terminal).find('\n') != std::string::npos);
    QTest::qWait(300);
    std::fflush(stderr);
    const QString printed = QString::fromStdString(ReadFileBytes(terminal));
    QCOMPARE(printed.count(QLatin1Char('\n')), 1);
    QVERIFY2(printed.startsWith(QStringLiteral("quorvella: could not open ") +
                                QString::fromStdString(dir.path().string())),
             qPrintable(printed));
    QCOMPARE(dir.Names().size(), size_t{4});  // the book, its two parts and the capture
    quorvella::CloseAllFiles();
  }

  void focusComesBackToWhereItWasOnReactivation() {
    // Once the window has finished starting (its page view is made after it is shown).
    QTRY_VERIFY(Control("超文本浏览框2")->findChild<QWebEngineView*>());
    Box("编辑框2")->setFocus();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(window_);
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QCOMPARE(QApplication::focusWidget(), Control("编辑框2"));
  }

  void draggingTheSeparatorLeavesItWhereItWas() {
    QWidget* bar = Control("分隔条1");
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 31), bar->mapToGlobal(QPointF(10, 31)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QRubberBand* ghost = window_->findChild<QRubberBand*>();
    QVERIFY(ghost);
    QCOMPARE(ghost->y(), 135);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 31));
    QVERIFY(!window_->findChild<QRubberBand*>());
    QCOMPARE(bar->geometry(), QRect(19, 105, 300, 2));
  }

  void infoBoxAnswersWithTheButtonPressed() {
    struct Case {
      int flags;
      QMessageBox::StandardButton press;
      int result;
    } cases[] = {{0, QMessageBox::Ok, 0},     {1, QMessageBox::Cancel, 1},
                 {2, QMessageBox::Abort, 2},  {2, QMessageBox::Retry, 3},
                 {2, QMessageBox::Ignore, 4}, {4, QMessageBox::Yes, 5},
                 {4, QMessageBox::No, 6},     {0x30 | 3, QMessageBox::No, 6}};
    for (const Case& c : cases) {
      int result = -1;
      QString caption;
      WhileModal([&] { result = quorvella::InfoBox(quorvella::Text(), c.flags); },
                 [&](QWidget* modal) {
                   auto* box = qobject_cast<QMessageBox*>(modal);
                   caption = box->windowTitle();
                   box->button(c.press)->click();
                 });
      QCOMPARE(result, c.result);
      QCOMPARE(caption, QStringLiteral("信息："));
    }
    int closed = -1;
    WhileModal([&] { closed = quorvella::InfoBox(quorvella::Text(), 1, quorvella::Text()); },
               [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QCOMPARE(closed, 1);  // Esc in a box with Cancel
  }

  // Qt's own texts come in the window's language (qt6-translations-l10n).
  void theMessageBoxButtonsSpeakChinese() {
    QString ok, cancel;
    WhileModal([&] { quorvella::InfoBox(quorvella::Text(), 1); },
               [&](QWidget* modal) {
                 auto* box = qobject_cast<QMessageBox*>(modal);
                 ok = box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
                 cancel = box->button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
                 box->button(QMessageBox::Ok)->click();
               });
    QCOMPARE(ok, QStringLiteral("确定"));
    QCOMPARE(cancel, QStringLiteral("取消"));
  }

  // What the dialog lists of a folder and a book (sizes, kinds, dates) speaks Chinese too.
  void theFileDialogListsFilesInChinese() {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "书");
    WriteFileBytes(dir.path() / "novel.txt", "AAAA\r\n");
    Type("编辑框1", QString::fromStdString((dir.path() / "novel.txt").string()));
    quorvella::WriteProperty("MainWindow", "通用对话框1", quorvella::CommonDlg::kFileName,
                             quorvella::FromQString(Box("编辑框1")->text()));
    QStringList shown;
    WhileModal([&] { QTest::mouseClick(Button("按钮1"), Qt::LeftButton); },
               [&](QWidget* modal) {
                 auto* list = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
                 QAbstractItemModel* model = list ? list->model() : nullptr;
                 if (model && model->rowCount(list->rootIndex()) == 2) {
                   shown.clear();
                   for (int row = 0; row < 2; ++row) {
                     for (int column = 1; column < 4; ++column) {
                       shown << model->index(row, column, list->rootIndex()).data().toString();
                     }
                   }
                   if (shown[4].isEmpty()) return;  // the sizes come a moment later
                 }
                 QMetaObject::invokeMethod(modal, "reject");
               });
    QCOMPARE(shown.size(), 6);
    // No English word, only the units of size.
    const QRegularExpression english(QStringLiteral("\\b(?!(?:KB|MB|GB)\\b)[A-Za-z]+"));
    QVERIFY2(!shown.join(QStringLiteral(" | ")).contains(english),
             qPrintable(shown.join(QStringLiteral(" | "))));
  }

  void filterTextsBecomeDescriptionAndPatternPairs() {
    using quorvella::testing::G;
    using quorvella::testing::T;
    struct Case {
      quorvella::Text filter;
      std::vector<std::pair<quorvella::Text, quorvella::Text>> pairs;
    } cases[] = {
        {G("文本文件|*.txt"), {{G("文本文件"), T("*.txt")}}},
        {G("文本文件|*.txt||"), {{G("文本文件"), T("*.txt")}}},
        {T("a|*.a|b|*.b;*.c \t\r\n"), {{T("a"), T("*.a")}, {T("b"), T("*.b;*.c")}}},
        {T("   "), {}},
        {T("\x81\x7c|*.x"), {{T("\x81\x7c"), T("*.x")}}},  // a "|" byte inside a character
        {T("only"), {}},
    };
    for (const Case& c : cases) {
      std::vector<std::pair<quorvella::Text, quorvella::Text>> pairs;
      for (const auto& pair : quorvella::ParseFilter(c.filter)) {
        pairs.emplace_back(pair.description, pair.pattern);
      }
      QVERIFY2(pairs == c.pairs, c.filter.str().c_str());
    }
  }

  void dialogSettingsAreKeptInRange() {
    using quorvella::PropertyValue;
    quorvella::WriteProperty("MainWindow", "通用对话框1", 8, PropertyValue(int32_t{7}));
    QCOMPARE(quorvella::AsInt(quorvella::ReadProperty("MainWindow", "通用对话框1", 8)), 3);
    quorvella::WriteProperty("MainWindow", "通用对话框1", 12, PropertyValue(int32_t{-5}));
    QCOMPARE(quorvella::AsInt(quorvella::ReadProperty("MainWindow", "通用对话框1", 12)), 0);
    quorvella::WriteProperty("MainWindow", "通用对话框1", 16, PropertyValue(int32_t{2}));
    QCOMPARE(std::get<bool>(quorvella::ReadProperty("MainWindow", "通用对话框1", 16)), false);
  }

  // The notice page of the tests holds "欢迎&amp;" between its markers.
  void theNoticeReplacesTheStartingCaption() {
    QTRY_COMPARE(
        ToQString(quorvella::AsText(quorvella::ReadProperty("MainWindow", "超级链接框2", 8))),
        QStringLiteral("欢迎&amp;"));
  }

  void theStripIsRedAndTurnsBlueUnderTheMouse() {
    QWidget* strip = Control("超级链接框2");
    QTRY_VERIFY(
        !quorvella::AsText(quorvella::ReadProperty("MainWindow", "超级链接框2", 8)).empty());
    QVERIFY(strip->cursor().shape() == Qt::PointingHandCursor);
    // Wherever the display's pointer happens to be, it starts off the strip.
    QCursor::setPos(window_->mapToGlobal(QPoint(160, 150)));
    QEvent left(QEvent::Leave);
    QApplication::sendEvent(strip, &left);
    QCOMPARE(TextColours(strip), (QSet<QRgb>{qRgb(255, 0, 0)}));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), strip->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(strip, &enter);
    QCOMPARE(TextColours(strip), (QSet<QRgb>{qRgb(0, 0, 255)}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip, &leave);
    QCOMPARE(TextColours(strip), (QSet<QRgb>{qRgb(255, 0, 0)}));
  }

  void anEmptyCaptionShowsTheAddress() {
    QWidget* strip = Control("超级链接框2");
    QTRY_VERIFY(
        !quorvella::AsText(quorvella::ReadProperty("MainWindow", "超级链接框2", 8)).empty());
    const quorvella::Text address =
        quorvella::AsText(quorvella::ReadProperty("MainWindow", "超级链接框2", 11));
    QVERIFY(address.str().rfind("http://127.0.0.1:", 0) == 0);
    quorvella::WriteProperty("MainWindow", "超级链接框2", 8, address);
    const QImage with_address = strip->grab().toImage();
    quorvella::WriteProperty("MainWindow", "超级链接框2", 8, quorvella::Text());
    QCOMPARE(strip->grab().toImage(), with_address);
  }

  void aDoubleClickOpensTheSiteOnce() {
    QWidget* strip = Control("超级链接框2");
    opened_.urls.clear();
    // What a double click delivers: press, release, double click, release.
    QTest::mouseClick(strip, Qt::LeftButton);
    QTest::mouseDClick(strip, Qt::LeftButton);
    QTest::mouseRelease(strip, Qt::LeftButton);
    const QString address =
        ToQString(quorvella::AsText(quorvella::ReadProperty("MainWindow", "超级链接框2", 11)));
    QTRY_COMPARE(OpenedByTheDesktop(), QStringList{address});
    // With no browser the window says which address was to open.
    qputenv("QUORVELLA_TEST_OPEN_FAILS", "1");
    QString box;
    WhileModal(
        [&] {
          QTest::mouseClick(strip, Qt::LeftButton);
          QTRY_VERIFY(!box.isEmpty());
        },
        [&](QWidget* modal) {
          auto* message = qobject_cast<QMessageBox*>(modal);
          box = message ? message->text() : QStringLiteral("?");
          modal->close();
        });
    qunsetenv("QUORVELLA_TEST_OPEN_FAILS");
    QCOMPARE(box, QStringLiteral("无法打开网址：没有找到可以打开它的浏览器。网址是：\n") + address);
    // A mail link with no address opens nothing.
    quorvella::WriteProperty("MainWindow", "超级链接框2", 9, quorvella::PropertyValue(int32_t{-4}));
    QCOMPARE(quorvella::AsInt(quorvella::ReadProperty("MainWindow", "超级链接框2", 9)), 0);
    QTest::mouseClick(strip, Qt::LeftButton);
    QTest::qWait(300);
    QCOMPARE(OpenedByTheDesktop(), QStringList{address});
  }

  void closingWhileTheNoticeHangsEndsAtOnce() {
    quorvella::testing::LoopbackServer silent([](const std::string&) {
      return quorvella::testing::Reply{{}, true};
    });
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVELLA_NOTICE_URL"),
                       QString::fromStdString(silent.Url("/never.html")));
    probe.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    probe.start(QStringLiteral(QUORVELLA_WINDOW_PROBE), {QStringLiteral("esc")});
    QVERIFY(probe.waitForFinished(20000));
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE(silent.requests().size(), size_t{1});  // the fetch was under way
  }

  // The box sits at -3, -2 in the panel at 46, 112: page point (x, y) is window point
  // (43 + x, 110 + y), and only the panel's 250 x 60 pixels show any of it.
  void thePageShowsFramedByThePanel() {
    // What the display shows: the page is drawn by the web engine, not by the widgets.
    const auto pixel = [this](int x, int y) {
      return window_->screen()->grabWindow(window_->winId()).toImage().pixel(x, y);
    };
    QTRY_COMPARE_WITH_TIMEOUT(pixel(60, 128), qRgb(0, 0, 255), 15000);  // the blue square
    QCOMPARE(pixel(150, 150), qRgb(255, 0, 0));
    // No frame and no scroll bar at the panel's far edges, though the page is larger.
    for (const QPoint& edge :
         {QPoint(46, 112), QPoint(295, 150), QPoint(150, 171), QPoint(295, 171), QPoint(46, 171)}) {
      QCOMPARE(pixel(edge.x(), edge.y()), qRgb(255, 0, 0));
    }
    // Nothing of the page outside the panel.
    const QRgb face = window_->palette().color(QPalette::Button).rgb();
    for (const QPoint& outside : {QPoint(45, 140), QPoint(296, 140), QPoint(150, 111),
                                  QPoint(150, 172), QPoint(40, 108), QPoint(300, 178)}) {
      QCOMPARE(pixel(outside.x(), outside.y()), face);
    }
  }

  void thePageOpensNothingByItselfAndOneAddressPerClick() {
    QWidget* box = Control("超文本浏览框2");
    QWebEngineView* view = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((view = box->findChild<QWebEngineView*>()) != nullptr, 15000);
    const QString page = QString::fromLatin1(qgetenv("QUORVELLA_SITE")) + "popups.htm";
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    quorvella::WriteProperty("MainWindow", "超文本浏览框2", 11, quorvella::FromQString(page));
    QVERIFY(loaded.wait(15000));
    QTest::qWait(1500);  // time for the page's script to do all it tries
    QVERIFY2(opened_.urls.isEmpty(), qPrintable(opened_.urls.value(0).toString()));

    QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 30));
    QTRY_COMPARE_WITH_TIMEOUT(opened_.urls.size(), 1, 10000);
    QTest::qWait(1000);
    QCOMPARE(opened_.urls.size(), 1);
    QCOMPARE(opened_.urls[0].path(), QStringLiteral("/outside.htm"));
  }

  void theSitesPageShowsFromTheProgramsCopyWhenTheSiteCannotGiveIt_data() {
    QTest::addColumn<QByteArray>("site");
    QTest::newRow("nothing answers") << QByteArray("http://127.0.0.1:9/");
    QTest::newRow("not found") << qgetenv("QUORVELLA_SITE") + "missing/";
    QTest::newRow("server error") << qgetenv("QUORVELLA_SITE") + "broken/";
  }
  void theSitesPageShowsFromTheProgramsCopyWhenTheSiteCannotGiveIt() {
    QFETCH(QByteArray, site);
    quorvella::CloseLoadedWindows();
    const QByteArray own_site = qgetenv("QUORVELLA_SITE");
    qputenv("QUORVELLA_SITE", site);
    window_ = quorvella::LoadWindow(quorvella::MainWindowTable());
    qputenv("QUORVELLA_SITE", own_site);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QWebEngineView* view = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (view = Control("超文本浏览框2")->findChild<QWebEngineView*>()) != nullptr, 15000);
    // Every page the box shows, from its first frames on: none of them is ever the engine's
    // error page, not even before the copy replaces it.
    QStringList failed_loads;
    QSet<QWebEnginePage*> watched;
    QTimer watch;
    const auto watch_shown_page = [&] {
      QWebEnginePage* page = view->page();
      if (!page || watched.contains(page)) return;
      watched.insert(page);
      connect(
          page, &QWebEnginePage::loadingChanged, &watch, [&](const QWebEngineLoadingInfo& info) {
            if (info.isErrorPage() || info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
              failed_loads << info.url().toString();
            }
          });
    };
    connect(&watch, &QTimer::timeout, &watch, watch_shown_page);
    watch_shown_page();
    watch.start(2);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("读书"), 15000);
    QTest::qWait(1000);  // long enough for the site to refuse
    QVERIFY2(failed_loads.isEmpty(), qPrintable(failed_loads.join(QLatin1Char(' '))));
    // Drawn in the box, framed by the panel: the copy's own background.
    const auto pixel = [this](int x, int y) {
      return window_->screen()->grabWindow(window_->winId()).toImage().pixel(x, y);
    };
    QTRY_COMPARE_WITH_TIMEOUT(pixel(150, 165), qRgb(0xfd, 0xf6, 0xe3), 15000);
    QCOMPARE(ToQString(quorvella::AsText(quorvella::ReadProperty("MainWindow", "超文本浏览框2",
                                                                 quorvella::HtmlViewer::kAddress))),
             QString::fromLatin1(site) + "zq/jqq.htm");
  }

  void zoomWritesAreKeptInRange() {
    using quorvella::PropertyValue;
    quorvella::WriteProperty("MainWindow", "超文本浏览框2", 8, PropertyValue(int32_t{9}));
    QCOMPARE(quorvella::AsInt(quorvella::ReadProperty("MainWindow", "超文本浏览框2", 8)), 4);
    quorvella::WriteProperty("MainWindow", "超文本浏览框2", 8, PropertyValue(int32_t{-1}));
    QCOMPARE(quorvella::AsInt(quorvella::ReadProperty("MainWindow", "超文本浏览框2", 8)), 0);
  }

  void theWindowSplitsWhileTheSiteIsDown() {
    quorvella::CloseLoadedWindows();
    const QByteArray site = qgetenv("QUORVELLA_SITE");
    qputenv("QUORVELLA_SITE", "http://127.0.0.1:9/");  // the discard port: nothing answers
    window_ = quorvella::LoadWindow(quorvella::MainWindowTable());
    qputenv("QUORVELLA_SITE", site);
    QApplication::setActiveWindow(window_);
    QVERIFY(QTest::qWaitForWindowActive(window_));
    TempDir dir;
    WriteFileBytes(dir.path() / "novel.txt", "AAAA\r\nBBBB\r\n");
    Type("编辑框1", QString::fromStdString((dir.path() / "novel.txt").string()));
    Type("编辑框2", QStringLiteral("2"));
    QTest::mouseClick(Button("按钮2"), Qt::LeftButton);
    QCOMPARE(dir.Names().size(), size_t{3});
    quorvella::CloseAllFiles();
  }

  void escEndsTheProgramWithStatusZero() {
    QProcess probe;
    probe.start(QStringLiteral(QUORVELLA_WINDOW_PROBE), {QStringLiteral("esc")});
    QVERIFY(probe.waitForFinished(20000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // Start-up made the program's own folder the current directory.
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
             QFileInfo(QStringLiteral(QUORVELLA_WINDOW_PROBE)).absolutePath());
  }

  void aFatalErrorOnAnotherThreadEndsWithStatus255AfterItsBox() {
    QProcess probe;
    probe.start(QStringLiteral(QUORVELLA_WINDOW_PROBE), {QStringLiteral("fatal-thread")});
    QVERIFY(probe.waitForFinished(20000));
    QCOMPARE(probe.exitCode(), 255);
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    QVERIFY2(out.startsWith(QStringLiteral("caption: 错误\ntext: 运行时出错!")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("错误信息：线程里的错误")), qPrintable(out));
  }

  void theFatalErrorTextNamesTheCodeAndTheMessage() {
    using quorvella::FatalErrorText;
    using quorvella::Utf8Text;
    QCOMPARE(ToQString(FatalErrorText(Utf8Text("坏了"), 7)),
             QStringLiteral("运行时出错!\r\n\r\n错误代码：7\r\n\r\n错误信息：坏了\r\n"));
    QCOMPARE(ToQString(FatalErrorText(quorvella::Text(), 0)),
             QStringLiteral("运行时出错!\r\n\r\n"));
  }

  void askingForAControlWhoseWindowIsNotThereIsFatal_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("message");
    QTest::newRow("never loaded") << "unloaded-window"
                                  << "未载入欲访问窗口组件所在的窗口";
    QTest::newRow("destroyed") << "destroyed-window"
                               << "指定窗口尚未载入";
  }

  void askingForAControlWhoseWindowIsNotThereIsFatal() {
    QFETCH(QString, scenario);
    QFETCH(QString, message);
    QProcess probe;
    probe.start(QStringLiteral(QUORVELLA_WINDOW_PROBE), {scenario});
    QVERIFY(probe.waitForFinished(20000));
    QCOMPARE(probe.exitCode(), 255);
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("错误信息：") + message), qPrintable(out));
  }
};

int main(int argc, char** argv) {
  quorvella::PrepareProcess();
  // The settings the window keeps go to a folder of the tests' own, empty at the start.
  const quorvella::testing::TempDir configuration;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configuration.path().string()));
  QApplication application(argc, argv);
  quorvella::PrepareApplication(application);
  // Every window the tests build reads its notice from here, and links to this site.
  quorvella::testing::LoopbackServer site([](const std::string& request) {
    using quorvella::testing::HttpReply;
    using quorvella::testing::Reply;
    if (request.rfind("GET /zq/jqq.htm ", 0) == 0) {
      return Reply{HttpReply("200 OK", "Content-Type: text/html\r\n", kPageBox)};
    }
    if (request.rfind("GET /missing/", 0) == 0) {
      return Reply{HttpReply("404 Not Found", "Content-Type: text/html\r\n", "<p>not here</p>")};
    }
    if (request.rfind("GET /broken/", 0) == 0) {
      return Reply{HttpReply("500 Internal Server Error", "", "")};
    }
    if (request.rfind("GET /popups.htm ", 0) == 0) {
      return Reply{HttpReply("200 OK", "Content-Type: text/html\r\n", kPopUpPage)};
    }
    // 开始1欢迎&amp;结束1 in GBK
    return Reply{HttpReply("200 OK", "",
                           "<p>\xbf\xaa\xca\xbc"
                           "1\xbb\xb6\xd3\xad&amp;\xbd\xe1\xca\xf8"
                           "1</p>")};
  });
  qputenv("QUORVELLA_NOTICE_URL", QByteArray::fromStdString(site.Url("/notice.html")));
  qputenv("QUORVELLA_SITE", QByteArray::fromStdString(site.Url("/")));
  // The desktop's opener, as found on the PATH: it notes what it is given, or fails as
  // xdg-open does with no file manager installed.
  const quorvella::testing::TempDir desktop;
  quorvella::testing::WriteFileBytes(
      desktop.path() / "xdg-open",
      "#!/bin/sh\n"
      "if [ -n \"$QUORVELLA_TEST_OPEN_FAILS\" ]; then\n"
      "  for i in $(seq 17); do echo \"xdg-open: no method $i\" >&2; done\n"
      "  exit 3\n"
      "fi\n"
      "printf '%s\\n' \"$1\" >> \"$QUORVELLA_TEST_OPEN_LOG\"\n");
  std::filesystem::permissions(desktop.path() / "xdg-open", std::filesystem::perms::owner_all);
  qputenv("QUORVELLA_TEST_OPEN_LOG",
          QByteArray::fromStdString((desktop.path() / "opened").string()));
  qputenv("PATH", QByteArray::fromStdString(desktop.path().string()) + ":" + qgetenv("PATH"));
  WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
