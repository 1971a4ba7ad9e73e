"""The Windows setup program and MSI under Wine, each test in a fresh prefix: a silent install and
its files, machine-wide settings, Start-menu entry and entry in the list of installed programs; an
upgrade in place that keeps the folder and waits for a running program; the uninstall, which
leaves the user's settings and data; the MSI's install, major upgrade and removal; and the
Authenticode signature of a Windows release."""

import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import unittest

SOURCE = os.environ["HL_SOURCE_DIR"]
BUILD = os.environ["HL_WINDOWS_BUILD"]
HOLD_FILE = os.environ["HL_HOLD_FILE"]
SIGNATURE_CHECK = os.environ["HL_SIGNATURE_CHECK"]
SETTINGS_KEY = r"HKLM\Software\Horalux"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Horalux Desktop"
PROGRAM_FILES = "drive_c/Program Files"
COMMON_START_MENU = "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
INSTALLED = ["HoraluxDesktop.exe", "HoraluxRunner.exe", "HoraluxHelp.html", "cacert.pem",
             "update-signing-key.pem", "Data/Language/languages.lns", "Data/Language/en.lng",
             "Data/Language/nl.lng", "Data/Graphics/BoxMain.png", "Data/Graphics/BoxMain@2x.png"]


def openssl(work, *args):
    subprocess.run(["openssl", *args], cwd=work, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_code_signing(work, signers):
    """A throw-away CA (ca.pem) and, for each name, a code-signing certificate NAME.pem with its
    key NAME.key whose common name is the name."""
    openssl(work, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
            "ca.pem", "-days", "2", "-subj", "/CN=Horalux Test CA", "-addext",
            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    with open(os.path.join(work, "code.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=codeSigning\n")
    for name in signers:
        openssl(work, "req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out",
                name + ".csr", "-subj", "/CN=%s/O=%s" % (name, name))
        openssl(work, "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", "code.ext")


def authenticode_sign(work, signer, source, target):
    subprocess.run(["osslsigncode", "sign", "-certs", os.path.join(work, signer + ".pem"), "-key",
                    os.path.join(work, signer + ".key"), "-h", "sha256", "-in", source, "-out",
                    target], check=True, stdout=subprocess.DEVNULL)


def flip_middle_byte(source, target):
    with open(source, "rb") as f:
        data = bytearray(f.read())
    data[len(data) // 2] ^= 0x01
    with open(target, "wb") as f:
        f.write(data)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """A throw-away Wine prefix."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="horalux-package-")
        self.env = dict(os.environ, WINEPREFIX=self.root, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("DISPLAY", None)
        subprocess.run(["wineboot", "--init"], env=self.env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.user_home = os.path.join(self.root, "drive_c/users", os.environ.get("USER", "root"))

    def close(self):
        self.end_programs()
        shutil.rmtree(self.root, ignore_errors=True)

    def run(self, *args, timeout=300):
        """Runs a Windows program and waits until every program it started has ended too."""
        result = subprocess.run(["wine", *args], env=self.env, timeout=timeout,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=timeout)
        return result.returncode

    def end_programs(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)

    def start(self, *args):
        return subprocess.Popen(["wine", *args], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def values(self, key):
        """The values of a key in the 64-bit view as {name: (kind, data)}; None without the key."""
        result = subprocess.run(["wine", "reg", "query", key, "/reg:64"], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        if result.returncode != 0:
            return None
        found = {}
        for line in result.stdout.decode("utf-8", "replace").replace("\r", "").splitlines():
            parts = line.strip().split("    ")
            if line.startswith("    ") and len(parts) >= 2 and parts[1].startswith("REG_"):
                found[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
        return found

    def add_value(self, key, name, kind, data):
        subprocess.run(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def start_display(self, screenshots):
        """An X server (Xvfb) with a window manager, for the programs started afterwards."""
        self.screenshots = screenshots
        os.makedirs(screenshots, exist_ok=True)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                      "1280x800x24", "-nolisten", "tcp"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.env["DISPLAY"] = ":" + f.readline().strip()
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self, name):
        subprocess.run(["import", "-window", "root", os.path.join(self.screenshots, name)],
                       env=self.env, timeout=60)

    def stop_display(self):
        for process in (self.openbox, self.xvfb):
            process.terminate()
            process.wait(timeout=30)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DemoService:
    """The demo hours service on the build machine's 127.0.0.1, which Wine programs reach."""

    def __init__(self, work):
        self.port = free_port()
        self.log = os.path.join(work, "demo-service.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(
                [os.path.join(SOURCE, "scripts/demo-service"), "--port", str(self.port), "--db",
                 os.path.join(work, "demo.sqlite")], stdout=log, stderr=subprocess.STDOUT)
        for _ in range(600):
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("the demo service did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class StatusRelay:
    """A loopback relay in front of a server that keeps the status code of every answer, so a
    test sees what the program was answered."""

    def __init__(self, target_port):
        self.target_port = target_port
        self.statuses = []
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.create_connection(("127.0.0.1", self.target_port))
            threading.Thread(target=self.pump, args=(client, server, False), daemon=True).start()
            threading.Thread(target=self.pump, args=(server, client, True), daemon=True).start()

    def pump(self, source, target, answers):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                if answers:
                    self.statuses += [int(code) for code in
                                      re.findall(rb"HTTP/1\.[01] (\d{3}) ", data)]
                target.sendall(data)
        except OSError:
            pass
        finally:
            for s in (source, target):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            source.close()

    def close(self):
        self.listener.close()


class WindowsPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="horalux-packages-")
        key = os.path.join(cls.work, "publisher.pem")
        cls.public_key = os.path.join(cls.work, "update-signing-key.pem")
        subprocess.run(["openssl", "genpkey", "-algorithm", "ed25519", "-out", key], check=True)
        subprocess.run(["openssl", "pkey", "-in", key, "-pubout", "-out", cls.public_key],
                       check=True)
        cls.packages = {}
        for version in ("1.1.0.0", "1.2.0.0"):
            out = os.path.join(cls.work, version)
            subprocess.run([os.path.join(SOURCE, "scripts/make-windows-package"), "--build", BUILD,
                            "--out", out, "--version", version, "--update-host", "127.0.0.1",
                            "--update-port", "8471", "--signing-key", cls.public_key],
                           check=True, stdout=subprocess.DEVNULL)
            cls.packages[version] = (os.path.join(out, "HLDesktopSetup.exe"),
                                     os.path.join(out, "HoraluxDesktop.msi"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.wine = Wine()
        self.addCleanup(self.wine.close)

    def assertInstalledIn(self, folder, version):
        for name in INSTALLED:
            self.assertTrue(os.path.isfile(self.wine.path(os.path.join(folder, name))), name)
        settings = self.wine.values(SETTINGS_KEY)
        self.assertIsNotNone(settings)
        windows_folder = "C:\\" + folder[len("drive_c/"):].replace("/", "\\")
        self.assertEqual(settings["path"][0], "REG_SZ")
        self.assertEqual(settings["path"][1].rstrip("\\"), windows_folder)
        self.assertEqual(settings["updateHost"], ("REG_SZ", "127.0.0.1"))
        self.assertEqual(settings["updatePort"], ("REG_DWORD", hex(8471)))
        self.assertEqual(settings["updateSigningKeyFile"], ("REG_SZ", "update-signing-key.pem"))
        with open(self.wine.path(os.path.join(folder, "update-signing-key.pem"))) as shipped, \
                open(self.public_key) as made:
            self.assertEqual(shipped.read(), made.read())

    def givenUserData(self):
        """Settings and data of the user, which no uninstall may touch."""
        self.wine.add_value(r"HKCU\Software\Horalux", "username", "REG_SZ", "jan")
        data = os.path.join(self.wine.user_home, "AppData/Roaming/Horalux")
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "weekstates.txt"), "w") as f:
            f.write("=-=")
        return os.path.join(data, "weekstates.txt")

    def test_setup_installs_upgrades_in_place_and_uninstalls(self):
        setup_old, _ = self.packages["1.1.0.0"]
        setup_new, _ = self.packages["1.2.0.0"]
        # /D= takes the rest of the command line unquoted, so the test folder has no blank.
        folder = "drive_c/HoraluxTest"
        self.assertEqual(self.wine.run(setup_old, "/S", "/D=C:\\HoraluxTest"), 0)
        self.assertInstalledIn(folder, "1.1.0.0")
        self.assertTrue(os.path.isfile(self.wine.path(COMMON_START_MENU + "/Horalux Desktop.lnk")))
        entry = self.wine.values(UNINSTALL_KEY)
        self.assertEqual(entry["DisplayName"], ("REG_SZ", "Horalux Desktop"))
        self.assertEqual(entry["DisplayVersion"], ("REG_SZ", "1.1.0.0"))
        self.assertEqual(entry["Publisher"], ("REG_SZ", "Horalux"))
        self.assertEqual(entry["QuietUninstallString"],
                         ("REG_SZ", '"C:\\HoraluxTest\\Uninstall.exe" /S'))

        # The upgrade finds the installed folder by itself.
        self.assertEqual(self.wine.run(setup_new, "/S"), 0)
        self.assertInstalledIn(folder, "1.2.0.0")
        self.assertEqual(self.wine.values(UNINSTALL_KEY)["DisplayVersion"], ("REG_SZ", "1.2.0.0"))
        self.assertFalse(os.path.exists(self.wine.path(PROGRAM_FILES + "/Horalux")))

        weekstates = self.givenUserData()
        self.assertEqual(self.wine.run("C:\\HoraluxTest\\Uninstall.exe", "/S"), 0)
        self.assertFalse(os.path.exists(self.wine.path(folder)))
        self.assertIsNone(self.wine.values(SETTINGS_KEY))
        self.assertIsNone(self.wine.values(UNINSTALL_KEY))
        self.assertFalse(os.path.exists(self.wine.path(COMMON_START_MENU + "/Horalux Desktop.lnk")))
        self.assertEqual(self.wine.values(r"HKCU\Software\Horalux")["username"], ("REG_SZ", "jan"))
        self.assertTrue(os.path.isfile(weekstates))

    def test_installed_program_signs_in(self):
        """The program started from the installed folder, with its languages, images and CA file
        from there, signs in to the demo service."""
        setup, _ = self.packages["1.1.0.0"]
        self.assertEqual(self.wine.run(setup, "/S"), 0)
        service = DemoService(self.work)
        self.addCleanup(service.stop)
        relay = StatusRelay(service.port)
        self.addCleanup(relay.close)
        self.wine.start_display(os.path.join(BUILD, "screenshots/windows_package_test"))
        self.addCleanup(self.wine.stop_display)
        program = self.wine.start("C:\\Program Files\\Horalux\\HoraluxDesktop.exe", "-s",
                                  "http://127.0.0.1:%d/" % relay.port, "-u", "demo", "-p", "demo")
        self.addCleanup(program.wait, 60)
        self.addCleanup(self.wine.end_programs)
        for _ in range(900):
            if 200 in relay.statuses or program.poll() is not None:
                break
            time.sleep(0.1)
        time.sleep(3)  # the first drawing of the tray icon and the window
        self.wine.screenshot("installed-program.png")
        self.assertIsNone(program.poll(), "the installed program ended")
        self.assertIn(200, relay.statuses, "no call of the program was answered")
        self.assertNotIn(401, relay.statuses)

    def test_upgrade_waits_for_the_running_program(self):
        setup, _ = self.packages["1.1.0.0"]
        self.assertEqual(self.wine.run(setup, "/S"), 0)
        program = self.wine.path(PROGRAM_FILES + "/Horalux/HoraluxDesktop.exe")
        with open(program, "ab") as f:
            f.write(b"old")
        hold_seconds = 8
        holder = self.wine.start(HOLD_FILE, "C:\\Program Files\\Horalux\\HoraluxDesktop.exe",
                                 str(hold_seconds))
        time.sleep(2)
        started = time.monotonic()
        self.assertEqual(self.wine.run(setup, "/S"), 0)
        waited = time.monotonic() - started
        self.assertEqual(holder.wait(timeout=60), 0)
        # Replaced only once the holder let go: the old bytes are gone, the new ones whole.
        self.assertGreater(waited, hold_seconds - 3)
        with open(program, "rb") as installed, \
                open(os.path.join(self.work, "1.1.0.0/stage/HoraluxDesktop.exe"), "rb") as staged:
            self.assertEqual(installed.read(), staged.read())

    def test_msi_installs_upgrades_and_uninstalls(self):
        _, msi_old = self.packages["1.1.0.0"]
        _, msi_new = self.packages["1.2.0.0"]
        self.assertEqual(self.wine.run("msiexec", "/i", windows_path(msi_old), "/qn"), 0)
        folder = PROGRAM_FILES + "/Horalux"
        self.assertInstalledIn(folder, "1.1.0.0")
        # Wine's installer puts a per-machine package's Start-menu entries into the user's menu.
        shortcuts = [self.wine.path(COMMON_START_MENU + "/Horalux Desktop.lnk"),
                     os.path.join(self.wine.user_home,
                                  "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/"
                                  "Horalux Desktop.lnk")]
        self.assertTrue(any(os.path.isfile(s) for s in shortcuts))

        self.assertEqual(self.wine.run("msiexec", "/i", windows_path(msi_new), "/qn"), 0)
        self.assertInstalledIn(folder, "1.2.0.0")
        entries = self.installed_entries()
        self.assertEqual([v for n, v in entries], ["1.2.0.0"])

        weekstates = self.givenUserData()
        self.assertEqual(self.wine.run("msiexec", "/x", windows_path(msi_new), "/qn"), 0)
        self.assertFalse(os.path.exists(self.wine.path(folder + "/HoraluxDesktop.exe")))
        self.assertIsNone(self.wine.values(SETTINGS_KEY))
        self.assertEqual(self.installed_entries(), [])
        self.assertFalse(any(os.path.isfile(s) for s in shortcuts))
        self.assertEqual(self.wine.values(r"HKCU\Software\Horalux")["username"], ("REG_SZ", "jan"))
        self.assertTrue(os.path.isfile(weekstates))

    def test_system_signature_check(self):
        """Wine's WinVerifyTrust checks the signature and the digest but takes any root: the
        chain's trust is the real system's part, the signer's name and the bytes are tested here."""
        work = tempfile.mkdtemp(prefix="horalux-authenticode-")
        self.addCleanup(shutil.rmtree, work, True)
        make_code_signing(work, ["Horalux", "Someone Else"])
        setup, _ = self.packages["1.1.0.0"]
        authenticode_sign(work, "Horalux", setup, os.path.join(work, "horalux.exe"))
        authenticode_sign(work, "Someone Else", setup, os.path.join(work, "other.exe"))
        flip_middle_byte(os.path.join(work, "horalux.exe"), os.path.join(work, "changed.exe"))
        shutil.copy(setup, os.path.join(work, "unsigned.exe"))
        cases = [("horalux.exe", "Horalux", "Trusted"),
                 ("horalux.exe", "Someone Else", "Refused"),
                 ("other.exe", "Horalux", "Refused"),
                 ("changed.exe", "Horalux", "Refused"),
                 ("unsigned.exe", "Horalux", "Unsigned")]
        for name, publisher, expected in cases:
            result = subprocess.run(["wine", SIGNATURE_CHECK, windows_path(os.path.join(work, name)),
                                     publisher], env=self.wine.env, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=120)
            self.assertEqual(result.stdout.decode().strip(), expected, (name, publisher))

    def installed_entries(self):
        """(key, DisplayVersion) of every entry of the installed programs named Horalux Desktop."""
        result = subprocess.run(
            ["wine", "reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
             "/reg:64", "/s"], env=self.wine.env, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, timeout=60)
        entries, key, name, version = [], None, None, None
        for line in result.stdout.decode("utf-8", "replace").replace("\r", "").splitlines() + [""]:
            if line.startswith("HKEY_") or line == "":
                if key and name == "Horalux Desktop":
                    entries.append((key, version))
                key, name, version = (line if line.startswith("HKEY_") else None), None, None
                continue
            parts = line.strip().split("    ")
            if parts[0] == "DisplayName" and len(parts) > 2:
                name = parts[2]
            if parts[0] == "DisplayVersion" and len(parts) > 2:
                version = parts[2]
        return entries


class WindowsReleaseTest(unittest.TestCase):
    """A Windows release made with the publisher's certificate (a throw-away test CA here)."""

    def test_release_is_signed_with_authenticode_and_ed25519(self):
        work = tempfile.mkdtemp(prefix="horalux-release-")
        self.addCleanup(shutil.rmtree, work, True)

        openssl(work, "genpkey", "-algorithm", "ed25519", "-out", "publisher.pem")
        make_code_signing(work, ["Horalux"])
        out = os.path.join(work, "out")
        subprocess.run([os.path.join(SOURCE, "scripts/make-release"), "--windows", "--version",
                        "1.2.0.0", "--build", BUILD, "--key", os.path.join(work, "publisher.pem"),
                        "--out", out, "--signing-cert", os.path.join(work, "Horalux.pem"),
                        "--signing-key", os.path.join(work, "Horalux.key")],
                       check=True, stdout=subprocess.DEVNULL)
        setup = os.path.join(out, "HLDesktopSetup.exe")
        with open(os.path.join(out, "manifest.xml")) as f:
            manifest = f.read()
        self.assertIn("<version>1.2.0.0</version>", manifest)
        self.assertIn("<filename>HLDesktopSetup.exe</filename>", manifest)
        self.assertIn("<size>%d</size>" % os.path.getsize(setup), manifest)

        def authenticode_verifies(path):
            return subprocess.run(["osslsigncode", "verify", "-CAfile",
                                   os.path.join(work, "ca.pem"), "-in", path],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        self.assertTrue(authenticode_verifies(setup))
        self.assertTrue(authenticode_verifies(os.path.join(out, "HoraluxDesktop.msi")))
        # The update check's own signature covers the signed bytes.
        openssl(work, "pkey", "-in", "publisher.pem", "-pubout", "-out", "public.pem")
        verify = ["openssl", "pkeyutl", "-verify", "-rawin", "-pubin", "-inkey",
                  os.path.join(work, "public.pem"), "-sigfile", setup + ".sig", "-in"]
        self.assertEqual(subprocess.run(verify + [setup], stdout=subprocess.DEVNULL).returncode, 0)

        changed = os.path.join(work, "changed.exe")
        flip_middle_byte(setup, changed)
        self.assertFalse(authenticode_verifies(changed))
        self.assertNotEqual(subprocess.run(verify + [changed], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL).returncode, 0)


if __name__ == "__main__":
    unittest.main()
