// A dialog box template built in memory: the dialogs are laid out in dialog units, which follow
// the dialog's font and so the display's scaling, with no resource script.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zorvek {

// The predefined control classes, by their ordinals in a template.
enum class ControlClass : WORD { button = 0x0080, edit = 0x0081, static_text = 0x0082 };

class DialogTemplate {
 public:
  // x, y, width, height in dialog units; the font is the desktop's dialog font at point_size.
  DialogTemplate(const std::wstring& caption, short width, short height, DWORD style,
                 WORD point_size = 9);
  void add(WORD id, ControlClass kind, const std::wstring& text, DWORD style, short x, short y,
           short width, short height);
  const DLGTEMPLATE* get() const;

 private:
  void align();
  void put(const std::wstring& text);

  std::vector<WORD> words_;
};

}  // namespace zorvek
