// The desktop's windows for Zorvek, over D-Bus on the shell's own connection (org.gnome.Shell,
// /org/zorvek/Windows): GNOME Shell offers other programs no way to list or close windows.
// This part is the same in both forms of the extension; they differ only in how they import
// Gio and Meta and how they export enable() and disable().

const ZorvekWindowsInterface = `
<node>
  <interface name="org.zorvek.Windows">
    <!-- Every window of a program, top of the stacking order first: its id (stable while the
         window lives) and its title. -->
    <method name="List">
      <arg type="a(ts)" direction="out" name="windows"/>
    </method>
    <!-- The same windows with the process that shows each (0 when the shell does not know it),
         by which a program finds its own. Added later than List, which stays for older
         programs. -->
    <method name="ListWithPid">
      <arg type="a(txs)" direction="out" name="windows"/>
    </method>
    <!-- Asks the window to close, as its close button does. False when it is gone or has no
         close button. -->
    <method name="Close">
      <arg type="t" direction="in" name="id"/>
      <arg type="b" direction="out" name="asked"/>
    </method>
  </interface>
</node>`;

const ZorvekWindowsPath = '/org/zorvek/Windows';

class ZorvekWindowsService {
  constructor() {
    this._exported = Gio.DBusExportedObject.wrapJSObject(ZorvekWindowsInterface, this);
  }

  start() {
    this._exported.export(Gio.DBus.session, ZorvekWindowsPath);
  }

  stop() {
    this._exported.unexport();
  }

  // Windows of programs only: not the shell's own surfaces, menus, tooltips or the desktop.
  _windows() {
    const types = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG,
      Meta.WindowType.UTILITY];
    const windows = global.get_window_actors()
      .map(actor => actor.get_meta_window())
      .filter(w => w && types.includes(w.get_window_type()));
    return global.display.sort_windows_by_stacking(windows).reverse();
  }

  List() {
    return this._windows().map(w => [w.get_id(), w.get_title() ?? '']);
  }

  ListWithPid() {
    return this._windows().map(w => [w.get_id(), Math.max(w.get_pid(), 0), w.get_title() ?? '']);
  }

  Close(id) {
    const window = this._windows().find(w => w.get_id() === id);
    if (!window || !window.can_close())
      return false;
    window.delete(global.get_current_time());
    return true;
  }
}
