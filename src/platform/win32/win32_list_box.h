// ListBox over a Win32 list box (LBS_EXTENDEDSEL, owner-drawn, with strings). Each line keeps its
// own CP932 bytes beside the shown text, so that a line comes back exactly as it went in, and may
// carry a mark drawn in front of it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/list_box.h"

namespace zorvek {

class Win32ListBox : public ListBox {
 public:
  explicit Win32ListBox(HWND list) : list_(list) {}
  ~Win32ListBox() override;
  Win32ListBox(const Win32ListBox&) = delete;
  Win32ListBox& operator=(const Win32ListBox&) = delete;

  HWND hwnd() const { return list_; }
  // Runs after every change to the lines.
  void on_change(std::function<void()> changed) { changed_ = std::move(changed); }

  int count() const override;
  std::string line(int i) const override;
  void insert(int i, const std::string& text) override;
  void remove(int i) override;
  void replace(int i, const std::string& text) override;
  void clear() override;
  bool selected(int i) const override;
  void set_selected(int i, bool on) override;
  int current() const override;
  void set_current(int i) override;
  bool sorted() const override { return false; }

  // The user moved the caret (a click or a key): the list has a current line from now on.
  void caret_moved() { has_current_ = true; }
  void set_marked(int i, bool on);
  bool marked(int i) const;
  // Draws line i for WM_DRAWITEM: a mark box of the line's height in front when marks is set.
  void draw(const DRAWITEMSTRUCT& item, bool marks) const;
  // Lets the list scroll sideways to show its widest line whole: measured again from all lines, or
  // widened for line only.
  void update_extent(int only = -1);

 private:
  struct Entry {
    std::string bytes;
    bool marked = false;
  };
  Entry* entry(int i) const;
  int text_width(HDC dc, int i) const;
  void changed() const {
    if (changed_) changed_();
  }
  void free_entries();

  HWND list_;
  // A Win32 list box always has a caret line; until the user or the program moves it, the
  // list has none, as a fresh list has none elsewhere.
  bool has_current_ = false;
  std::function<void()> changed_;
};

}  // namespace zorvek
