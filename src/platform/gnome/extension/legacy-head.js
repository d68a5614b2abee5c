// Zorvek's window list for GNOME Shell 43 and 44, which load extensions as scripts.
const {Gio, GLib, Meta} = imports.gi;
