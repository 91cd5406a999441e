#include "qt/common_dlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <algorithm>

#include "app/file_filter.h"
#include "qt/qt_text.h"
#include "values/code_page.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

constexpr int32_t kMostFileNameBytes = 259;

// Qt lists a filter as "description (patterns)", patterns separated by blanks.
QString QtFilter(const FilterPair& pair) {
  QString patterns = ToQString(pair.pattern);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return ToQString(pair.description) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

}  // namespace

QtCommonDlg::QtCommonDlg(QWidget* owner, const ControlRow&) : owner_(owner) {}

namespace {

// What Qt's own dialog lists of each file, in the window's language rather than the system's:
// sizes and dates as written in Chinese (sizes in KB and MB, as Chinese Windows writes them), and
// folders named so.
class ChineseFileDetails final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    switch (index.column()) {
      case kSizeColumn:
        return files->isDir(source) ? QString()
                                    : chinese.formattedDataSize(files->size(source), 2,
                                                                QLocale::DataSizeTraditionalFormat);
      case kKindColumn:
        return files->isDir(source) ? QStringLiteral("文件夹")
                                    : QIdentityProxyModel::data(index, role);
      case kDateColumn:
        return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }

 private:
  static constexpr int kSizeColumn = 1;
  static constexpr int kKindColumn = 2;
  static constexpr int kDateColumn = 3;
};

// The folder the last dialog of this run was confirmed in.
QString& LastFolder() {
  static QString folder;
  return folder;
}

// Where a dialog given no folder starts: where the last one was confirmed, and at first in the
// user's home, where books are on this system (a program's folder holds none, and root may
// write to /usr/bin).
QString StartingFolder() {
  return LastFolder().isEmpty() ? QDir::homePath() : LastFolder();
}

}  // namespace

bool QtCommonDlg::Show() {
  if (type_ > 1) return false;  // the font and help variants are not part of this system
  QWidget* focused = QApplication::focusWidget();
  QFileDialog dialog(owner_, ToQString(title_));
  // The desktop's own dialog where its platform integration offers one (GTK, or the XDG
  // portal); Qt's own elsewhere.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setProxyModel(new ChineseFileDetails(&dialog));
  dialog.setAcceptMode(type_ == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(type_ == 0 && file_must_exist_ == 1 ? QFileDialog::ExistingFile
                                                         : QFileDialog::AnyFile);
  if (overwrite_prompt_ != 1) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const FilterPair& pair : ParseFilter(filter_)) filters << QtFilter(pair);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters[std::min<qsizetype>(initial_filter_, filters.size() - 1)]);
  }
  dialog.setDirectory(initial_dir_.empty() ? StartingFolder() : ToQString(initial_dir_));
  if (!default_ext_.empty()) dialog.setDefaultSuffix(ToQString(default_ext_));
  if (!file_name_.empty()) dialog.selectFile(ToQString(TextLeft(file_name_, kMostFileNameBytes)));

  const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (focused) focused->setFocus();
  if (!confirmed) return false;
  file_name_ = FromQString(QDir::toNativeSeparators(dialog.selectedFiles().first()));
  LastFolder() = QFileInfo(dialog.selectedFiles().first()).absolutePath();
  return true;
}

}  // namespace quorvella
