// A stand-in for a desktop's tray host on the session bus: the StatusNotifierWatcher that
// swaybar, waybar, Plasma and GNOME's AppIndicator extension provide. Prints "ready" once it owns
// its name, then "registered SERVICE" for each item that registers.
imports.gi.versions.Gio = '2.0';
const {Gio, GLib} = imports.gi;

const xml = `<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
</interface></node>`;

const items = [];
// print() writes each line whole and flushes it, so a reader waiting on the pipe sees it at once.
const print_line = line => print(line);

const watcher = {
    RegisterStatusNotifierItem(service) {
        print_line(`registered ${service}`);
        items.push(service);
    },
    RegisterStatusNotifierHost() {},
    get RegisteredStatusNotifierItems() { return items; },
    get IsStatusNotifierHostRegistered() { return true; },
    get ProtocolVersion() { return 0; },
};
const exported = Gio.DBusExportedObject.wrapJSObject(xml, watcher);
exported.export(Gio.DBus.session, '/StatusNotifierWatcher');
Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.kde.StatusNotifierWatcher',
    Gio.BusNameOwnerFlags.NONE, () => print_line('ready'), () => print_line('lost'));
new GLib.MainLoop(null, false).run();
