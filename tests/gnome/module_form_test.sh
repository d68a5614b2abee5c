#!/usr/bin/env bash
# The extension's ES-module form (GNOME 45 and later) loads as a module and exports the extension
# class with enable() and disable(). GNOME Shell's own Extension base class exists only inside the
# shell: a stand-in takes its place. Needs gjs and mutter's Meta typelib (GNOME Shell installed);
# exits with 77 without them.
#   module_form_test.sh EXTENSION_JS
set -euo pipefail
extension=$1
typelib=$(find /usr/lib -name 'Meta-*.typelib' 2>/dev/null | head -1)
command -v gjs >/dev/null && [ -n "$typelib" ] || { echo "needs gjs and GNOME Shell" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|^import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';|class Extension {}|" \
  "$extension" >"$work/extension.js"
grep -q '^class Extension {}' "$work/extension.js"
cat >"$work/main.js" <<'JS'
import ZorvekWindowsExtension from './extension.js';
const extension = new ZorvekWindowsExtension();
if (typeof extension.enable !== 'function' || typeof extension.disable !== 'function')
  throw new Error('no enable() or disable()');
print('loaded');
JS
GI_TYPELIB_PATH=$(dirname "$typelib") gjs -m "$work/main.js" | grep -qx loaded
