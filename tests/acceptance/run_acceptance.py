# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program from outside, on a private desktop, through its accessibility tree.

Usage: run_acceptance.py PROGRAM [SCENARIO...]
Each scenario starts the program on a fresh project, acts as a person would and ends with the
program's exit status and the files on disk. On failure it prints what the tree showed.
"""
import os
import shutil
import signal
import sqlite3
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_session  # noqa: E402
from desktop_session import Desktop, Failure, Program, wait_until  # noqa: E402

NEW_PAGE = "＜新規＞"
TITLE_BOX = "タイトル"
TEXT_BOX = "内容"


class Run:
    """One scenario's program, its project and the person using it."""

    def __init__(self, desktop, executable):
        # pyatspi joins the session bus on import, so only once the private one is running.
        import accessible_tree
        from person import Person
        self.at = accessible_tree
        self.site = tempfile.TemporaryDirectory(prefix="pkp-accept-site-")
        self.project = os.path.join(self.site.name, "site.qph")
        make_project(os.path.join(os.path.dirname(executable), "q_pkphtm.qpa"), self.project)
        self.program = Program(desktop, executable, [self.project])
        self.tree = accessible_tree.ProgramTree(self.program.process.pid)
        self.person = Person(desktop, self.tree)
        desktop_session.watch = self.still_running

    def still_running(self, what):
        status = self.program.process.poll()
        if status is not None:
            raise Failure("the program ended (status %s) while waiting for %s" % (status, what))

    def file(self, name):
        path = os.path.join(self.site.name, name)
        return open(path, "rb").read() if os.path.exists(path) else None

    def main_window(self):
        """The main window, once the notices a first start shows are answered."""
        def probe():
            for role, _, node in self.tree.windows():
                if role == "frame":
                    return node
                if role == "alert":
                    self.person.click_button(node, "OK")
                    wait_until("the notice to close", lambda: not self.at.showing(node))
            return None
        return wait_until("the main window", probe)

    def open_new_page(self):
        main = self.main_window()
        self.person.keys(main, "alt+e", "a")
        editor = self.tree.window("dialog", " / " + NEW_PAGE)
        self.tree.no_window_like("frame")
        return editor

    def box_text(self, window, box_name):
        return self.at.text_of(self.at.find(window, "text", box_name))

    def type_into(self, window, box_name, text):
        self.person.click(self.at.find(window, "text", box_name))
        self.person.type(window, text)
        wait_until("%s to read %r" % (box_name, text),
                   lambda: text in (self.box_text(window, box_name) or ""))

    def answer(self, text_part, button=None, key=None):
        """Answers the box saying text_part by its button or a key, and waits for it to go."""
        box = self.tree.message_box(text_part)
        if button:
            self.person.click_button(box, button)
        else:
            self.person.keys(box, key)
        wait_until("the box saying %s to close" % text_part,
                   lambda: not self.at.showing(box))

    def still_editing(self, editor, title, text):
        """The editor shown with its text kept and the main window still hidden."""
        wait_until("the editor shown", lambda: self.at.showing(editor))
        if any(role == "frame" for role, _, _ in self.tree.windows()):
            raise Failure("the main window is shown while the editor is open")
        assert_equal(self.box_text(editor, TITLE_BOX), title, "title kept")
        assert_equal(self.box_text(editor, TEXT_BOX), text, "text kept")

    def close_program(self, main):
        self.person.keys(main, "alt+f", "x")
        status = self.program.exit_status()
        if status is None:
            raise Failure("the program did not end after its main window closed")
        return status

    def stop(self):
        desktop_session.watch = None
        self.program.stop()
        self.site.cleanup()


def make_project(template, path):
    shutil.copyfile(template, path)
    os.chmod(path, 0o644)
    folder = os.path.dirname(path) + "/"
    with sqlite3.connect(path) as db:
        db.execute("INSERT INTO t_Main (FileName, FilePath, HtmlCounter) VALUES (?, ?, 0)",
                   (path, folder))
    db.close()


def assert_equal(seen, expected, what):
    if seen != expected:
        raise Failure("%s: expected %r, seen %r" % (what, expected, seen))


def assert_in(part, whole, what):
    if whole is None or part not in whole:
        raise Failure("%s: %r not in %r" % (what, part, whole))


# --- scenarios ------------------------------------------------------------------------------

def first_page_of_new_project(run):
    editor = run.open_new_page()
    run.type_into(editor, TITLE_BOX, "はじめてのページ")
    run.type_into(editor, TEXT_BOX, "こんにちは")
    run.person.keys(editor, "alt+f", "s")
    wait_until("the page file", lambda: run.file("qph00000.htm"))
    run.person.keys(editor, "alt+f", "x")
    main = run.tree.window("frame")
    run.at.find(main, "list item", "はじめてのページ")
    assert_equal(run.close_program(main), 0, "exit status")
    index = run.file("index.htm")
    assert_in(b'href="qph00000.htm"', index, "index.htm links the page")
    assert_in("はじめてのページ".encode("cp932"), index, "index.htm names the page in Shift_JIS")
    page = run.file("qph00000.htm")
    assert_in("こんにちは".encode("cp932"), page, "the page's text in Shift_JIS")
    assert_in("はじめてのページ".encode("cp932"), page, "the page's title in Shift_JIS")
    assert_equal(sorted(os.listdir(run.site.name)), ["index.htm", "qph00000.htm", "site.qph"],
                 "files left in the site folder")


def boxes_leave_editor_open(run):
    editor = run.open_new_page()
    # Empty title, answered with Return.
    run.type_into(editor, TEXT_BOX, "本文")
    run.person.keys(editor, "alt+f", "s")
    run.answer("タイトルが入力されていません", key="Return")
    run.still_editing(editor, "", "本文")
    # Empty text, answered with Esc.
    run.type_into(editor, TITLE_BOX, "題")
    run.person.click(run.at.find(editor, "text", TEXT_BOX))
    run.person.keys(editor, "ctrl+a", "BackSpace")
    wait_until("the text emptied", lambda: run.box_text(editor, TEXT_BOX) == "")
    run.person.keys(editor, "alt+f", "s")
    run.answer("内容が入力されていません", key="Escape")
    run.still_editing(editor, "題", "")
    # A character no title may hold.
    run.type_into(editor, TEXT_BOX, "本文")
    run.type_into(editor, TITLE_BOX, "<")
    run.person.keys(editor, "alt+f", "s")
    run.answer("タイトルに無効な文字列", button="OK")
    run.still_editing(editor, "題<", "本文")
    # The closing question kept open, by its button and by Esc.
    run.person.keys(editor, "alt+f", "x")
    run.answer("編集結果を保存しますか", button="キャンセル")
    run.still_editing(editor, "題<", "本文")
    run.person.keys(editor, "alt+f", "x")
    run.answer("編集結果を保存しますか", key="Escape")
    run.still_editing(editor, "題<", "本文")
    # The preview asks to save first; declining keeps the page as it is.
    run.person.keys(editor, "alt+v", "b")
    run.answer("ブラウザでの確認前に保存する必要があります", button="OK")
    run.answer("上書き保存しますか", button="いいえ")
    run.still_editing(editor, "題<", "本文")
    assert_equal(run.file("qph00000.htm"), None, "no page written")
    # Leaving without saving brings the main window back.
    run.person.keys(editor, "alt+f", "x")
    run.answer("編集結果を保存しますか", button="いいえ")
    main = run.tree.window("frame")
    assert_equal(run.close_program(main), 0, "exit status")
    assert_equal(run.file("qph00000.htm"), None, "no page written")


def link_inserted_at_caret(run):
    editor = run.open_new_page()
    run.type_into(editor, TITLE_BOX, "リンク")
    run.type_into(editor, TEXT_BOX, "前後")
    run.person.keys(editor, "Left")
    wait_until("the caret between the two characters",
               lambda: run.at.caret_of(run.at.find(editor, "text", TEXT_BOX)) == 1)
    run.person.keys(editor, "alt+h", "l")
    dialog = wait_until("the link dialog", lambda: next(
        (node for role, _, node in run.tree.windows()
         if role == "dialog" and node != editor and
         any(run.at.name(n) == "リンク先URL" for n in run.at.descendants(node))), None))
    run.type_into(dialog, "リンク先名称", "例")
    run.type_into(dialog, "リンク先URL", "http://example.com/")
    run.person.click_button(dialog, "O K")
    # The fragment goes in with a line break after it.
    fragment = '<a href="http://example.com/">例</a>'
    wait_until("the link in the text",
               lambda: run.box_text(editor, TEXT_BOX) == "前" + fragment + "\n後")
    run.person.keys(editor, "alt+f", "s")
    wait_until("the page file", lambda: run.file("qph00000.htm"))
    run.person.keys(editor, "alt+f", "x")
    main = run.tree.window("frame")
    assert_equal(run.close_program(main), 0, "exit status")
    assert_in(("前" + fragment).encode("cp932"), run.file("qph00000.htm"),
              "the link written into the page")


def closing_main_window_ends_program(run):
    main = run.main_window()
    run.type_into(main, "メインタイトル", "わたしのサイト")
    assert_equal(run.close_program(main), 0, "exit status")
    assert_in("わたしのサイト".encode("cp932"), run.file("index.htm"),
              "index.htm carries the main title typed last")
    with sqlite3.connect(run.project) as db:
        stored = db.execute("SELECT MainTitle FROM t_Main").fetchall()
    db.close()
    assert_equal(stored, [("わたしのサイト",)], "the main title in the project")
    assert_equal(sorted(os.listdir(run.site.name)), ["index.htm", "site.qph"],
                 "files left in the site folder")


SCENARIOS = [
    ("first_page_of_new_project", first_page_of_new_project),
    ("boxes_leave_editor_open", boxes_leave_editor_open),
    ("link_inserted_at_caret", link_inserted_at_caret),
    ("closing_main_window_ends_program", closing_main_window_ends_program),
]


def run_scenario(desktop, executable, name, scenario):
    started = time.monotonic()
    run = Run(desktop, executable)
    try:
        scenario(run)
        print("PASS %s (%.1f s)" % (name, time.monotonic() - started))
        return True
    except Exception:
        print("FAIL", name)
        traceback.print_exc(file=sys.stdout)
        print("--- accessibility tree ---")
        print(run.tree.dump())
        print("--- program output ---")
        print(run.program.output())
        return False
    finally:
        run.stop()


def main(argv):
    # A test run stopped from outside still stops what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable = os.path.abspath(argv[1])
    wanted = set(argv[2:])
    desktop = Desktop()
    try:
        desktop.start()
        results = [run_scenario(desktop, executable, name, scenario)
                   for name, scenario in SCENARIOS if not wanted or name in wanted]
    finally:
        desktop.stop()
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
