# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop (X server, session bus, accessibility bus) and the program run on it.

Everything started here is started in its own process group and stopped by that group's id,
so a failing scenario never leaves a server behind for the next test of the suite.
"""
import ctypes
import os
import random
import signal
import subprocess
import tempfile
import time

POLL = 0.02
PR_SET_PDEATHSIG = 1
TIMEOUT = 10.0


class Failure(Exception):
    pass


# Called on every poll; raises Failure when waiting on makes no sense (the program has ended).
watch = None


def wait_until(what, probe, timeout=TIMEOUT):
    """Polls probe until it returns something true; its last value, or Failure naming what."""
    deadline = time.monotonic() + timeout
    while True:
        if watch:
            watch(what)
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(POLL)


class Desktop:
    """Xvfb on a display it picks itself, a session bus of its own and the accessibility bus."""

    def __init__(self):
        self.children = []
        self.env = {}
        self.bound = {}
        self.spare_keys = None
        self.home = None

    def start(self):
        # The buses keep their sockets under these; none of it goes into the user's own home.
        self.home = tempfile.TemporaryDirectory(prefix="pkp-accept-desktop-")
        runtime = os.path.join(self.home.name, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update({"HOME": self.home.name, "XDG_RUNTIME_DIR": runtime,
                         "XDG_CACHE_HOME": os.path.join(self.home.name, "cache")})
        self.env["DISPLAY"] = self._start_x_server()
        wait_until("the X server to answer", lambda: subprocess.run(
            ["xdotool", "getdisplaygeometry"], env=self.merged_env(),
            capture_output=True).returncode == 0)
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, env=self.merged_env())
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        if not self.env["DBUS_SESSION_BUS_ADDRESS"]:
            raise Failure("the session bus did not start")
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                    env=self.merged_env())
        os.environ.update(self.env)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        wait_until("the accessibility bus", self._a11y_bus_ready)
        return self

    def _start_x_server(self):
        # A number away from the low ones that hand-started servers and other suites take.
        for number in random.sample(range(200, 900), 20):
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            read_end, write_end = os.pipe()
            # -noreset: a server that resets when its last client leaves refuses the next one
            # for a moment, and each scenario's program is a new client.
            xvfb = self._spawn(["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen",
                                "0", "1600x900x24", "-nolisten", "tcp", "-noreset"],
                               pass_fds=(write_end,))
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                ready = pipe.readline().strip()
            if ready == str(number):
                return ":" + ready
            stop_group(xvfb)
            self.children.remove(xvfb)
        raise Failure("no X server could start")

    def merged_env(self, extra=None):
        env = dict(os.environ)
        env.update(self.env)
        env.update(extra or {})
        return env

    def _a11y_bus_ready(self):
        probe = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.merged_env(), capture_output=True)
        return probe.returncode == 0

    def _spawn(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        child = subprocess.Popen(argv, preexec_fn=own_group_dying_with_us, **kwargs)
        self.children.append(child)
        return child

    def stop(self):
        for child in reversed(self.children):
            stop_group(child)
        self.children.clear()
        if self.home is not None:
            self.home.cleanup()
            self.home = None

    def bind_characters(self, text):
        """Gives each character of text beyond the keyboard a key of its own until it is typed.

        xdotool would bind such a character for one keystroke and unbind it at once; a program
        that reads the keyboard map late then finds the key unbound and the character is lost.
        Keys are few: one bound for an earlier text is taken again, so a caller waits until
        that text has arrived before typing the next one.
        """
        wanted = [c for c in dict.fromkeys(text) if ord(c) > 0x7e]
        if self.spare_keys is None:
            table = subprocess.run(["xmodmap", "-pke"], env=self.merged_env(),
                                   capture_output=True, text=True, check=True).stdout
            self.spare_keys = [int(line.split()[1]) for line in table.splitlines()
                               if line.startswith("keycode") and line.rstrip().endswith("=")
                               and int(line.split()[1]) > 8]
        needed = len([c for c in wanted if c not in self.bound])
        for character in list(self.bound):
            if len(self.spare_keys) >= needed:
                break
            if character not in wanted:
                self.spare_keys.append(self.bound.pop(character))
        expressions = []
        for character in wanted:
            if character in self.bound:
                continue
            if not self.spare_keys:
                raise Failure("more characters to type than spare keys: %r" % text)
            key = self.spare_keys.pop()
            keysym = "U%04X" % ord(character)
            expressions += ["-e", "keycode %d = %s %s" % (key, keysym, keysym)]
            self.bound[character] = key
        if expressions:
            subprocess.run(["xmodmap", *expressions], env=self.merged_env(), check=True,
                           timeout=TIMEOUT)

    def xdotool(self, *arguments):
        done = subprocess.run(["xdotool", *arguments], env=self.merged_env(), capture_output=True,
                              text=True, timeout=TIMEOUT)
        if done.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(arguments), done.stderr.strip()))
        return done.stdout


def own_group_dying_with_us():
    """In the child: a process group of its own, killed if this script is killed outright."""
    os.setsid()
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def stop_group(child, grace=3.0):
    if child.poll() is None:
        try:
            os.killpg(child.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            child.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    try:
        os.killpg(child.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    child.wait()


class Program:
    """One run of the program in a home folder of its own, on a project of its own."""

    def __init__(self, desktop, executable, arguments):
        self.desktop = desktop
        self.home = tempfile.TemporaryDirectory(prefix="pkp-accept-home-")
        runtime = os.path.join(self.home.name, "runtime")
        os.mkdir(runtime, 0o700)
        env = desktop.merged_env({
            "HOME": self.home.name,
            "XDG_CONFIG_HOME": os.path.join(self.home.name, "config"),
            "XDG_DATA_HOME": os.path.join(self.home.name, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home.name, "cache"),
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        env.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(self.home.name, "program.log"), "w+")
        self.process = subprocess.Popen([executable, *arguments], env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT,
                                        preexec_fn=own_group_dying_with_us)

    def exit_status(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        stop_group(self.process)
        self.log.close()
        self.home.cleanup()
