#include "qt/split_preview_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace quorvella {
namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 420;

}  // namespace

bool ShowSplitPreviewDialog(const PreviewTable& table, QWidget* owner) {
  QDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("分割预览"));
  dialog.setWindowTitle(ToQString(PreviewCaption()));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.resize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(ToQString(table.summary), &dialog));

  auto* rows = new QTableWidget(static_cast<int>(table.rows.size()),
                                static_cast<int>(table.columns.size()), &dialog);
  QStringList columns;
  for (const Text& column : table.columns) columns << ToQString(column);
  rows->setHorizontalHeaderLabels(columns);
  rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows->setSelectionBehavior(QAbstractItemView::SelectRows);
  rows->verticalHeader()->setVisible(false);
  rows->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < rows->rowCount(); ++row) {
    const PreviewTable::Row& part = table.rows[static_cast<size_t>(row)];
    const Text* cells[] = {&part.name, &part.size, &part.first_heading, &part.last_heading};
    for (int column = 0; column < rows->columnCount(); ++column) {
      auto* item = new QTableWidgetItem(ToQString(*cells[column]));
      if (column == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      rows->setItem(row, column, item);
    }
  }
  rows->resizeColumnsToContents();
  layout->addWidget(rows);

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  ok->setFocus();
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quorvella
