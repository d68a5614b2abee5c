// COM's few functions the program uses, from COM's library loaded when first asked for: a tray
// program that may sit idle for days without opening a file would otherwise carry COM's
// libraries (and what they bring in) in its memory from the start.
#pragma once

namespace zorvek::win32 {

// CoInitializeEx on this thread, apartment threaded and without OLE 1 DDE: true when COM may be
// used here (and com_uninitialize is owed).
bool com_initialize();
void com_uninitialize();
// OleInitialize, as the common dialogs want it on their thread: true when OLE may be used here.
bool ole_initialize();
// CoTaskMemFree, for memory the shell hands out; nothing for a null pointer.
void com_free(void* memory);

}  // namespace zorvek::win32
