# SPDX-License-Identifier: GPL-3.0-or-later
"""A person at the private desktop: looks through the accessibility tree, types and clicks."""
import pyatspi

import accessible_tree as at
from desktop_session import Failure, wait_until


class Person:
    def __init__(self, desktop, tree):
        self.desktop = desktop
        self.tree = tree

    def x_window(self, window):
        """The X window that shows an accessible window: same title, same place on screen."""
        extents = at.safe(lambda: window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        if extents is None:
            raise Failure("no place on screen for window %r" % at.name(window))
        found = self.desktop.xdotool("search", "--onlyvisible", "--pid", str(self.tree.pid),
                                     "--name", ".").split()
        best, distance = None, None
        for candidate in found:
            shell = dict(line.split("=", 1) for line in self.desktop.xdotool(
                "getwindowgeometry", "--shell", candidate).split())
            d = (abs(int(shell["X"]) - extents.x) + abs(int(shell["Y"]) - extents.y) +
                 abs(int(shell["WIDTH"]) - extents.width) +
                 abs(int(shell["HEIGHT"]) - extents.height))
            if distance is None or d < distance:
                best, distance = candidate, d
        if best is None:
            raise Failure("no X window for %r" % at.name(window))
        return best

    def focus(self, window):
        guarded = at.role(window) != "alert"

        def active():
            if guarded:
                self.refuse_stray_box()
            states = at.safe(window.getState)
            return states is not None and states.contains(pyatspi.STATE_ACTIVE)
        if guarded:
            self.refuse_stray_box()
        # With no window manager nobody gives the focus back when a box closes.
        self.desktop.xdotool("windowfocus", "--sync", self.x_window(window))
        wait_until("window %r active" % at.name(window), active)

    def refuse_stray_box(self):
        """Failure when the program shows a box nobody asked for, saying what it says."""
        for role, _, node in self.tree.windows():
            if role == "alert":
                said = [at.name(n) for n in at.descendants(node) if at.role(n) == "label"]
                raise Failure("a box nobody asked for is shown: %s" % " / ".join(said))
        return None

    def keys(self, window, *keys):
        self.focus(window)
        self.desktop.xdotool("key", "--clearmodifiers", "--delay", "30", *keys)

    def type(self, window, text):
        self.desktop.bind_characters(text)
        self.focus(window)
        self.desktop.xdotool("type", "--clearmodifiers", "--delay", "20", text)

    def click(self, node):
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # No --sync: it waits for a move that never comes when the pointer is already there.
        self.desktop.xdotool("mousemove", str(extents.x + extents.width // 2),
                             str(extents.y + extents.height // 2), "click", "1")

    def click_button(self, window, caption):
        self.click(at.find(window, "push button", caption))
