// A stand-in for GNOME Shell running Zorvek's extension: the extension's own service code
// (service.js) on the session bus as org.gnome.Shell, over windows made up here instead of the
// shell's. Used as test_toplevels is on a real compositor:
//   gjs standin_shell.js SERVICE_JS [--older] [[--keep] TITLE]...
// Windows are stacked in the order given, the last on top; this process shows them. Prints
// "ready" once on the bus, then "close TITLE" for every close request; a --keep window ignores
// it. --older offers the interface of an older extension, which does not tell the processes.
// Commands on standard input: "open TITLE" and "keep TITLE" put one more window on top, "pid PID
// TITLE" one shown by process PID (the shell knows none when it is 0 or less), "disable" and
// "enable" take the extension's object off the bus and put it back (as the shell does while the
// screen is locked), "quit" ends the program that owns the windows: they all vanish.
imports.gi.versions.Gio = '2.0';
const {Gio, GLib} = imports.gi;

const Meta = {
  WindowType: {NORMAL: 0, DESKTOP: 1, DOCK: 2, DIALOG: 3, MODAL_DIALOG: 4, TOOLBAR: 5, MENU: 6,
    UTILITY: 7, SPLASHSCREEN: 8, DROPDOWN_MENU: 9, POPUP_MENU: 10, TOOLTIP: 11,
    NOTIFICATION: 12, COMBO: 13, DND: 14, OVERRIDE_OTHER: 15},
};

let stacking = [];  // bottom to top
let nextId = 1000;

function say(line) {
  print(line);
}

const ownPid = new Gio.Credentials().get_unix_pid();

function addWindow(title, keep, type = Meta.WindowType.NORMAL, pid = ownPid) {
  const window = {
    id: nextId++,
    get_id() { return this.id; },
    get_pid() { return pid; },
    get_title() { return title === '' ? null : title; },
    get_window_type() { return type; },
    can_close() { return true; },
    delete(_time) {
      say(`close ${title}`);
      if (!keep)
        stacking = stacking.filter(w => w !== this);
    },
  };
  stacking.push(window);
}

const global = {
  get_window_actors: () => stacking.map(w => ({get_meta_window: () => w})),
  display: {
    sort_windows_by_stacking: windows =>
      [...windows].sort((a, b) => stacking.indexOf(a) - stacking.indexOf(b)),
  },
  get_current_time: () => 0,
};

let [servicePath, ...args] = ARGV;
const [, source] = GLib.file_get_contents(servicePath);
let code = new TextDecoder().decode(source);
if (args[0] === '--older') {
  args = args.slice(1);
  const older = code.replace(/ *<method name="ListWithPid">[^]*?<\/method>\n/, '');
  if (older === code)
    throw new Error('no ListWithPid method to take away');
  code = older;
}
// The extension's code sees Gio, Meta and global as it does in the shell.
const Service = eval(`${code}\nZorvekWindowsService`);

// The shell's own windows of other kinds, which are never listed.
addWindow('Top bar menu', false, Meta.WindowType.POPUP_MENU);
addWindow('Desktop', false, Meta.WindowType.DESKTOP);
let keep = false;
for (const arg of args) {
  if (arg === '--keep') {
    keep = true;
    continue;
  }
  addWindow(arg, keep);
  keep = false;
}

const loop = new GLib.MainLoop(null, false);
const service = new Service();
service.start();
Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.gnome.Shell', Gio.BusNameOwnerFlags.NONE,
  () => say('ready'), () => loop.quit());

const input = new Gio.DataInputStream({base_stream: new Gio.UnixInputStream({fd: 0})});
function readCommand() {
  input.read_line_async(GLib.PRIORITY_DEFAULT, null, (stream, result) => {
    const [line] = stream.read_line_finish_utf8(result);
    if (line === null) {
      loop.quit();
      return;
    }
    if (line.startsWith('open ') || line.startsWith('keep ')) {
      addWindow(line.slice(5), line.startsWith('keep '));
      say('ready');
    } else if (line.startsWith('pid ')) {
      const [, pid, title] = line.match(/^pid (-?\d+) (.*)$/);
      addWindow(title, false, Meta.WindowType.NORMAL, Number(pid));
      say('ready');
    } else if (line === 'disable' || line === 'enable') {
      if (line === 'disable')
        service.stop();
      else
        service.start();
      say('ready');
    } else if (line === 'quit') {
      stacking = stacking.filter(w => w.get_window_type() !== Meta.WindowType.NORMAL);
    }
    readCommand();
  });
}
readCommand();
loop.run();
