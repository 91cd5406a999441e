/*
 * Builds and runs the split-preview dialog from a PreviewTable and turns the user's choice into a
 * PreviewAnswer. Widgets go top to bottom: the summary label, the parts table, the notes box when
 * there are notes, the heading-rule row when splitting by chapters, then the encoding choice and
 * the buttons. Button handlers write their choice into a local answer captured by reference and
 * end the modal loop. The rule text and the encoding index are read back only after exec returns,
 * and a rejected dialog yields a default answer.
 */
#include "qt/split_preview_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace quorvella {
namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 420;
// The notes' box shows this many lines at most (it scrolls for more), with its frame.
constexpr int kMostNoteLinesShown = 6;
constexpr int kNotesFrame = 12;

}  // namespace

PreviewAnswer ShowSplitPreviewDialog(const PreviewTable& table, QWidget* owner) {
  // Lives on the stack with every widget below parented to it, so all of them are destroyed when
  // the function returns, after their values have been read.
  QDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("分割预览"));
  dialog.setWindowTitle(ToQString(PreviewCaption()));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.resize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(ToQString(table.summary), &dialog));

  // One table row per part, one column per entry of table.columns; each row's cells are taken in
  // column order from the part's name, size, first heading and last heading.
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
      // Column 1 holds the size, so it is right aligned like a number.
      if (column == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      rows->setItem(row, column, item);
    }
  }
  rows->resizeColumnsToContents();
  layout->addWidget(rows, 1);

  if (!table.notes.empty()) {
    QStringList lines;
    for (const Text& note : table.notes) lines << ToQString(note);
    auto* notes = new QPlainTextEdit(lines.join(QLatin1Char('\n')), &dialog);
    notes->setObjectName(QStringLiteral("说明"));
    notes->setReadOnly(true);
    notes->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Fits the box to the notes up to six lines: with 16-pixel line spacing, 2 notes give 16*2+12
    // = 44 pixels, and 10 notes give 16*6+12 = 108, with the rest scrolling.
    notes->setMaximumHeight(notes->fontMetrics().lineSpacing() *
                                std::min<int>(kMostNoteLinesShown, lines.size()) +
                            kNotesFrame);
    layout->addWidget(notes);
  }

  PreviewAnswer answer;
  // Stays null unless splitting by chapters; it is tested after exec so that a heading rule is
  // returned only when its box existed.
  QLineEdit* rule = nullptr;
  if (table.by_chapters) {
    auto* rule_row = new QHBoxLayout;
    auto* label = new QLabel(ToQString(HeadingRuleLabel()), &dialog);
    rule = new QLineEdit(ToQString(table.heading_rule), &dialog);
    rule->setObjectName(QStringLiteral("标题规则"));
    label->setBuddy(rule);
    auto* again = new QPushButton(ToQString(PreviewAgainCaption()), &dialog);
    again->setObjectName(QStringLiteral("重新预览"));
    // Not auto-default, so it never takes Enter over from 确定, the default button.
    again->setAutoDefault(false);
    // Both 重新预览 and 确定 end the dialog as Accepted; only answer.choice tells them apart.
    QObject::connect(again, &QPushButton::clicked, &dialog, [&] {
      answer.choice = PreviewAnswer::Choice::kPreviewAgain;
      dialog.done(QDialog::Accepted);
    });
    rule_row->addWidget(label);
    rule_row->addWidget(rule, 1);
    rule_row->addWidget(again);
    layout->addLayout(rule_row);
  }

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    answer.choice = PreviewAnswer::Choice::kSplit;
    dialog.accept();
  });
  // 取消 goes straight to reject and leaves answer untouched; exec's result then makes the function
  // return an empty answer.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The encoding the parts are written in, left of the buttons; made after them, so that
  // Shift+Tab from 确定 goes on to the rule's box.
  auto* bottom = new QHBoxLayout;
  auto* encoding_label = new QLabel(ToQString(OutputEncodingLabel()), &dialog);
  auto* encodings = new QComboBox(&dialog);
  encodings->setObjectName(QStringLiteral("输出编码"));
  for (const Text& encoding : table.encodings) encodings->addItem(ToQString(encoding));
  // table.encoding is an index into table.encodings, the list just added.
  encodings->setCurrentIndex(static_cast<int>(table.encoding));
  encoding_label->setBuddy(encodings);
  bottom->addWidget(encoding_label);
  bottom->addWidget(encodings);
  bottom->addWidget(buttons, 1);
  layout->addLayout(bottom);
  ok->setFocus();
  if (dialog.exec() != QDialog::Accepted) return {};
  if (rule) answer.heading_rule = FromQString(rule->text());
  // currentIndex is -1 when the box holds no entries; taking the max with 0 keeps the size_t
  // conversion from wrapping.
  answer.encoding = static_cast<size_t>(std::max(encodings->currentIndex(), 0));
  return answer;
}

}  // namespace quorvella
