# SPDX-License-Identifier: GPL-3.0-or-later
"""What the desktop's accessibility interface shows of one running program."""
import pyatspi

from desktop_session import Failure, wait_until

WINDOW_ROLES = ("frame", "dialog", "alert", "window", "file chooser")


def safe(call, default=None):
    try:
        return call()
    except Exception:  # a window closing under our feet answers with a D-Bus error
        return default


def children(node):
    count = safe(lambda: node.childCount, 0) or 0
    for i in range(count):
        child = safe(lambda: node.getChildAtIndex(i))
        if child is not None:
            yield child


def role(node):
    return safe(node.getRoleName, "?")


def name(node):
    return safe(lambda: node.name, "") or ""


def showing(node):
    states = safe(node.getState)
    return bool(states) and states.contains(pyatspi.STATE_SHOWING)


def text_of(node):
    text = safe(node.queryText)
    if text is None:
        return None
    return safe(lambda: text.getText(0, -1))


def caret_of(node):
    return safe(lambda: node.queryText().caretOffset)


class ProgramTree:
    def __init__(self, pid):
        self.pid = pid

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if safe(app.get_process_id) == self.pid:
                return app
        return None

    def windows(self):
        """The program's shown top-level windows, as (role, name, node)."""
        app = self.application()
        if app is None:
            return []
        return [(role(w), name(w), w) for w in children(app)
                if role(w) in WINDOW_ROLES and showing(w)]

    def window(self, window_role, title_part="", timeout=None):
        def probe():
            for r, n, node in self.windows():
                if r == window_role and title_part in n:
                    return node
            return None
        what = "a %s window titled ...%s..." % (window_role, title_part)
        return wait_until(what, probe, **({"timeout": timeout} if timeout else {}))

    def message_box(self, text_part):
        """The shown box (role alert or dialog) whose labels hold text_part."""
        def probe():
            for r, _, node in self.windows():
                if r in ("alert", "dialog") and any(text_part in name(n) or
                                                    text_part in (text_of(n) or "")
                                                    for n in descendants(node)
                                                    if role(n) == "label"):
                    return node
            return None
        return wait_until("a box saying " + text_part, probe)

    def no_window_like(self, window_role, title_part=""):
        wait_until("no %s window titled ...%s... shown" % (window_role, title_part),
                   lambda: not any(r == window_role and title_part in n
                                   for r, n, _ in self.windows()))

    def dump(self):
        app = self.application()
        if app is None:
            return "(the program is not on the accessibility bus)"
        lines = []
        dump_node(app, 0, lines)
        return "\n".join(lines)


def descendants(node, depth=0):
    if depth > 30:
        return
    for child in children(node):
        yield child
        yield from descendants(child, depth + 1)


def find(node, control_role, control_name):
    def probe():
        for n in descendants(node):
            if role(n) == control_role and captioned(name(n), control_name) and showing(n):
                return n
        return None
    return wait_until("a %s named %s" % (control_role, control_name), probe)


def captioned(seen, caption):
    """A caption with or without the mnemonic Qt's translation adds: いいえ(N)."""
    return seen == caption or (seen.startswith(caption + "(") and seen.endswith(")"))


def dump_node(node, depth, lines):
    if depth > 12:
        return
    text = text_of(node)
    shown = "" if showing(node) else " (hidden)"
    line = "  " * depth + "[%s] %r%s" % (role(node), name(node), shown)
    if text:
        line += " text=%r" % text[:120]
    lines.append(line)
    if shown:
        return  # hidden menus would bury what is shown
    for child in children(node):
        dump_node(child, depth + 1, lines)
