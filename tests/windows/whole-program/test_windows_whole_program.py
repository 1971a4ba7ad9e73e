"""The whole Windows program under Wine, driven as a user drives it: HoraluxDesktop.exe signed in
as jan to the demo hours service (on the build machine's 127.0.0.1, its database read back with
sqlite3), in an X server of its own (Xvfb) with openbox, in a throw-away WINEPREFIX whose
HKLM\\Software\\Horalux "path" names a build-tree installation. Clicks and keys with xdotool, the
windows read with tesseract, screenshots in HL_SCREENSHOT_DIR.

- It starts in the tray; the tray menu opens at a right click and its "Open Horalux" opens the week
  panel; hours typed and saved reach the service exactly: an insert, an update and a delete.
- Hours typed, the process killed (taskkill /f): after a start (the window opened with a double
  click on the tray icon) they are back in their row, marked "not saved", and Save stores them once.
"""

import datetime
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import tempfile
import time
import unittest

SOURCE = os.environ["HL_SOURCE_DIR"]
PROGRAM = os.environ["HL_DESKTOP_EXE"]
SHOTS = os.environ["HL_SCREENSHOT_DIR"]
TITLE = "Horalux Desktop - jan"

# The week panel in openbox under Wine (474 x 613), from the top-left corner of its client area:
# jan's rows Backend (booking 5004, entry 9020 with 4 hours today) and Support (5006); today's
# field of the first row, the step to the next, Backend's whole row (where its mark is drawn).
PANEL_FIRST_FIELD = (424, 135)
ROW_STEP = 47
SAVE = (428, 599)
# Backend's mark ("not saved") at the top right of its row, and the status line.
BACKEND_MARK = (385, 87, 70, 18)
STATUS_LINE = (24, 569, 360, 20)
# "Open Horalux" in the tray menu, from the tray icon's top-left corner.
OPEN_ITEM = (30, 22)
BACKEND, SUPPORT = 0, 1


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, condition, seconds=60):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.25)


class Window:
    def __init__(self, wid):
        self.id = wid
        # xwininfo's absolute place: xdotool's counts openbox's frame twice.
        info = run("xwininfo", "-id", wid)
        value = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
        self.x, self.y = value("Absolute upper-left X"), value("Absolute upper-left Y")
        self.width, self.height = value("Width"), value("Height")

    def at(self, point):
        return self.x + point[0], self.y + point[1]


def visible_window(name):
    try:
        ids = run("xdotool", "search", "--onlyvisible", "--name", name).split()
    except subprocess.CalledProcessError:
        return None
    return Window(ids[0]) if ids else None


def click(point, button="1", repeat=1):
    run("xdotool", "mousemove", str(point[0]), str(point[1]))
    run("xdotool", "click", "--repeat", str(repeat), "--delay", "120", button)


class Scene:
    """Xvfb with openbox, the demo service on a fresh database, a Wine prefix with the
    installation in HKLM and English as jan's language in HKCU."""

    def __init__(self, test, name):
        self.name = name
        self.shots = 0
        self.work = tempfile.mkdtemp(prefix="horalux-wine-loop.")
        test.addCleanup(shutil.rmtree, self.work, True)
        self.processes = []
        test.addCleanup(self.stop)
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.work, "prefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        display_file = os.path.join(self.work, "display")
        with open(display_file, "w") as display:
            self.spawn(["Xvfb", "-displayfd", str(display.fileno()), "-screen", "0", "1280x800x24",
                        "-nolisten", "tcp", "-noreset"], pass_fds=(display.fileno(),))
        number = wait_for("Xvfb", lambda: open(display_file).read().strip(), 20)
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]  # for xdotool and import
        self.spawn(["openbox", "--sm-disable"])
        self.service_port = free_port()
        self.db = os.path.join(self.work, "demo.sqlite")
        self.spawn([os.path.join(SOURCE, "scripts/demo-service"), "--port", str(self.service_port),
                    "--db", self.db])
        subprocess.run(["wineboot", "--init"], env=self.env, check=True, capture_output=True)
        installation = os.path.join(self.work, "Horalux")
        os.makedirs(os.path.join(installation, "Data"))
        for folder in ("Language", "Graphics"):
            os.symlink(os.path.join(SOURCE, "Data", folder), os.path.join(installation, "Data", folder))
        open(os.path.join(installation, "cacert.pem"), "w").close()
        self.reg("add", r"HKLM\Software\Horalux", "/v", "path", "/t", "REG_SZ", "/d",
                 "Z:" + installation.replace("/", "\\"), "/f")
        self.reg("add", r"HKCU\Software\Horalux", "/v", "language", "/t", "REG_SZ", "/d", "en", "/f")
        wait_for("the demo service", self.service_answers, 60)
        self.program = None
        self.log = os.path.join(self.work, "program.log")

    def spawn(self, command, **options):
        process = subprocess.Popen(command, env=getattr(self, "env", None), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def reg(self, *arguments):
        subprocess.run(["wine", "reg", *arguments], env=self.env, check=True, capture_output=True)

    def service_answers(self):
        try:
            socket.create_connection(("127.0.0.1", self.service_port), timeout=1).close()
            return True
        except OSError:
            return False

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()

    def shot(self, what):
        os.makedirs(SHOTS, exist_ok=True)
        self.shots += 1
        path = os.path.join(SHOTS, "%s-%02d-%s.png" % (self.name, self.shots, what))
        run("import", "-window", "root", path)
        return path

    def start(self):
        """HoraluxDesktop.exe signed in as jan/jan; it is in the tray once Wine's tray window shows."""
        with open(self.log, "a") as log:
            self.program = subprocess.Popen(
                ["wine", PROGRAM, "-s", "http://127.0.0.1:%d/" % self.service_port, "-u", "jan", "-p", "jan"],
                env=self.env, stdout=log, stderr=subprocess.STDOUT)
        return wait_for("the tray icon in Wine's tray window", lambda: visible_window("^Wine System Tray$"))

    def open_from_tray(self):
        tray = self.start()
        # The first icon of Wine's tray window; the toolkit's icon opens the window at a double click.
        click((tray.x + min(tray.width, tray.height) // 2, tray.y + tray.height // 2), repeat=2)
        panel = wait_for("the window " + TITLE, lambda: visible_window("^%s$" % re.escape(TITLE)))
        time.sleep(3)  # the week read from the service and drawn
        return panel

    def kill(self):
        subprocess.run(["wine", "taskkill", "/f", "/im", "HoraluxDesktop.exe"], env=self.env,
                       capture_output=True)
        self.program.wait(timeout=60)

    def entries(self):
        """Jan's entries from this week on, as "booking date hours"."""
        monday = datetime.date.today() - datetime.timedelta(days=datetime.date.today().weekday())
        with sqlite3.connect("file:%s?mode=ro" % self.db, uri=True, timeout=5) as db:
            rows = db.execute(
                "SELECT e.booking_id, e.datum, e.uren FROM entry e JOIN employee m ON m.id = e.employee_id "
                "WHERE m.login = 'jan' AND e.datum >= ? ORDER BY e.booking_id, e.datum, e.id",
                (monday.isoformat(),)).fetchall()
        return ["%d %s %g" % row for row in rows]


def read(region, screen):
    """What tesseract reads in one region of a screenshot."""
    x, y, width, height = region
    line = screen + ".line.png"
    run("convert", screen, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", "-resize", "400%",
        "-colorspace", "Gray", "-normalize", "-bordercolor", "white", "-border", "20", line)
    text = run("tesseract", line, "-", "--psm", "6" if height > 24 else "7")
    os.remove(line)
    return " ".join(text.split())


def field(row):
    return PANEL_FIRST_FIELD[0], PANEL_FIRST_FIELD[1] + ROW_STEP * row


def moved(region, window, row=0):
    x, y, width, height = region
    return window.x + x, window.y + y + ROW_STEP * row, width, height


def type_hours(panel, row, hours):
    click(panel.at(field(row)))
    run("xdotool", "key", "ctrl+a")
    run("xdotool", "type", "--delay", "60", hours)


def reads(scene, what, region, pattern, seconds=30):
    last = [""]

    def matches():
        screen = os.path.join(scene.work, "screen.png")
        run("import", "-window", "root", screen)
        last[0] = read(region, screen)
        return re.search(pattern, last[0])

    try:
        return wait_for(what, matches, seconds)
    except AssertionError as error:
        scene.shot("failed")
        raise AssertionError('%s (last read: "%s")' % (error, last[0]))


TODAY = datetime.date.today().isoformat()


class WholeProgramUnderWine(unittest.TestCase):
    def test_tray_menu_window_and_saved_hours_reach_the_service_exactly(self):
        scene = Scene(self, "save")
        tray = scene.start()
        # The tray menu, at a right click on the icon.
        click((tray.x + min(tray.width, tray.height) // 2, tray.y + tray.height // 2), button="3")
        time.sleep(1)
        menu = scene.shot("tray-menu")
        menu_text = read((tray.x, tray.y, 300, 200), menu)
        self.assertIn("Open Horalux", menu_text)
        self.assertIn("Settings", menu_text)
        click((tray.x + OPEN_ITEM[0], tray.y + OPEN_ITEM[1]))
        panel = wait_for("the window " + TITLE, lambda: visible_window("^%s$" % re.escape(TITLE)))
        time.sleep(3)
        scene.shot("week-panel")
        self.assertEqual(scene.entries(), ["5004 %s 4" % TODAY])
        cases = [
            (SUPPORT, "1.5", ["5004 %s 4" % TODAY, "5006 %s 1.5" % TODAY]),
            (BACKEND, "6", ["5004 %s 6" % TODAY, "5006 %s 1.5" % TODAY]),
            (BACKEND, "0", ["5006 %s 1.5" % TODAY]),
        ]
        for row, hours, expected in cases:
            with self.subTest(row=row, hours=hours):
                type_hours(panel, row, hours)
                click(panel.at(SAVE))
                wait_for("the entries %s" % expected, lambda: scene.entries() == expected, 30)
                scene.shot("saved-%s-%s" % (row, hours))
        time.sleep(2)  # nothing more arrives
        self.assertEqual(scene.entries(), cases[-1][2])

    def test_hours_typed_before_taskkill_come_back_not_saved_and_save_once(self):
        scene = Scene(self, "killed")
        panel = scene.open_from_tray()
        type_hours(panel, BACKEND, "7")
        time.sleep(3)  # the typed hours kept on this computer
        scene.shot("typed")
        scene.kill()
        self.assertEqual(scene.entries(), ["5004 %s 4" % TODAY])
        panel = scene.open_from_tray()
        reads(scene, 'the row marked "not saved"', moved(BACKEND_MARK, panel), r"not saved")
        reads(scene, "the status line", moved(STATUS_LINE, panel), r"Unsaved hours are back")
        scene.shot("back-not-saved")
        click(panel.at(SAVE))
        wait_for("the hours stored", lambda: scene.entries() == ["5004 %s 7" % TODAY], 30)
        time.sleep(2)
        scene.shot("saved")
        self.assertEqual(scene.entries(), ["5004 %s 7" % TODAY])


if __name__ == "__main__":
    unittest.main()
