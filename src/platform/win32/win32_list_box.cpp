/*
 * Maps the ListBox interface onto Win32 list box messages. The control holds each line's shown
 * text, and the line's item data points to a heap Entry with the CP932 bytes and the mark. insert
 * allocates the Entry, remove deletes it, replace moves it to the new line, and free_entries
 * deletes every Entry before clear or the destructor. draw paints a line from the control's text
 * and its Entry's mark. update_extent keeps the horizontal scroll width fitted to the texts, and
 * each change to the lines ends by running the on_change callback.
 */
#include "platform/win32/win32_list_box.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/win32/gui_text.h"

namespace zorvek {

Win32ListBox::~Win32ListBox() {
  free_entries();
}

// Reads the item data back as the Entry pointer; a line whose data was zeroed gives nullptr, which
// line() and marked() read as empty and unmarked.
Win32ListBox::Entry* Win32ListBox::entry(int i) const {
  return reinterpret_cast<Entry*>(SendMessageW(list_, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

void Win32ListBox::free_entries() {
  for (int i = 0, n = count(); i < n; ++i) {
    delete entry(i);
    // Zeroed after the delete, so a read of this line before the control drops it gets nullptr,
    // not the freed pointer.
    SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  }
}

int Win32ListBox::count() const {
  return static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
}

std::string Win32ListBox::line(int i) const {
  const Entry* e = entry(i);
  return e != nullptr ? e->bytes : std::string();
}

void Win32ListBox::insert(int i, const std::string& text) {
  const std::wstring shown = win32::cp932_to_wide(text);
  const auto at = static_cast<int>(SendMessageW(list_, LB_INSERTSTRING, static_cast<WPARAM>(i),
                                                reinterpret_cast<LPARAM>(shown.c_str())));
  // A negative index means the control added no line, so no Entry is allocated and nothing else
  // changes.
  if (at < 0) return;
  SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(at),
               reinterpret_cast<LPARAM>(new Entry{text}));
  update_extent(at);
  changed();
}

void Win32ListBox::remove(int i) {
  delete entry(i);
  SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  // With no lines left the list has no current line again, as a fresh list.
  if (count() == 0) has_current_ = false;
  changed();
}

void Win32ListBox::replace(int i, const std::string& text) {
  // A list box cannot change a line's text in place: the line is put in again where it was, with
  // its selection, caret and mark.
  const bool was_selected = selected(i);
  const int caret = static_cast<int>(SendMessageW(list_, LB_GETCARETINDEX, 0, 0));
  const int top = static_cast<int>(SendMessageW(list_, LB_GETTOPINDEX, 0, 0));
  Entry* e = entry(i);
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  // The Entry is held in e and taken off the line before the delete; it is put back on the new
  // line below, so the mark survives.
  SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  const std::wstring shown = win32::cp932_to_wide(text);
  SendMessageW(list_, LB_INSERTSTRING, static_cast<WPARAM>(i),
               reinterpret_cast<LPARAM>(shown.c_str()));
  if (e != nullptr) e->bytes = text;
  SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(i),
               reinterpret_cast<LPARAM>(e != nullptr ? e : new Entry{text}));
  if (was_selected) SendMessageW(list_, LB_SETSEL, TRUE, i);
  SendMessageW(list_, LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
  SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
  update_extent(i);
  changed();
}

void Win32ListBox::clear() {
  free_entries();
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  has_current_ = false;
  update_extent();
  changed();
}

bool Win32ListBox::selected(int i) const {
  return SendMessageW(list_, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
}

void Win32ListBox::set_selected(int i, bool on) {
  SendMessageW(list_, LB_SETSEL, on ? TRUE : FALSE, i);
  if (on) set_current(i);
}

int Win32ListBox::current() const {
  // Returns -1 until the user or set_current has moved the caret, or when the list is empty, even
  // though the control always reports a caret index.
  if (!has_current_ || count() == 0) return -1;
  return static_cast<int>(SendMessageW(list_, LB_GETCARETINDEX, 0, 0));
}

void Win32ListBox::set_current(int i) {
  // Scrolls the line fully into view.
  SendMessageW(list_, LB_SETCARETINDEX, static_cast<WPARAM>(i), FALSE);
  has_current_ = true;
}

void Win32ListBox::set_marked(int i, bool on) {
  Entry* e = entry(i);
  // Nothing to repaint when the line has no Entry or its mark is already as asked.
  if (e == nullptr || e->marked == on) return;
  e->marked = on;
  RECT line{};
  if (SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&line)) != LB_ERR) {
    InvalidateRect(list_, &line, FALSE);
  }
}

bool Win32ListBox::marked(int i) const {
  const Entry* e = entry(i);
  return e != nullptr && e->marked;
}

void Win32ListBox::draw(const DRAWITEMSTRUCT& item, bool marks) const {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  const bool chosen = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = !IsWindowEnabled(list_);
  FillRect(dc, &area, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An itemID of -1 comes for an empty list: only the background and the focus rectangle are
  // drawn.
  if (item.itemID != static_cast<UINT>(-1)) {
    const int i = static_cast<int>(item.itemID);
    const int height = area.bottom - area.top;
    // For a 24-pixel line, pad is 4, the check mark is 24 - 2 * 4 = 16 pixels square, and the pen
    // is 24 / 8 = 3 pixels wide.
    const int pad = std::max(2, height / 6);
    RECT text = area;
    text.left += pad;
    if (marks) {
      if (marked(i)) {
        // A check mark of the line's height, drawn in lines so that it scales with the font.
        const COLORREF colour = GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        HPEN pen = CreatePen(PS_SOLID, std::max(1, height / 8), colour);
        HGDIOBJ old = SelectObject(dc, pen);
        const int left = text.left;
        const int top = area.top + pad;
        const int size = height - 2 * pad;
        MoveToEx(dc, left, top + size / 2, nullptr);
        LineTo(dc, left + size / 3, top + size);
        LineTo(dc, left + size, top);
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      // The text moves right by one line height whenever marks are drawn, marked or not, so texts
      // stay aligned.
      text.left += height;
    }
    const auto length = SendMessageW(list_, LB_GETTEXTLEN, item.itemID, 0);
    // One extra unit for the terminator; the buffer is then cut to the length LB_GETTEXT returns,
    // or to empty on an error.
    std::wstring shown(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(std::max<LRESULT>(
        SendMessageW(list_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(shown.data())), 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT
                                 : chosen ? COLOR_HIGHLIGHTTEXT
                                          : COLOR_WINDOWTEXT));
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &area);
}

int Win32ListBox::text_width(HDC dc, int i) const {
  const auto length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  std::wstring shown(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  shown.resize(static_cast<std::size_t>(
      std::max<LRESULT>(SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(i),
                                     reinterpret_cast<LPARAM>(shown.data())),
                        0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  return static_cast<int>(size.cx);
}

void Win32ListBox::update_extent(int only) {
  HDC dc = GetDC(list_);
  // The control's font goes into the DC, so widths are measured as the lines are drawn; the old
  // object is put back before release.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0)));
  // Room for the mark and the padding in front of the text.
  const int line = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
  int widest = 0;
  if (only >= 0) {
    // For one line the extent only grows. An extent of 300 and a 200-pixel text in 16-pixel lines
    // give max(300, 200 + 32) = 300.
    widest = std::max(static_cast<int>(SendMessageW(list_, LB_GETHORIZONTALEXTENT, 0, 0)),
                      text_width(dc, only) + 2 * line);
  } else {
    for (int i = 0, n = count(); i < n; ++i) widest = std::max(widest, text_width(dc, i));
    widest += 2 * line;
  }
  SelectObject(dc, old);
  ReleaseDC(list_, dc);
  SendMessageW(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

}  // namespace zorvek
