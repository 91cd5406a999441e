#pragma once

#include <QPointer>
#include <QWidget>

#include "app/control_table.h"
#include "qt/qt_control.h"

class QWebEngineView;

namespace quorvella {

class ViewerPage;

// 超文本浏览框: a live view of a web page. Its properties: 8 Zoom (0 to 4, five text-size
// steps with 2 the normal size), 9 Offline, 10 Silent (the page's own dialogs are not shown),
// 11 Address (navigates when written, also when empty), 12 the status text (the address of the
// link under the mouse) and 13 the page's title, both read-only. Links that open a new window
// go to the desktop's browser. It starts loading its address as soon as the window is shown
// and never waits for the page; the site's page shows from the program's own copy until the
// site has given it, and for good when the site cannot.
class QtHtmlViewer final : public QtControl {
 public:
  QtHtmlViewer(QWidget* parent, const ControlRow& row);
  QWidget* widget() const override { return host_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  void CreateView();
  void ApplyZoom();
  void Navigate();
  // Shows the program's copy of the site's page when the address is that page.
  bool ShowSiteCopy();
  ViewerPage* NewPage() const;
  // Shows `page` in the view, in place of the page shown so far.
  void ShowPage(ViewerPage* page);

  QPointer<QWidget> host_;
  QPointer<QWebEngineView> view_;
  QPointer<ViewerPage> page_;
  QPointer<ViewerPage> loading_;  // the site's page, loading behind the copy
  int32_t zoom_ = 2;
  int32_t offline_ = 0;
  int32_t silent_ = 0;
  Text address_;
  Text site_page_;
  bool showing_copy_ = false;
};

}  // namespace quorvella
