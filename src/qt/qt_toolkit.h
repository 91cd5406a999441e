/*
 * Declares the Qt side of the program's toolkit services and of its top-level windows. QtToolkit
 * answers the toolkit-independent calls, such as thread checks, message and preview boxes, opening
 * files and settings, with Qt. QtTopWindow holds a window's widget through a guarded pointer, so a
 * widget deleted elsewhere reads as gone rather than dangling.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/loaded_windows.h"
#include "app/toolkit.h"

namespace quorvella {

// The toolkit-free services' toolkit on Qt.
class QtToolkit final : public Toolkit {
 public:
  bool OnMainThread() const override;
  void RunOnMainThread(const std::function<void()>& work) override;
  void ShowFatalBox(const Text& text) override;
  void ReleaseResources() override {}
  void EndSystemServices() override {}
  int32_t InfoBox(const Text& message, int32_t flags, const std::optional<Text>& title) override;
  void ShellOpen(int32_t operation, const Text& target) override;
  void RunAside(const std::function<void()>& work) override;
  PreviewAnswer ShowSplitPreview(const PreviewTable& table) override;
  Text ReadSetting(std::string_view name) override;
  void WriteSetting(std::string_view name, const Text& value) override;
};

// A loaded window's own widget.
class QtTopWindow final : public TopWindow {
 public:
  explicit QtTopWindow(QWidget* widget) : widget_(widget) {}
  bool Exists() const override { return !widget_.isNull(); }
  bool Shown() const override { return widget_ && widget_->isVisible(); }
  // Deleting through the guarded pointer also nulls it, so Exists() turns false afterwards; on a
  // widget already gone this deletes null, which does nothing.
  void Destroy() override { delete widget_.data(); }
  QWidget* widget() const { return widget_; }

 private:
  QPointer<QWidget> widget_;
};

// The widget of a loaded window, or null.
QWidget* WindowWidget(const LoadedWindow* window);

}  // namespace quorvella
