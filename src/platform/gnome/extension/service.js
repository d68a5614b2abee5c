// The desktop's windows for Zorvek, over D-Bus on the shell's own connection (org.gnome.Shell,
// /org/zorvek/Windows): GNOME Shell offers other programs no way to list or close windows.
// Only Zorvek is answered: a caller that owns a bus name under org.zorvek.Zorvek, which a sandboxed
// app cannot take; any other caller gets an error, as GNOME Shell's own window list refuses
// callers it does not know.
// This part is the same in both forms of the extension; they differ only in how they import
// Gio, GLib and Meta and how they export enable() and disable().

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
const ZorvekNamespace = 'org.zorvek.Zorvek';

// A call to the bus daemon, as a promise of its reply's values.
function zorvekBusCall(bus, method, args, type) {
  return new Promise((resolve, reject) => {
    bus.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', method,
      args, new GLib.VariantType(type), Gio.DBusCallFlags.NONE, -1, null, (_bus, result) => {
        try {
          resolve(bus.call_finish(result).deepUnpack());
        } catch (e) {
          reject(e);
        }
      });
  });
}

class ZorvekWindowsService {
  constructor() {
    this._exported = Gio.DBusExportedObject.wrapJSObject(ZorvekWindowsInterface, this);
    // Callers found to be Zorvek. A unique name is never given twice on a bus, so one that owned
    // a Zorvek name was Zorvek for as long as it lives.
    this._zorvek = new Set();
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

  async _fromZorvek(invocation) {
    const sender = invocation.get_sender();
    if (this._zorvek.has(sender))
      return true;
    const bus = invocation.get_connection();
    const [names] = await zorvekBusCall(bus, 'ListNames', null, '(as)');
    for (const name of names.filter(n => n.startsWith(`${ZorvekNamespace}.`))) {
      let owner;
      try {
        [owner] = await zorvekBusCall(bus, 'GetNameOwner', new GLib.Variant('(s)', [name]), '(s)');
      } catch (e) {
        continue;  // released meanwhile
      }
      if (owner === sender) {
        if (this._zorvek.size >= 64)
          this._zorvek.clear();
        this._zorvek.add(sender);
        return true;
      }
    }
    return false;
  }

  // Answers the call with what answer() gives, only once the caller is known to be Zorvek.
  _answer(invocation, type, answer) {
    this._fromZorvek(invocation).then(zorvek => {
      if (!zorvek) {
        invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
          'Only Zorvek may list or close windows through this extension');
        return;
      }
      invocation.return_value(new GLib.Variant(type, [answer()]));
    }).catch(e => {
      invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', String(e));
    });
  }

  ListAsync(_args, invocation) {
    this._answer(invocation, '(a(ts))',
      () => this._windows().map(w => [w.get_id(), w.get_title() ?? '']));
  }

  ListWithPidAsync(_args, invocation) {
    this._answer(invocation, '(a(txs))',
      () => this._windows().map(w => [w.get_id(), Math.max(w.get_pid(), 0), w.get_title() ?? '']));
  }

  CloseAsync([id], invocation) {
    this._answer(invocation, '(b)', () => {
      const window = this._windows().find(w => w.get_id() === id);
      if (!window || !window.can_close())
        return false;
      window.delete(global.get_current_time());
      return true;
    });
  }
}
