"""sway's view of the desktop, for the tests on scripts/sway-testbed."""
import json
import subprocess


def sway(command):
    """Runs a sway command; raises when sway refuses it."""
    done = subprocess.run(["swaymsg", command], capture_output=True, text=True, timeout=10)
    if done.returncode != 0:
        raise RuntimeError(done.stdout + done.stderr)


def sway_windows():
    """Every window sway shows, as its tree describes it (name, app_id, pid, rect...)."""
    tree = json.loads(subprocess.run(["swaymsg", "-r", "-t", "get_tree"], capture_output=True,
                                     check=True, timeout=10).stdout)
    out = []

    def walk(node):
        if node.get("app_id") is not None:
            out.append(node)
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)
    walk(tree)
    return out
