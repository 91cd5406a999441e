/*
 * Shows the split preview as a modal dialog built in memory instead of from a resource.
 * ShowSplitPreviewDialog converts the preview table into window text in a Shown record, lays the
 * items out from the bottom up and passes Shown to the dialog procedure as its init parameter. The
 * procedure keeps that pointer in GWLP_USERDATA, feeds the virtual list from it on demand, and on
 * each closing button writes the rule text and chosen encoding back into it before ending the
 * dialog. The caller then turns the end code into a PreviewAnswer.
 */
#include "win32/split_preview_dialog.h"

#include <commctrl.h>

#include <array>
#include <string>
#include <vector>

#include "win32/win32_text.h"

namespace quorvella {
namespace {

// The dialog's items, and its size and theirs in dialog units.
constexpr WORD kSummaryId = 100;
constexpr WORD kListId = 101;
constexpr WORD kNotesId = 102;
constexpr WORD kRuleLabelId = 103;
constexpr WORD kRuleId = 104;
constexpr WORD kPreviewAgainId = 105;
constexpr WORD kEncodingLabelId = 106;
constexpr WORD kEncodingId = 107;
constexpr short kWidth = 320;
constexpr short kHeight = 260;
constexpr short kNotesHeight = 44;
constexpr short kRuleLabelWidth = 72;
constexpr short kEncodingLabelWidth = 36;
constexpr short kEncodingWidth = 84;
constexpr short kEncodingListHeight = 120;  // the box with its list dropped

constexpr short kMargin = 7;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
// The point size written after the caption, which DS_SETFONT makes the dialog manager read.
constexpr WORD kFontPoints = 9;
// Predefined class atoms of the dialog template format, written after 0xFFFF in place of a class
// name.
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kEditClassAtom = 0x0081;
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kComboBoxClass = 0x0085;
// The list's columns, in pixels at 96 dots per inch: name, size, first and last heading. The
// last shown takes what the list has left.
constexpr std::array<int, 4> kColumnWidths = {130, 80, 160, 160};

// A dialog template built in memory: the header, then each item, every item on a DWORD
// boundary.
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, const std::wstring& caption, const std::wstring& font) {
    // DLGTEMPLATE is 18 bytes, exactly nine words; resize zero-fills it, so the extended style,
    // item count and position start at 0.
    words_.resize(sizeof(DLGTEMPLATE) / sizeof(WORD));
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words_.data());
    // DS_SETFONT is always added because the point size and face name are always appended.
    header->style = style | DS_SETFONT;
    header->cx = kWidth;
    header->cy = kHeight;
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    Add(caption);
    words_.push_back(kFontPoints);
    Add(font);
  }

  void AddItem(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
               const wchar_t* window_class, const std::wstring& text) {
    // Each item must start on a DWORD boundary; the vector holds WORDs, so an odd count means one
    // padding word.
    if (words_.size() % 2) words_.push_back(0);
    const size_t at = words_.size();
    // DLGITEMTEMPLATE is 18 bytes too, nine zero-filled words; the pointer below is taken only
    // after the resize, since growing the vector may move its storage.
    words_.resize(at + sizeof(DLGITEMTEMPLATE) / sizeof(WORD));
    auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(words_.data() + at);
    item->style = style | WS_CHILD | WS_VISIBLE;
    item->x = x;
    item->y = y;
    item->cx = cx;
    item->cy = cy;
    item->id = id;
    if (window_class) {
      Add(window_class);
    } else {
      // 0xFFFF tells the dialog manager that a class atom follows instead of a name.
      words_.push_back(0xFFFF);
      words_.push_back(atom);
    }
    Add(text);
    words_.push_back(0);  // no creation data
    // The header is found again because words_ may have moved since the constructor; its cdit must
    // count every item added, as the dialog manager reads that many.
    ++reinterpret_cast<DLGTEMPLATE*>(words_.data())->cdit;
  }

  // Valid only until the next AddItem, which may move the words.
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Add(const std::wstring& text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
  }
  std::vector<WORD> words_;
};

// What the dialog shows, in the window's own text, and the rule box as it was left.
struct Shown {
  std::wstring summary;
  std::vector<std::wstring> columns;
  // Four cells per row, matching the four column widths; the list asks for them by row and column.
  std::vector<std::array<std::wstring, 4>> rows;
  std::wstring notes;  // lines joined by CRLF
  // Whether the heading-rule row is laid out and its box read back on close.
  bool takes_rule = false;
  std::wstring rule;
  std::vector<std::wstring> encodings;
  // Index into encodings; written back from the combo box on each closing button.
  size_t encoding = 0;
};

std::wstring ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // One extra character for the null GetWindowTextW writes; the text is then cut to the count it
  // returns.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetUpList(HWND list, const Shown& shown) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Scaled as the dialog's own units are, with the screen's dots per inch.
  HDC screen = GetDC(list);
  // Widths are given for 96 dots per inch: at 144, the 130-pixel name column becomes MulDiv(130,
  // 144, 96) = 195.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(list, screen);
  for (size_t column = 0; column < shown.columns.size(); ++column) {
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // The second column, the size, is right-aligned.
    header.fmt = column == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    // The column index must stay below four, the number of widths and of cells per row.
    header.cx = MulDiv(kColumnWidths[column], dpi, 96);
    header.pszText = const_cast<wchar_t*>(shown.columns[column].c_str());
    SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
  }
  if (!shown.columns.empty()) {
    // The last column is widened to fill what the list has left, or to its header text if that is
    // wider.
    ListView_SetColumnWidth(list, static_cast<int>(shown.columns.size() - 1),
                            LVSCW_AUTOSIZE_USEHEADER);
  }
  // With LVS_OWNERDATA the list holds only a count; the cell texts come from LVN_GETDISPINFOW in
  // the procedure.
  ListView_SetItemCountEx(list, static_cast<int>(shown.rows.size()), LVSICF_NOINVALIDATEALL);
}

// End codes; 0 from Cancel or the close box, and -1 when the dialog cannot be made, mean neither
// and give a default answer.
constexpr INT_PTR kSplitChosen = 1;
constexpr INT_PTR kAgainChosen = 2;

INT_PTR CALLBACK PreviewProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The Shown record lives on ShowSplitPreviewDialog's stack for the whole modal run, so the
      // pointer outlives the dialog.
      SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
      const Shown& shown = *reinterpret_cast<const Shown*>(lparam);
      SetDlgItemTextW(dialog, kSummaryId, shown.summary.c_str());
      SetUpList(GetDlgItem(dialog, kListId), shown);
      if (!shown.notes.empty()) SetDlgItemTextW(dialog, kNotesId, shown.notes.c_str());
      if (shown.takes_rule) SetDlgItemTextW(dialog, kRuleId, shown.rule.c_str());
      for (const std::wstring& encoding : shown.encodings) {
        SendDlgItemMessageW(dialog, kEncodingId, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(encoding.c_str()));
      }
      // An index past the list leaves nothing selected.
      SendDlgItemMessageW(dialog, kEncodingId, CB_SETCURSEL, shown.encoding, 0);
      // 确定 gets the focus rather than the list, the first item with a tab stop.
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;  // the focus is set
    }
    case WM_NOTIFY: {
      const auto* note = reinterpret_cast<const NMHDR*>(lparam);
      // Only the list's requests for text are answered; every other notification gets the default
      // handling.
      if (note->idFrom != kListId || note->code != LVN_GETDISPINFOW) return FALSE;
      auto* wanted = reinterpret_cast<NMLVDISPINFOW*>(lparam);
      const auto* shown = reinterpret_cast<const Shown*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
      const size_t row = static_cast<size_t>(wanted->item.iItem);
      const size_t column = static_cast<size_t>(wanted->item.iSubItem);
      // Text is copied only when asked for and only for existing cells; lstrcpynW cuts it to the
      // buffer the list gives, null included.
      if ((wanted->item.mask & LVIF_TEXT) && row < shown->rows.size() && column < 4) {
        lstrcpynW(wanted->item.pszText, shown->rows[row][column].c_str(), wanted->item.cchTextMax);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const WORD id = LOWORD(wparam);
      // Other commands, such as edit and combo box notifications, get the default handling.
      if (id != IDOK && id != IDCANCEL && id != kPreviewAgainId) return FALSE;
      auto* shown = reinterpret_cast<Shown*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
      // Read back for every closing button, Cancel included; the caller ignores them when neither
      // choice was made.
      if (shown->takes_rule) shown->rule = ItemText(dialog, kRuleId);
      const LRESULT encoding = SendDlgItemMessageW(dialog, kEncodingId, CB_GETCURSEL, 0, 0);
      // CB_ERR, when nothing is selected, falls back to the first encoding.
      shown->encoding = encoding == CB_ERR ? 0 : static_cast<size_t>(encoding);
      EndDialog(dialog, id == IDOK ? kSplitChosen : id == kPreviewAgainId ? kAgainChosen : 0);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

PreviewAnswer ShowSplitPreviewDialog(const PreviewTable& table, HWND owner) {
  // The list view class must be registered before the template names WC_LISTVIEWW, or the dialog
  // cannot be created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  Shown shown;
  shown.summary = ToWindowText(table.summary);
  for (const Text& column : table.columns) shown.columns.push_back(ToWindowText(column));
  for (const PreviewTable::Row& row : table.rows) {
    shown.rows.push_back({ToWindowText(row.name), ToWindowText(row.size),
                          ToWindowText(row.first_heading), ToWindowText(row.last_heading)});
  }
  for (const Text& note : table.notes) {
    // The multi-line notes box breaks lines at CRLF.
    if (!shown.notes.empty()) shown.notes += L"\r\n";
    shown.notes += ToWindowText(note);
  }
  shown.takes_rule = table.by_chapters;
  // Kept even when the rule row is not shown, so the answer then carries the table's rule
  // unchanged.
  shown.rule = ToWindowText(table.heading_rule);
  for (const Text& encoding : table.encodings) shown.encodings.push_back(ToWindowText(encoding));
  shown.encoding = table.encoding;

  DialogTemplate dialog(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        ToWindowText(PreviewCaption()), L"SimSun");
  const short inner = kWidth - 2 * kMargin;
  const short buttons_top = kHeight - kMargin - kButtonHeight;
  // From the bottom up: the buttons, the rule's row, the notes; the list takes what is left.
  const short rule_top = shown.takes_rule ? buttons_top - 4 - kButtonHeight : buttons_top;
  const short notes_top = shown.notes.empty() ? rule_top : rule_top - 4 - kNotesHeight;
  // With the 320 by 260 dialog and margin 7: buttons_top = 260 - 7 - 14 = 239; with the rule row
  // rule_top = 239 - 4 - 14 = 221; with notes notes_top = 221 - 4 - 44 = 173; the list then runs
  // from 21 and is 173 - 4 - 21 = 148 units high.
  const short list_top = kMargin + 14;
  dialog.AddItem(SS_LEFT | SS_NOPREFIX, kMargin, kMargin, inner, 10, kSummaryId, kStaticClass,
                 nullptr, shown.summary);
  dialog.AddItem(
      WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
      kMargin, list_top, inner, notes_top - 4 - list_top, kListId, 0, WC_LISTVIEWW, L"");
  if (!shown.notes.empty()) {
    dialog.AddItem(WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                       ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                   kMargin, notes_top, inner, kNotesHeight, kNotesId, kEditClassAtom, nullptr, L"");
  }
  if (shown.takes_rule) {
    const short box_left = kMargin + kRuleLabelWidth;
    // The rule box fills the row between its label and this button less a 6-unit gap: again_left =
    // 320 - 7 - 50 = 263, box_left = 79, so the box is 263 - 6 - 79 = 178 units wide.
    const short again_left = kWidth - kMargin - kButtonWidth;
    dialog.AddItem(SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, kMargin, rule_top, kRuleLabelWidth,
                   kButtonHeight, kRuleLabelId, kStaticClass, nullptr,
                   ToWindowText(HeadingRuleLabel()));
    // One unit lower and two shorter than the row, so the box sits inside the button's height.
    dialog.AddItem(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, box_left, rule_top + 1,
                   again_left - 6 - box_left, kButtonHeight - 2, kRuleId, kEditClassAtom, nullptr,
                   L"");
    dialog.AddItem(WS_TABSTOP | BS_PUSHBUTTON, again_left, rule_top, kButtonWidth, kButtonHeight,
                   kPreviewAgainId, kButtonClass, nullptr, ToWindowText(PreviewAgainCaption()));
  }
  // 确定 sits 6 units left of 取消: at 320 - 7 - 100 - 6 = 207, and 取消 at 263.
  dialog.AddItem(WS_TABSTOP | BS_DEFPUSHBUTTON, kWidth - kMargin - 2 * kButtonWidth - 6,
                 buttons_top, kButtonWidth, kButtonHeight, IDOK, kButtonClass, nullptr, L"确定");
  dialog.AddItem(WS_TABSTOP | BS_PUSHBUTTON, kWidth - kMargin - kButtonWidth, buttons_top,
                 kButtonWidth, kButtonHeight, IDCANCEL, kButtonClass, nullptr, L"取消");
  // The encoding the parts are written in, left of the buttons and after them in the tab
  // order, so that Shift+Tab from 确定 goes on to the rule's box.
  dialog.AddItem(SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, kMargin, buttons_top, kEncodingLabelWidth,
                 kButtonHeight, kEncodingLabelId, kStaticClass, nullptr,
                 ToWindowText(OutputEncodingLabel()));
  // For a drop-down list the item height includes the dropped list; the closed box takes its
  // height from the font.
  dialog.AddItem(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kMargin + kEncodingLabelWidth,
                 buttons_top, kEncodingWidth, kEncodingListHeight, kEncodingId, kComboBoxClass,
                 nullptr, L"");
  // Blocks until EndDialog; the procedure reads and writes shown meanwhile.
  const INT_PTR chosen =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner, &PreviewProcedure,
                              reinterpret_cast<LPARAM>(&shown));
  PreviewAnswer answer;
  // Cancel, the close box or a failed dialog: an answer left at its defaults.
  if (chosen != kSplitChosen && chosen != kAgainChosen) return answer;
  answer.choice =
      chosen == kSplitChosen ? PreviewAnswer::Choice::kSplit : PreviewAnswer::Choice::kPreviewAgain;
  answer.heading_rule = FromWindowText(shown.rule);
  answer.encoding = shown.encoding;
  return answer;
}

}  // namespace quorvella
