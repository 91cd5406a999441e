#include "qt/html_viewer.h"

#include <QDesktopServices>
#include <QFile>
#include <QQuickWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <utility>

#include "app/page_box_policy.h"
#include "app/property_numbers.h"
#include "notice/addresses.h"
#include "qt/qt_text.h"

namespace quorvella {

namespace {

// The page box's rule (see Decide) for `url`.
PageAction ActionFor(const QUrl& url, PageFrame frame, bool user_initiated) {
  return Decide(url.toString(QUrl::FullyEncoded).toStdString(), frame, user_initiated);
}

// The page a new window of the box gets: it loads nothing, hands its first address to the
// desktop when that may leave the box, and goes away.
class LeavingPage final : public QWebEnginePage {
 public:
  explicit LeavingPage(QObject* parent) : QWebEnginePage(parent) {
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (!handed_) {
      handed_ = true;
      // Scripts of the box's page open no window but for a click (see ViewerPage).
      if (ActionFor(url, PageFrame::kNewWindow, true) == PageAction::kToDesktop) {
        QDesktopServices::openUrl(url);
      }
      deleteLater();
    }
    return false;
  }

 private:
  bool handed_ = false;
};

}  // namespace

// The page of the view: quiet when Silent is set. Nothing leaves it for the desktop but what a
// click of the user asks for: a new window, or a mail link, one per click.
class ViewerPage final : public QWebEnginePage {
 public:
  explicit ViewerPage(QObject* parent) : QWebEnginePage(parent) {
    // Scripts open windows only while handling a click (the engine's own pop-up rule), and
    // the engine never hands an address it does not know to the desktop by itself.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  }
  bool silent = false;
  QString status;  // the address of the link under the mouse

 protected:
  QWebEnginePage* createWindow(WebWindowType) override { return new LeavingPage(this); }
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override {
    switch (ActionFor(url, main_frame ? PageFrame::kOwn : PageFrame::kInner,
                      type == NavigationTypeLinkClicked)) {
      case PageAction::kShow:
        return QWebEnginePage::acceptNavigationRequest(url, type, main_frame);
      case PageAction::kToDesktop:
        QDesktopServices::openUrl(url);
        break;
      case PageAction::kRefuse:
        break;
    }
    return false;
  }
  void javaScriptAlert(const QUrl& origin, const QString& message) override {
    if (!silent) QWebEnginePage::javaScriptAlert(origin, message);
  }
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
    return silent ? false : QWebEnginePage::javaScriptConfirm(origin, message);
  }
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& value,
                        QString* result) override {
    return silent ? false : QWebEnginePage::javaScriptPrompt(origin, message, value, result);
  }
};

namespace {

// The box's own window: white until the page draws over it. It says when it is first painted,
// that is, when the window is on the screen.
class PageHost final : public QWidget {
 public:
  PageHost(QWidget* parent, std::function<void()> first_painted)
      : QWidget(parent), first_painted_(std::move(first_painted)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (first_painted_) QTimer::singleShot(0, this, std::exchange(first_painted_, nullptr));
  }

 private:
  std::function<void()> first_painted_;
};

// The text-size steps, smallest to largest; 2 is the page's own size.
constexpr double kZoomSteps[] = {0.7, 0.85, 1.0, 1.15, 1.3};

}  // namespace

QtHtmlViewer::QtHtmlViewer(QWidget* parent, const ControlRow&)
    // The web engine takes a good half second to start: the view is made once the window is
    // on the screen, so that the window never waits for it.
    : host_(new PageHost(parent, [this] { CreateView(); })) {
  host_->setAutoFillBackground(true);
  QPalette white = host_->palette();
  white.setColor(QPalette::Window, Qt::white);
  host_->setPalette(white);
  host_->setFocusPolicy(Qt::StrongFocus);
  address_ = site_page_ = SitePage();
  // The web view draws through a texture, and a top-level window made for plain drawing is
  // destroyed and made anew when such a child first appears in it: the user would see the
  // window vanish and come back. A texture-drawn child present before the window is first
  // shown has it made for both from the start; this one stays hidden.
  (new QQuickWidget(host_))->hide();
}

ViewerPage* QtHtmlViewer::NewPage() const {
  auto* page = new ViewerPage(view_);
  page->silent = silent_ != 0;
  QObject::connect(page, &QWebEnginePage::linkHovered, page,
                   [page](const QString& url) { page->status = url; });
  return page;
}

void QtHtmlViewer::ShowPage(ViewerPage* page) {
  ViewerPage* shown = page_;
  page_ = page;
  view_->setPage(page_);
  QObject::connect(page_, &QWebEnginePage::loadFinished, page_, [this](bool loaded) {
    if (!loaded) ShowSiteCopy();
  });
  ApplyZoom();
  if (shown) shown->deleteLater();
}

void QtHtmlViewer::CreateView() {
  view_ = new QWebEngineView(host_);
  ShowPage(NewPage());
  auto* layout = new QVBoxLayout(host_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  const bool had_focus = host_->hasFocus();
  host_->setFocusProxy(view_);
  if (had_focus) view_->setFocus();
  view_->show();
  Navigate();
}

// The site's page shows from the copy the program carries while the site's own loads, and
// where it could not be loaded (no network, no such name, an HTTP error) instead of the
// engine's error page. Links in it still lead to the site.
bool QtHtmlViewer::ShowSiteCopy() {
  if (showing_copy_ || address_ != site_page_) return showing_copy_;
  QFile copy(QStringLiteral(":/site/zq/jqq.htm"));
  if (!copy.open(QIODevice::ReadOnly)) return false;
  showing_copy_ = true;
  page_->setContent(copy.readAll(), QStringLiteral("text/html"), QUrl(ToQString(address_)));
  return true;
}

void QtHtmlViewer::ApplyZoom() {
  if (view_) view_->setZoomFactor(kZoomSteps[std::clamp(zoom_, 0, 4)]);
}

void QtHtmlViewer::Navigate() {
  if (!view_) return;
  showing_copy_ = false;
  if (loading_) loading_->deleteLater();
  loading_ = nullptr;
  if (!address_.empty() && ShowSiteCopy()) {
    // The site's page shows from the program's copy at once, and the site's own replaces it
    // once it has loaded, out of sight: the box never shows the engine's error page, nor a
    // blank while the site answers.
    loading_ = NewPage();
    QObject::connect(loading_, &QWebEnginePage::loadFinished, loading_,
                     [this, page = loading_.data()](bool loaded) {
                       if (page != loading_) return;
                       loading_ = nullptr;
                       if (loaded) {
                         showing_copy_ = false;
                         ShowPage(page);
                       } else {
                         page->deleteLater();
                       }
                     });
    loading_->load(QUrl(ToQString(address_)));
    return;
  }
  view_->load(address_.empty() ? QUrl(QStringLiteral("about:blank")) : QUrl(ToQString(address_)));
}

PropertyValue QtHtmlViewer::Get(int32_t number) const {
  switch (number) {
    case HtmlViewer::kZoom:
      return zoom_;
    case HtmlViewer::kOffline:
      return offline_ != 0;
    case HtmlViewer::kSilent:
      return silent_ != 0;
    case HtmlViewer::kAddress:
      return view_ ? FromQString(view_->url().toString()) : address_;
    case HtmlViewer::kStatusText:
      return page_ ? FromQString(page_->status) : Text();
    case HtmlViewer::kTitle:
      return view_ ? FromQString(view_->title()) : Text();
    default:
      return {};
  }
}

void QtHtmlViewer::Set(int32_t number, const PropertyValue& value) {
  switch (number) {
    case HtmlViewer::kZoom:
      zoom_ = std::clamp(AsInt(value), 0, 4);
      ApplyZoom();
      break;
    case HtmlViewer::kOffline:
      offline_ = AsInt(value);  // kept; this view has no cache-only mode
      break;
    case HtmlViewer::kSilent:
      silent_ = AsInt(value);
      if (page_) page_->silent = silent_ != 0;
      break;
    case HtmlViewer::kAddress:
      address_ = AsText(value);
      Navigate();
      break;
    default:
      break;
  }
}

}  // namespace quorvella
