"""Raw-HTTP helpers for the demo service tests: request bodies printed byte for byte as the desktop
client prints them, a socket client that records exactly what came back, and a reader that matches
element names literally (prefixes included), as the client's readers do."""

import base64
import gzip
import os
import signal
import socket
import subprocess
import tempfile
import time
from xml.dom import minidom

ROOT = os.environ.get("HL_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "demo-service")
SERVICE_PATH = "/webservice/hlwsdl.php"
ENVELOPE_NS = "http://schemas.xmlsoap.org/soap/envelope/"
ENCODING_NS = "http://schemas.xmlsoap.org/soap/encoding/"

# ---- request bodies ---------------------------------------------------------------------------


def escape(text):
    """Escapes a value as the client's printer does: the five entities and &#xHH; below 32."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "&":
            out.append("&amp;")
        elif ch == "<":
            out.append("&lt;")
        elif ch == ">":
            out.append("&gt;")
        elif ch == '"':
            out.append("&quot;")
        elif ch == "'":
            out.append("&apos;")
        elif code < 32:
            out.append("&#x%02X;" % code)
        else:
            out.append(ch)
    return "".join(out)


def _element(name, value, depth):
    indent = " " * (4 * depth)
    if isinstance(value, list):  # child elements: [(name, value), ...]
        lines = [f"{indent}<{name}>"]
        for child, child_value in value:
            lines.extend(_element(child, child_value, depth + 1))
        lines.append(f"{indent}</{name}>")
        return lines
    return [f"{indent}<{name}>{escape(str(value))}</{name}>"]


def envelope(operation, params):
    """The body the client sends: declaration, envelope, body, "hl:" operation, parameters."""
    lines = ['<?xml version="1.0" encoding="UTF-8" ?>',
             f'<SOAP-ENV:Envelope xmlns:SOAP-ENV="{ENVELOPE_NS}" xmlns:SOAP-ENC="{ENCODING_NS}">',
             "    <SOAP-ENV:Body>",
             f"        <hl:{operation}>"]
    for name, value in params:
        lines.extend(_element(name, value, 3))
    lines += [f"        </hl:{operation}>", "    </SOAP-ENV:Body>", "</SOAP-ENV:Envelope>"]
    return ("\n".join(lines) + "\n").encode("utf-8")


def decimal(value):
    """Decimals as the client writes them (C's %g)."""
    return "%g" % value


def hour_record(entry_id, resource, datum, hours, extra=(), units=0):
    """The RECORD of insertUur/updateUur in the client's order, extra fields after EENHEDEN."""
    return [("ID", entry_id), ("RESOURCEID", resource), ("DATUM", datum), ("UREN", decimal(hours)),
            ("UREN_DREMPEL", "0"), ("UREN_GESCHREVEN", "0"), ("EENHEDEN", units)] + list(extra)


def weekstate_record(employee, datum, status, remark=""):
    return [("MEDEWERKERID", employee), ("DATUM", datum), ("PROJECTID", 0), ("STATUS", status),
            ("OPMERKING", remark), ("BEHEERDERID", 0), ("LASTMUTATION", ""), ("RUSER", 0),
            ("RTIME", ""), ("GUSER", 0), ("GTIME", "")]


# ---- HTTP over a raw socket -------------------------------------------------------------------


class Response:
    def __init__(self, raw):
        self.raw = raw
        head, sep, self.wire_body = raw.partition(b"\r\n\r\n")
        if not sep:
            raise AssertionError(f"no header block end in {raw[:200]!r}")
        lines = head.decode("latin-1").split("\r\n")
        self.status_line = lines[0]
        self.status = int(lines[0].split()[1])
        self.headers = []
        for line in lines[1:]:
            name, _, value = line.partition(":")
            self.headers.append((name.strip().lower(), value.strip()))
        self.body = self.wire_body
        if self.header("content-encoding") == "gzip":
            self.body = gzip.decompress(self.wire_body)

    def header(self, name):
        values = self.all(name)
        return values[0] if values else None

    def all(self, name):
        return [v for n, v in self.headers if n == name.lower()]

    def xml(self):
        return minidom.parseString(self.body)


def http(port, method, path, body=b"", headers=(), timeout=20):
    """Sends one request on a fresh connection, reads until the server closes it."""
    lines = [f"{method} {path} HTTP/1.1"] + [f"{n}: {v}" for n, v in headers]
    if body or method == "POST":
        lines.append(f"Content-Length: {len(body)}")
    request = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as sock:
        sock.sendall(request)
        chunks = []
        while True:
            data = sock.recv(65536)  # a timeout here means the server kept the connection open
            if not data:
                break
            chunks.append(data)
    return Response(b"".join(chunks))


def basic(user, password):
    return "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()


def soap_call(port, action, operation, params, user="demo", password=None, gzip_ok=True,
              path=SERVICE_PATH, extra_headers=()):
    """A SOAP call with the client's headers, in its order."""
    body = envelope(operation, params)
    headers = [("Host", f"127.0.0.1:{port}"), ("Connection", "close"),
               ("User-Agent", "Horalux Desktop")]
    if user is not None:
        headers.append(("Authorization", basic(user, user if password is None else password)))
    headers.append(("SOAPAction", f'"urn:hlwsdl#{action}"'))
    if gzip_ok:
        headers.append(("Accept-Encoding", "gzip"))
    headers.append(("Content-Type", "text/xml; charset=utf-8"))
    headers.extend(extra_headers)
    return http(port, "POST", path, body, headers)


# ---- reading answers with literal names -------------------------------------------------------


def child(node, name):
    """First child element named exactly name (prefix included), or None."""
    if node is None:
        return None
    for c in node.childNodes:
        if c.nodeType == c.ELEMENT_NODE and c.tagName == name:
            return c
    return None


def elements(node):
    return [c for c in node.childNodes if c.nodeType == c.ELEMENT_NODE] if node is not None else []


def text(node):
    """Text of the first child when it is text, else empty (the client's rule)."""
    if node is None or not node.firstChild:
        return ""
    first = node.firstChild
    return first.data if first.nodeType == first.TEXT_NODE else ""


def values(node):
    """Element children as an ordered list of (name, text)."""
    return [(c.tagName, text(c)) for c in elements(node)]


def response_element(response, operation):
    doc = response.xml()
    body = child(child(doc, "SOAP-ENV:Envelope"), "SOAP-ENV:Body")
    return child(body, f"ns1:{operation}Response")


def fault_parts(response):
    doc = response.xml()
    body = child(child(doc, "SOAP-ENV:Envelope"), "SOAP-ENV:Body")
    fault = child(body, "SOAP-ENV:Fault")
    if fault is None:
        return None
    return {name: (child(fault, name) is not None, text(child(fault, name)))
            for name in ("faultcode", "faultstring", "faultactor", "detail")}


# ---- starting the service ---------------------------------------------------------------------


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DemoService:
    """scripts/demo-service on a free loopback port, stopped (with all its processes) by stop()."""

    def __init__(self, *args, db=None, today="2026-12-17", port=None, env=None):
        # A port found free may be taken by another test before PHP binds it; the service then
        # ends at once and, unless the port was asked for, starts again on another one.
        for attempt in range(1 if port else 3):
            self.port = port or free_port()
            command = [SCRIPT, "--port", str(self.port), "--today", today, *args]
            if db:
                command += ["--db", db]
            self.log = tempfile.TemporaryFile()
            self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                            start_new_session=True,
                                            env=None if env is None else {**os.environ, **env})
            # Generous for a busy machine: the start also creates and seeds the database.
            deadline = time.time() + 60
            while time.time() < deadline:
                if self.process.poll() is not None:
                    break
                if b"listening on" in self._read_log():
                    return
                time.sleep(0.05)
            else:
                self.stop()
                raise RuntimeError("demo service did not start:\n" + self.output())
            output = self.output()
            self.stop()
        raise RuntimeError("demo service ended at start:\n" + output)

    def _read_log(self):
        if self.log.closed:
            return b""
        self.log.seek(0)
        return self.log.read()

    def output(self):
        return self._read_log().decode("utf-8", "replace")

    def stop(self):
        """SIGTERM to the script; its process group is killed if anything is left after that."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.log.close()
