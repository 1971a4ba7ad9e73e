"""Tests of the demo service over raw HTTP: every operation with the client's exact request bodies,
credentials, faults, gzip, framing, the description, kept data, locked weeks and the redirect."""

import os
import re
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soapclient import (SCRIPT, SERVICE_PATH, DemoService, Response, basic, child, elements,  # noqa: E402
                        envelope, fault_parts, free_port, hour_record, http, response_element,
                        soap_call, text, values, weekstate_record)

T = "2026-12-17"          # seed day: a Thursday; its week W0 starts on Monday 2026-12-14
T_1, T_2, T_3 = "2026-12-16", "2026-12-15", "2026-12-14"
W0, W1, W2, W3, W4 = "2026-12-14", "2026-12-07", "2026-11-30", "2026-11-23", "2026-11-16"
DEMO, JAN, MANAGER = 1, 2, 3


def project_data(port, employee=DEMO, datum="2026-12-10", days=8, only_written=0, user="demo"):
    return soap_call(port, "getUrenschrijvenProjectdata", "getUrenschrijvenProjectdata",
                     [("MEDEWERKERID", employee), ("DATUM", datum), ("DAGEN", days),
                      ("ALLEENGESCHREVEN", only_written)], user=user)


def search(port, query="", employee=DEMO, datum=T, days=1, parent=0, depth=0, only_written=0,
           user="demo"):
    return soap_call(port, "searchUrenschrijvenProjectdata", "searchUrenschrijvenProjectdata",
                     [("QUERY", query), ("MEDEWERKERID", employee), ("DATUM", datum), ("DAGEN", days),
                      ("PARENT", parent), ("DEPTH", depth), ("ALLEENGESCHREVEN", only_written)],
                     user=user)


def get_weekstatus(port, datum, employee=DEMO, user="demo"):
    return soap_call(port, "getWeekstatus", "getWeekstatus",
                     [("MEDEWERKERID", employee), ("DATUM", datum), ("PROJECTID", 0)], user=user)


def set_weekstatus(port, datum, status, employee=DEMO, user="demo", remark=""):
    return soap_call(port, "updateWeekstatus", "setWeekstatus",
                     [("MEDEWERKERID", employee), ("DATUM", datum), ("PROJECTID", 0),
                      ("STATUS", status), ("RECORD", weekstate_record(employee, datum, status, remark))],
                     user=user)


def insert(port, resource, datum, hours, extra=(), user="demo"):
    return soap_call(port, "insertUur", "insertUur",
                     [("RECORD", hour_record(0, resource, datum, hours, extra))], user=user)


def update(port, entry_id, resource, datum, hours, extra=(), user="demo"):
    return soap_call(port, "updateUur", "updateUur",
                     [("ID", entry_id), ("RECORD", hour_record(entry_id, resource, datum, hours, extra))],
                     user=user)


def delete(port, entry_id, user="demo"):
    return soap_call(port, "deleteUur", "deleteUur", [("ID", entry_id)], user=user)


def booking_lines(response):
    """Every bookable project of a project-data answer, walked as the client's list view walks
    them: {booking id: (path of names, booking line element)}."""
    found = {}

    def walk(item, path):
        data = child(item, "DATA")
        kids = elements(data)
        if not kids:
            return
        here = path + [text(child(item, "NAAM"))]
        if text(child(kids[0], "TYPE")) == "":
            found[int(text(child(kids[0], "ID")))] = (here, kids[0])
        else:
            for kid in kids:
                walk(kid, here)

    for top in elements(child(response_element(response, "getUrenschrijvenProjectdata"), "DATA")):
        walk(top, [])
    return found


def entries(line):
    """UURDATA of a booking line: [(id, date, hours, [(field, value) after UREN])]."""
    result = []
    for item in elements(child(line, "UURDATA")):
        names = values(item)
        after = [n for n, _ in names].index("UREN") + 1
        result.append((int(text(child(item, "ID"))), text(child(item, "DATUM")),
                       float(text(child(item, "UREN"))), names[after:]))
    return result


def warnings(response, operation):
    return [text(w) for w in elements(child(response_element(response, operation), "WARNING"))]


def result_number(response, operation, name="RESULT"):
    return int(text(child(response_element(response, operation), name)))


class ServiceCase(unittest.TestCase):
    """A fresh seeded service for each test class, or for each test when the tests change data."""

    service_args = ()
    service_env = None  # more environment for the service, e.g. {"TZ": ...}
    fresh_per_test = False

    @classmethod
    def setUpClass(cls):
        if not cls.fresh_per_test:
            cls.service = DemoService(*cls.service_args, env=cls.service_env)
            cls.port = cls.service.port

    @classmethod
    def tearDownClass(cls):
        if not cls.fresh_per_test:
            cls.service.stop()

    def setUp(self):
        if self.fresh_per_test:
            self.service = DemoService(*self.service_args, env=self.service_env)
            self.port = self.service.port
            self.addCleanup(self.service.stop)

    def assertOk(self, response, operation):
        self.assertEqual(response.status, 200, response.body[:600])
        element = response_element(response, operation)
        self.assertIsNotNone(element, response.body[:600])
        return element

    def assertFault(self, response, faultstring=None):
        self.assertEqual(response.status, 500, response.body[:600])
        parts = fault_parts(response)
        self.assertIsNotNone(parts, response.body[:600])
        for name, (present, value) in parts.items():
            self.assertTrue(present, f"{name} missing in {response.body[:600]!r}")
            self.assertNotEqual(value, "", f"{name} empty in {response.body[:600]!r}")
        if faultstring is not None:
            self.assertEqual(parts["faultstring"][1], faultstring)
        return parts


class HttpBehaviour(ServiceCase):
    def test_answers_are_framed_by_length_and_close(self):
        big = project_data(self.port, datum="2026-01-01", days=366)
        cases = [
            ("soap", soap_call(self.port, "login", "login",
                               [("USERNAME", "demo"), ("PASSWORD", "demo")])),
            ("soap plain", soap_call(self.port, "login", "login",
                                     [("USERNAME", "demo"), ("PASSWORD", "demo")], gzip_ok=False)),
            ("large", big),
            ("fault", soap_call(self.port, "deleteUur", "deleteUur", [("ID", 1)])),
            ("401", soap_call(self.port, "login", "login", [], user=None)),
            ("wsdl", http(self.port, "GET", SERVICE_PATH + "?wsdl", headers=[("Host", "x")])),
            ("redirect", http(self.port, "GET", "/moved/x", headers=[("Host", "x")])),
        ]
        self.assertGreater(len(big.body), 20000)
        for name, r in cases:
            with self.subTest(name):
                self.assertTrue(r.status_line.startswith("HTTP/1."), r.status_line)
                self.assertIsNone(r.header("transfer-encoding"))
                self.assertEqual(r.all("content-length"), [str(len(r.wire_body))])
                self.assertIn("close", [v.lower() for v in r.all("connection")])

    def test_gzip_exactly_when_accepted(self):
        login = [("USERNAME", "demo"), ("PASSWORD", "demo")]
        cases = [("gzip", True), ("gzip, deflate", True), ("deflate, gzip;q=0.5", True),
                 ("*", True), ("x-gzip", True), ("gzip;q=0", False), ("deflate", False),
                 ("identity", False), (None, False), ("*, gzip;q=0", False)]
        for accept, compressed in cases:
            with self.subTest(accept=accept):
                extra = [] if accept is None else [("Accept-Encoding", accept)]
                r = soap_call(self.port, "login", "login", login, gzip_ok=False, extra_headers=extra)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.header("content-encoding"), "gzip" if compressed else None)
                self.assertEqual(r.wire_body[:2] == b"\x1f\x8b", compressed)
                self.assertEqual(result_number(r, "login"), DEMO)
        # Faults and the description follow the same rule.
        fault = soap_call(self.port, "deleteUur", "deleteUur", [("ID", 1)])
        self.assertEqual(fault.header("content-encoding"), "gzip")
        self.assertFault(fault)
        wsdl = http(self.port, "GET", SERVICE_PATH + "?wsdl",
                    headers=[("Host", "x"), ("Accept-Encoding", "gzip")])
        self.assertEqual(wsdl.header("content-encoding"), "gzip")
        self.assertIn(b"<definitions", wsdl.body)

    def test_basic_credentials(self):
        login = [("USERNAME", "demo"), ("PASSWORD", "demo")]
        refused = [("no header", None, None), ("wrong password", "demo", "jan"),
                   ("unknown user", "piet", "piet"), ("empty", "", ""),
                   ("case differs", "Demo", "demo"),
                   # bcrypt would end the password at the NUL and take it for "demo"
                   ("NUL in the password", "demo", "demo\0anything"),
                   ("control byte in the password", "demo", "demo\x01"),
                   ("control byte in the user name", "demo\x7f", "demo"),
                   ("line feed in the user name", "demo\n", "demo")]
        for name, user, password in refused:
            with self.subTest(name):
                r = soap_call(self.port, "login", "login", login, user=user, password=password)
                self.assertEqual(r.status, 401)
                self.assertRegex(r.header("www-authenticate") or "", r"^Basic ")
        for header in ["Basic Og==", "Basic !!!", "Bearer abc", "Basic " + "ZGVtbw=="]:
            with self.subTest(header=header):
                r = http(self.port, "POST", SERVICE_PATH, envelope("login", login),
                         [("Host", "x"), ("Authorization", header)])
                self.assertEqual(r.status, 401)
        for user, uid in [("demo", DEMO), ("jan", JAN), ("manager", MANAGER)]:
            with self.subTest(user=user):
                r = soap_call(self.port, "login", "login",
                              [("USERNAME", user), ("PASSWORD", user)], user=user)
                self.assertOk(r, "login")
                self.assertEqual(result_number(r, "login"), uid)

    def test_an_unknown_user_takes_as_long_as_a_wrong_password(self):
        # Both are refused only after a password hash check; without one for the unknown name,
        # it would be answered many times faster and user names could be told apart by time.
        def median_seconds(user, password):
            times = []
            for _ in range(5):
                start = time.monotonic()
                r = soap_call(self.port, "login", "login", [], user=user, password=password)
                times.append(time.monotonic() - start)
                self.assertEqual(r.status, 401)
            return sorted(times)[2]
        wrong_password = median_seconds("demo", "wrong")
        unknown_user = median_seconds("nobody", "wrong")
        self.assertGreater(unknown_user, 0.5 * wrong_password,
                           f"unknown user {unknown_user:.3f} s, wrong password {wrong_password:.3f} s")

    def test_login_body_must_match_the_connection(self):
        for name, password in [("jan", "jan"), ("demo", "wrong"), ("", "")]:
            with self.subTest(name=name, password=password):
                r = soap_call(self.port, "login", "login", [("USERNAME", name), ("PASSWORD", password)])
                self.assertFault(r, "Invalid user name or password")

    def test_every_fault_has_four_parts(self):
        unknown_op = soap_call(self.port, "nothing", "nothing", [("ID", 1)])
        broken = http(self.port, "POST", SERVICE_PATH, b"<SOAP-ENV:Envelope><oops",
                      [("Host", "x"), ("Authorization", basic("demo", "demo"))])
        refused = delete(self.port, 424242)
        for name, r in [("unknown operation", unknown_op), ("not xml", broken), ("refused", refused)]:
            with self.subTest(name):
                parts = self.assertFault(r)
                self.assertTrue(parts["faultcode"][1].startswith("SOAP-ENV:"), parts)
                self.assertEqual(r.header("content-type"), "text/xml; charset=utf-8")
        self.assertEqual(fault_parts(refused)["faultactor"][1], "urn:hlwsdl#deleteUur")

    def test_prefix_declared_by_the_request_is_kept(self):
        body = envelope("login", [("USERNAME", "demo"), ("PASSWORD", "demo")]).replace(
            b'<SOAP-ENV:Envelope ', b'<SOAP-ENV:Envelope xmlns:hl="urn:hlwsdl" ')
        r = http(self.port, "POST", SERVICE_PATH, body,
                 [("Host", "x"), ("Authorization", basic("demo", "demo"))])
        self.assertEqual(result_number(r, "login"), DEMO)

    def test_service_description(self):
        r = http(self.port, "GET", SERVICE_PATH + "?wsdl", headers=[("Host", f"127.0.0.1:{self.port}")])
        self.assertEqual(r.status, 200)
        doc = r.xml()
        root = child(doc, "definitions")
        self.assertIsNotNone(root, "root must be an unprefixed definitions element")
        messages = {m.getAttribute("name"): m for m in elements(root) if m.tagName == "message"}
        parts = [p.getAttribute("name") for p in elements(messages["getUrenschrijvenProjectdataRequest"])
                 if p.tagName == "part"]
        self.assertIn("GEENVELDINFO", parts)  # hpd_get2
        self.assertIn("searchUrenschrijvenProjectdataRequest", messages)  # hpd_search1
        self.assertIn("getUrenschrijvenVelddataRequest", messages)  # hfd_get
        address = doc.getElementsByTagName("soap:address")[0].getAttribute("location")
        self.assertEqual(address, f"http://127.0.0.1:{self.port}/webservice/hlwsdl.php")
        # The week-status update answers the action updateWeekstatus.
        actions = [o.getAttribute("soapAction") for o in doc.getElementsByTagName("soap:operation")]
        self.assertIn("urn:hlwsdl#updateWeekstatus", actions)

    def test_behind_a_reverse_proxy(self):
        proxied = [("Host", "hours.example.org:8443"), ("X-Forwarded-Proto", "https")]
        wsdl = http(self.port, "GET", SERVICE_PATH + "?wsdl", headers=proxied)
        address = wsdl.xml().getElementsByTagName("soap:address")[0].getAttribute("location")
        self.assertEqual(address, "https://hours.example.org:8443/webservice/hlwsdl.php")
        moved = http(self.port, "POST", "/moved/webservice/hlwsdl.php", b"x", proxied)
        self.assertEqual(moved.header("location"), "https://hours.example.org:8443/webservice/hlwsdl.php")

    def test_redirect_address(self):
        login = [("USERNAME", "demo"), ("PASSWORD", "demo")]
        r = soap_call(self.port, "login", "login", login, path="/moved/webservice/hlwsdl.php")
        self.assertEqual(r.status, 301)
        self.assertEqual(r.header("location"), f"http://127.0.0.1:{self.port}/webservice/hlwsdl.php")
        twice = soap_call(self.port, "login", "login", login, path="/moved/moved/webservice/hlwsdl.php")
        self.assertEqual(twice.status, 301)
        self.assertEqual(twice.header("location"), f"http://127.0.0.1:{self.port}/moved/webservice/hlwsdl.php")
        # The desktop client names the host without its port; the redirect keeps the port the
        # request really came in on.
        bare = http(self.port, "POST", "/moved/webservice/hlwsdl.php", b"x", [("Host", "127.0.0.1")])
        self.assertEqual(bare.header("location"), f"http://127.0.0.1:{self.port}/webservice/hlwsdl.php")
        # The service also answers under a sub-folder, as for a web application installed there.
        sub = soap_call(self.port, "login", "login", login, path="/horalux/webservice/hlwsdl.php")
        self.assertEqual(result_number(sub, "login"), DEMO)

    def test_other_addresses(self):
        # The web pages (test_web_pages) ask for the same credentials as the service.
        for path in ["/", "/main.php?path=urenregistratie", "/x/index.php"]:
            with self.subTest(path=path):
                self.assertEqual(http(self.port, "GET", path, headers=[("Host", "x")]).status, 401)
                self.assertEqual(http(self.port, "GET", path, headers=[
                    ("Host", "x"), ("Authorization", basic("demo", "demo"))]).status, 200)
        for path in ["/sql/schema.sql", "/router.php", "/README.md", "/webservice/other.php"]:
            with self.subTest(path=path):
                r = http(self.port, "GET", path, headers=[("Host", "x")])
                self.assertEqual(r.status, 404)
                self.assertNotIn(b"CREATE TABLE", r.body)


class Reading(ServiceCase):
    """The read operations against the untouched seed."""

    def test_week_states_in_every_state(self):
        cases = [(T, W0, "O", ""), (T_3, W0, "O", ""), ("2026-12-13", W1, "R", ""),
                 (W2, W2, "G", "Akkoord"), ("2026-11-29", W3, "W", "Reistijd ontbreekt, graag aanvullen"),
                 (W4, W4, "O", "")]
        for day, monday, status, remark in cases:
            with self.subTest(day=day):
                r = get_weekstatus(self.port, day)
                record = child(self.assertOk(r, "getWeekstatus"), "RECORD")
                names = [n for n, _ in values(record)]
                self.assertEqual(names, ["MEDEWERKERID", "DATUM", "PROJECTID", "STATUS", "OPMERKING",
                                         "BEHEERDERID", "LASTMUTATION", "RUSER", "RTIME", "GUSER", "GTIME"])
                self.assertEqual(text(child(record, "DATUM")), monday)
                self.assertEqual(text(child(record, "STATUS")), status)
                self.assertEqual(text(child(record, "OPMERKING")), remark)
                self.assertEqual(text(child(record, "BEHEERDERID")), str(MANAGER))

    def test_manager_sees_the_week_states_of_his_employees(self):
        r = soap_call(self.port, "getMedewerkersWeekstatussen", "getMedewerkersWeekstatussen",
                      [("BEHEERDERID", MANAGER)], user="manager")
        data = child(self.assertOk(r, "getMedewerkersWeekstatussen"), "DATA")
        got = [(text(child(i, "MEDEWERKERID")), text(child(i, "DATUM")), text(child(i, "STATUS")),
                text(child(i, "NAAM"))) for i in elements(data)]
        self.assertEqual(got, [("1", W1, "R", "Demo Gebruiker"), ("2", W1, "R", "Jan Jansen"),
                               ("1", W2, "G", "Demo Gebruiker"), ("1", W3, "W", "Demo Gebruiker")])
        for item in elements(data):
            self.assertEqual([n for n, _ in values(item)],
                             ["DATUM", "STATUS", "OPMERKING", "LASTMUTATION", "MEDEWERKERID",
                              "BEHEERDERID", "PROJECTID", "NAAM"])
            self.assertRegex(text(child(item, "LASTMUTATION")), r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")
        # An employee without employees gets an empty list; nobody reads another manager's list.
        own = soap_call(self.port, "getMedewerkersWeekstatussen", "getMedewerkersWeekstatussen",
                        [("BEHEERDERID", DEMO)])
        self.assertEqual(elements(child(self.assertOk(own, "getMedewerkersWeekstatussen"), "DATA")), [])
        self.assertFault(soap_call(self.port, "getMedewerkersWeekstatussen", "getMedewerkersWeekstatussen",
                                   [("BEHEERDERID", MANAGER)]), "Not allowed")

    def test_project_tree_shapes(self):
        r = project_data(self.port)
        self.assertOk(r, "getUrenschrijvenProjectdata")
        lines = booking_lines(r)
        self.assertEqual({b: path for b, (path, _) in lines.items()}, {
            5001: ["Horalux Intern", "Algemeen"],
            5002: ["Horalux Intern", "Verlof"],
            5003: ["Acme Corporation", "Website relaunch", "Ontwerp"],
            5004: ["Acme Corporation", "Website relaunch", "Ontwikkeling", "Backend"],
            5005: ["Acme Corporation", "Website relaunch", "Ontwikkeling", "Frontend"],
            5006: ["Acme Corporation", "Support"],
            5007: ["Bakkerij De Vries", "Kassasysteem"],
        })  # 5008 (Fase 2) follows 310's booking line, so only search shows it
        top = elements(child(response_element(r, "getUrenschrijvenProjectdata"), "DATA"))
        self.assertEqual([(text(child(t, "ID")), text(child(t, "TYPE"))) for t in top],
                         [("100", "K"), ("200", "K"), ("300", "K")])
        kassa = elements(child(elements(child(top[2], "DATA"))[0], "DATA"))
        self.assertEqual([(text(child(k, "ID")), text(child(k, "TYPE"))) for k in kassa],
                         [("5007", ""), ("311", "P")])
        line = lines[5004][1]
        self.assertEqual(text(child(line, "PAR")), "213")

    def test_field_definitions_of_every_kind(self):
        lines = booking_lines(project_data(self.port))

        def fields(booking):
            result = []
            for f in elements(child(lines[booking][1], "FIELDS")):
                select = child(f, "SELECT")
                options = None
                if select is not None:
                    options = [(text(child(o, "NAME")), text(child(o, "VALUE")))
                               for o in elements(child(select, "OPTION"))]
                result.append((text(child(f, "NAAM")), text(child(f, "DESC")), text(child(f, "TYPE")),
                               options, text(child(f, "VERPLICHT"))))
            return result

        self.assertEqual(fields(5004), [
            ("KM", "Kilometers", "int(4)", None, "0"),
            ("KOSTEN", "Onkosten", "float(5,2)", None, "0"),
            ("ACTIVITEIT", "Activiteit", "int(2)", [("Analyse", "1"), ("Bouw", "2"), ("Test", "3")], "1"),
            ("OPMERKING", "Opmerking", "text", None, "0")])
        self.assertEqual(fields(5005), [
            ("NOTITIE", "Notitie", "text", None, "0"),
            ("LOCATIE", "Locatie", "varchar(30)", [], "0"),  # SELECT without OPTION
            ("OPMERKING", "Opmerking", "text", None, "0")])
        self.assertIsNone(child(child(elements(child(lines[5005][1], "FIELDS"))[1], "SELECT"), "OPTION"))
        self.assertEqual(fields(5003)[0][:3], ("REFERENTIE", "Referentie", "varchar(20)"))
        self.assertEqual(fields(5002), [])

    def test_hour_entries_of_the_period(self):
        lines = booking_lines(project_data(self.port))
        self.assertEqual(entries(lines[5004][1]), [
            (9001, T, 3.5, [("KM", "12"), ("KOSTEN", "4.50"), ("ACTIVITEIT", "2"),
                            ("OPMERKING", "Review van de API\nen de tests")]),
            (9002, T, 2.0, [("KM", ""), ("KOSTEN", ""), ("ACTIVITEIT", "3"), ("OPMERKING", "")])])
        self.assertEqual(entries(lines[5005][1]), [
            (9005, T_1, 2.25, [("NOTITIE", "Formulieren  met  dubbele  spaties"), ("LOCATIE", ""),
                               ("OPMERKING", "")])])
        self.assertEqual(entries(lines[5001][1])[0][:3], (9003, T, 1.5))
        # Monday of W-1 lies in the period 12-10 .. 12-17, Wednesday of W-1 (12-09) does not.
        self.assertEqual([e[0] for e in entries(lines[5006][1])], [9004])
        item = elements(child(lines[5006][1], "UURDATA"))[0]
        self.assertEqual([n for n, _ in values(item)][:8],
                         ["ID", "RESOURCEID", "DATUM", "UREN_DREMPEL", "UREN_GESCHREVEN", "EENHEDEN",
                          "FACTUURNR", "UREN"])
        self.assertEqual(text(child(item, "RESOURCEID")), "5006")
        self.assertEqual(float(text(child(item, "UREN_DREMPEL"))), 40)
        self.assertEqual(float(text(child(item, "UREN_GESCHREVEN"))), 38)

    def test_only_written_and_warnings(self):
        written = booking_lines(project_data(self.port, only_written=1))
        self.assertEqual(sorted(written), [5001, 5003, 5004, 5005, 5006, 5007])
        r = project_data(self.port, datum=W4, days=7, only_written=1)
        self.assertEqual(sorted(booking_lines(r)), [5001, 5002, 5003])
        self.assertEqual(warnings(r, "getUrenschrijvenProjectdata"),
                         ["The hours of 2026-11-18 add up to 25.00, more than 24 hours."])
        self.assertEqual(warnings(project_data(self.port), "getUrenschrijvenProjectdata"), [])

    def test_search(self):
        def items(r):
            return [(int(text(child(i, "ID"))), int(text(child(i, "PAR"))), text(child(i, "NAAMPAD")))
                    for i in elements(child(response_element(r, "searchUrenschrijvenProjectdata"), "DATA"))]

        everything = items(search(self.port))
        self.assertEqual(len(everything), 8)
        self.assertIn((5008, 311, "Bakkerij De Vries / Kassasysteem / Fase 2"), everything)
        self.assertIn((5004, 213, "Acme Corporation / Website relaunch / Ontwikkeling / Backend"), everything)
        cases = [
            ({"query": "back"}, [5004]),
            ({"query": "ACME-SUP"}, [5006]),
            ({"query": "nothing like it"}, []),
            ({"parent": 210, "depth": 1}, [5003]),
            ({"parent": 210}, [5003, 5004, 5005]),
            ({"only_written": 1, "datum": T, "days": 1}, [5001, 5004]),
            ({"employee": JAN, "user": "jan", "query": "archief"}, [5009]),
        ]
        for args, expected in cases:
            with self.subTest(**args):
                self.assertEqual([i[0] for i in items(search(self.port, **args))], expected)

    def test_access_to_other_employees(self):
        self.assertFault(project_data(self.port, employee=JAN), "Not allowed")
        self.assertFault(get_weekstatus(self.port, T, employee=JAN), "Not allowed")
        self.assertFault(search(self.port, employee=MANAGER), "Not allowed")
        self.assertOk(project_data(self.port, employee=DEMO, user="manager"), "getUrenschrijvenProjectdata")
        self.assertOk(get_weekstatus(self.port, T, employee=JAN, user="manager"), "getWeekstatus")
        self.assertFault(project_data(self.port, employee=99), "Unknown employee")

    def test_parameters_are_checked(self):
        cases = [(project_data(self.port, datum="17-12-2026"), "Invalid date"),
                 (project_data(self.port, datum="2026-02-30"), "Invalid date"),
                 (project_data(self.port, days=0), "Invalid parameter"),
                 (get_weekstatus(self.port, ""), "Invalid date")]
        for r, faultstring in cases:
            self.assertFault(r, faultstring)


class Writing(ServiceCase):
    """Hour entries really change what the next read returns."""

    fresh_per_test = True

    def day_entries(self, booking, user="demo", employee=DEMO):
        lines = booking_lines(project_data(self.port, employee=employee, user=user))
        return [e for e in entries(lines[booking][1]) if e[1] == T] if booking in lines else []

    def test_insert_update_delete_round_trip(self):
        remark = "Twee regels\r\nmet\t& en <tekens>, \"quotes\" 'x', café en &#x41;"
        r = insert(self.port, 5004, T, 1.25, [("KM", "7"), ("KOSTEN", "12.5"), ("ACTIVITEIT", "1"),
                                               ("OPMERKING", remark)])
        new_id = result_number(r, "insertUur", "ID")
        self.assertGreaterEqual(new_id, 9031)
        self.assertEqual(warnings(r, "insertUur"), [])
        self.assertIn((new_id, T, 1.25, [("KM", "7"), ("KOSTEN", "12.5"), ("ACTIVITEIT", "1"),
                                         ("OPMERKING", remark)]), self.day_entries(5004))

        r = update(self.port, new_id, 5004, T, 2.5, [("KM", "8"), ("KOSTEN", "12.5"), ("ACTIVITEIT", "3"),
                                                     ("OPMERKING", "")])
        self.assertEqual(result_number(r, "updateUur"), 1)
        self.assertIn((new_id, T, 2.5, [("KM", "8"), ("KOSTEN", "12.5"), ("ACTIVITEIT", "3"),
                                        ("OPMERKING", "")]), self.day_entries(5004))

        r = delete(self.port, new_id)
        self.assertEqual(result_number(r, "deleteUur"), 1)
        self.assertNotIn(new_id, [e[0] for e in self.day_entries(5004)])
        self.assertFault(delete(self.port, new_id), "Unknown hour entry")

    def test_a_remark_in_an_8_bit_code_page_is_read_as_windows_1252(self):
        body = envelope("insertUur", [("RECORD", hour_record(0, 5001, T, 1, [("OPMERKING", "PLACEHOLDER")]))])
        body = body.replace(b"PLACEHOLDER", "caf\u00e9 \u20ac5".encode("cp1252"))
        r = http(self.port, "POST", SERVICE_PATH, body, [("Host", "x"), ("Authorization", basic("demo", "demo"))])
        new_id = result_number(r, "insertUur", "ID")
        self.assertIn((new_id, T, 1.0, [("OPMERKING", "caf\u00e9 \u20ac5")]), self.day_entries(5001))

    def test_quick_entry_without_fields_and_new_project_row(self):
        # The day field of a row made from a search item inserts hours alone.
        r = insert(self.port, 5008, T, 3)
        new_id = result_number(r, "insertUur", "ID")
        self.assertEqual(warnings(r, "insertUur"), [])
        # Kassasysteem's own booking line (5007, written on T-3) hides its sub-project; in a
        # period without 5007's entries Kassasysteem is a group and Fase 2 a row of its own.
        self.assertNotIn(5008, booking_lines(project_data(self.port, only_written=1)))
        lines = booking_lines(project_data(self.port, datum=T, days=1, only_written=1))
        self.assertEqual(lines[5008][0], ["Bakkerij De Vries", "Kassasysteem", "Fase 2"])
        self.assertEqual(entries(lines[5008][1]), [(new_id, T, 3.0, [])])
        self.assertEqual(result_number(delete(self.port, new_id), "deleteUur"), 1)

    def test_update_keeps_values_not_sent(self):
        update(self.port, 9002, 5004, T, 2.75, [("OPMERKING", "alleen dit")])
        got = [e for e in self.day_entries(5004) if e[0] == 9002][0]
        self.assertEqual(got, (9002, T, 2.75, [("KM", ""), ("KOSTEN", ""), ("ACTIVITEIT", "3"),
                                               ("OPMERKING", "alleen dit")]))

    def test_warnings(self):
        # demo's day T starts with 7 hours; Support (5006) with 38 of its 40-hour threshold.
        cases = [
            (5006, 3, [("TICKET", "SUP-2000")],
             ["Project 'Support' has 41.00 hours written, more than its threshold of 40.00 hours."]),
            (5004, 1, [("KM", "3")], ["Field 'Activiteit' is mandatory."]),
            (5001, 14, [], ["The hours of 2026-12-17 add up to 25.00, more than 24 hours."]),
            (5006, 1, [], ["The hours of 2026-12-17 add up to 26.00, more than 24 hours.",
                           "Project 'Support' has 42.00 hours written, more than its threshold of 40.00 hours.",
                           "Field 'Ticketnummer' is mandatory."]),
        ]
        for booking, hours, extra, expected in cases:
            with self.subTest(booking=booking, hours=hours):
                r = insert(self.port, booking, T, hours, extra)
                self.assertEqual(warnings(r, "insertUur"), expected)
        # Updates warn too; the warnings leave the entries saved.
        r = update(self.port, 9003, 5001, T, 1.75, [("OPMERKING", "x")])
        self.assertEqual(warnings(r, "updateUur"),
                         ["The hours of 2026-12-17 add up to 26.25, more than 24 hours."])
        self.assertEqual(sum(e[2] for b in (5001, 5004, 5006) for e in self.day_entries(b)), 26.25)

    def test_values_are_checked(self):
        cases = [
            ([("KM", "12345")], "Invalid field value"),
            ([("KM", "1a")], "Invalid field value"),
            ([("KOSTEN", "123456")], "Invalid field value"),
            ([("KOSTEN", "1.234")], "Invalid field value"),
            ([("ACTIVITEIT", "9")], "Invalid field value"),
            ([("ONBEKEND", "1")], "Unknown field"),
        ]
        for extra, faultstring in cases:
            with self.subTest(extra=extra):
                self.assertFault(insert(self.port, 5004, T, 1, extra), faultstring)
        self.assertFault(insert(self.port, 5003, T, 1, [("REFERENTIE", "x" * 21)]), "Invalid field value")
        self.assertFault(insert(self.port, 5007, T, 1, [("FASE", "XX")]), "Invalid field value")
        for hours in [0, -1, 24.5]:
            with self.subTest(hours=hours):
                self.assertFault(insert(self.port, 5001, T, hours), "Invalid hours")
        self.assertFault(insert(self.port, 5009, T, 1), "Unknown project")  # not assigned to demo
        self.assertFault(insert(self.port, 5001, "2026-13-01", 1), "Invalid date")

    def test_entries_belong_to_their_employee(self):
        self.assertFault(update(self.port, 9020, 5004, T, 1, user="demo"), "Unknown hour entry")
        self.assertFault(delete(self.port, 9001, user="jan"), "Unknown hour entry")
        self.assertEqual(self.day_entries(5004, user="jan", employee=JAN)[0][:3], (9020, T, 4.0))


class Weeks(ServiceCase):
    """Locked weeks and the week-status update."""

    fresh_per_test = True

    def test_locked_weeks_refuse_changes(self):
        for day, state in [("2026-12-08", "submitted"), ("2026-12-01", "approved"), ("2026-11-25", "disapproved")]:
            with self.subTest(day=day):
                parts = self.assertFault(insert(self.port, 5001, day, 1), "Week locked")
                self.assertIn(state, parts["detail"][1])
        self.assertFault(update(self.port, 9010, 5001, W1, 7), "Week locked")
        self.assertFault(delete(self.port, 9010), "Week locked")
        self.assertFault(delete(self.port, 9014), "Week locked")
        # Moving an open week's entry into a locked week is refused as well.
        self.assertFault(update(self.port, 9003, 5001, W1, 1.5), "Week locked")
        # Open weeks (W0, W-4) accept changes.
        self.assertEqual(result_number(update(self.port, 9015, 5002, "2026-11-18", 6), "updateUur"), 1)

    def test_submit_approve_reopen(self):
        r = set_weekstatus(self.port, T, "R", remark="Klaar")
        self.assertEqual(result_number(r, "setWeekstatus"), 1)
        record = child(response_element(get_weekstatus(self.port, T), "getWeekstatus"), "RECORD")
        self.assertEqual((text(child(record, "STATUS")), text(child(record, "OPMERKING")),
                          text(child(record, "RUSER"))), ("R", "Klaar", str(DEMO)))
        self.assertRegex(text(child(record, "RTIME")), r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")
        listed = soap_call(self.port, "getMedewerkersWeekstatussen", "getMedewerkersWeekstatussen",
                           [("BEHEERDERID", MANAGER)], user="manager")
        first = elements(child(response_element(listed, "getMedewerkersWeekstatussen"), "DATA"))[0]
        self.assertEqual((text(child(first, "DATUM")), text(child(first, "STATUS")),
                          text(child(first, "OPMERKING"))), (W0, "R", "Klaar"))

        # Now locked: no more changes, no second submission, and employees cannot approve.
        self.assertFault(insert(self.port, 5001, T, 1), "Week locked")
        self.assertFault(delete(self.port, 9003), "Week locked")
        self.assertFault(set_weekstatus(self.port, T, "R"), "Week locked")
        self.assertFault(set_weekstatus(self.port, T, "G"), "Not allowed")
        self.assertFault(set_weekstatus(self.port, T, "R", employee=JAN, user="demo"), "Not allowed")

        self.assertEqual(result_number(set_weekstatus(self.port, T, "G", user="manager"), "setWeekstatus"), 1)
        status = child(child(response_element(get_weekstatus(self.port, T), "getWeekstatus"), "RECORD"), "STATUS")
        self.assertEqual(text(status), "G")
        self.assertFault(set_weekstatus(self.port, T, "W", user="manager"), "Week not submitted")
        self.assertEqual(result_number(set_weekstatus(self.port, T, "O", user="manager"), "setWeekstatus"), 1)
        self.assertOk(insert(self.port, 5001, T, 1), "insertUur")

    def test_submitting_an_empty_week_warns(self):
        r = set_weekstatus(self.port, "2026-10-07", "R", employee=JAN, user="jan")
        self.assertEqual(warnings(r, "setWeekstatus"), ["The submitted week of 2026-10-05 holds no hours."])
        self.assertFault(set_weekstatus(self.port, T, "X"), "Unknown week status")


class WithoutSearch(ServiceCase):
    service_args = ("--no-search",)

    def test_description_and_operation_lack_search(self):
        wsdl = http(self.port, "GET", SERVICE_PATH + "?wsdl", headers=[("Host", "x")])
        names = [m.getAttribute("name") for m in wsdl.xml().getElementsByTagName("message")]
        self.assertNotIn("searchUrenschrijvenProjectdataRequest", names)
        self.assertIn("getUrenschrijvenProjectdataRequest", names)
        self.assertFault(search(self.port))
        self.assertOk(project_data(self.port), "getUrenschrijvenProjectdata")


class BigAccount(ServiceCase):
    service_args = ("--big-account", "120")

    def test_many_bookings_four_levels_deep_with_hours_on_some(self):
        lines = booking_lines(project_data(self.port, employee=4, datum="2026-12-14", user="big"))
        self.assertEqual(len(lines), 120)
        path, line = lines[200017]
        self.assertEqual(path, ["Klant 0", "Programma 0.0", "Project 0.0.1", "Deelproject 0.0.1.7"])
        with_hours = [b for b, (_, l) in lines.items() if entries(l)]
        self.assertEqual(len(with_hours), 8)  # every sixteenth
        self.assertIn((T, 0.25), [(d, h) for _, d, h, _ in entries(lines[200016][1])])
        items = elements(child(response_element(search(self.port, employee=4, user="big"),
                                                "searchUrenschrijvenProjectdata"), "DATA"))
        self.assertEqual(len(items), 120)
        # The seeded accounts are unchanged.
        self.assertFalse([b for b in booking_lines(project_data(self.port)) if b >= 200000])


def live_processes_in_group(pgid):
    """Processes of the process group that are still running (zombies do not count)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == pgid and fields[0] != "Z":
                found.append(int(entry))
    return found


NGINX = next((p for p in ("/usr/sbin/nginx", shutil.which("nginx")) if p and os.path.exists(p)), None)


@unittest.skipUnless(NGINX and shutil.which("openssl"), "nginx and openssl are needed")
class BehindTlsProxy(ServiceCase):
    """nginx with TLS in front, configured as the client's tests configure it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        for sub in ("body", "proxy", "fastcgi", "uwsgi", "scgi"):
            os.makedirs(os.path.join(d, "tmp", sub))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                        "-keyout", f"{d}/key.pem", "-out", f"{d}/cert.pem"], check=True, capture_output=True)
        cls.tls_port = free_port()
        with open(f"{d}/nginx.conf", "w") as conf:
            conf.write(f"""daemon off; master_process off; worker_processes 1;
pid {d}/nginx.pid; error_log {d}/error.log warn;
events {{ worker_connections 64; }}
http {{
  access_log off;
  client_body_temp_path {d}/tmp/body; proxy_temp_path {d}/tmp/proxy;
  fastcgi_temp_path {d}/tmp/fastcgi; uwsgi_temp_path {d}/tmp/uwsgi; scgi_temp_path {d}/tmp/scgi;
  keepalive_timeout 0; chunked_transfer_encoding off;
  server {{
    listen 127.0.0.1:{cls.tls_port} ssl;
    ssl_certificate {d}/cert.pem; ssl_certificate_key {d}/key.pem;
    location / {{
      proxy_pass http://127.0.0.1:{cls.port};
      proxy_http_version 1.0;
      proxy_set_header Host $http_host;
      proxy_set_header X-Forwarded-Proto $scheme;
    }}
  }}
}}
""")
        cls.nginx = subprocess.Popen([NGINX, "-e", f"{d}/error.log", "-p", d, "-c", f"{d}/nginx.conf"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.context = ssl.create_default_context(cafile=f"{d}/cert.pem")
        deadline = time.time() + 30  # generous for a busy machine
        while True:
            try:
                socket.create_connection(("127.0.0.1", cls.tls_port), timeout=1).close()
                break
            except OSError:
                if cls.nginx.poll() is not None or time.time() >= deadline:
                    log = open(f"{d}/error.log", errors="replace").read() \
                        if os.path.exists(f"{d}/error.log") else ""
                    cls.tearDownClass()
                    raise RuntimeError("nginx did not start:\n" + log)
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.nginx.terminate()
        cls.nginx.wait(timeout=10)
        cls.folder.cleanup()
        super().tearDownClass()

    def https(self, path, body, headers):
        lines = [f"POST {path} HTTP/1.1", f"Host: 127.0.0.1:{self.tls_port}"] + \
                [f"{n}: {v}" for n, v in headers] + [f"Content-Length: {len(body)}"]
        with socket.create_connection(("127.0.0.1", self.tls_port), timeout=20) as raw:
            with self.context.wrap_socket(raw, server_hostname="127.0.0.1") as tls:
                tls.sendall(("\r\n".join(lines) + "\r\n\r\n").encode() + body)
                chunks = []
                while True:
                    try:
                        data = tls.recv(65536)
                    except ssl.SSLZeroReturnError:
                        break
                    if not data:
                        break
                    chunks.append(data)
        return Response(b"".join(chunks))

    def test_calls_over_tls(self):
        auth = [("Authorization", basic("demo", "demo")), ("Accept-Encoding", "gzip"),
                ("Content-Type", "text/xml; charset=utf-8")]
        login = self.https(SERVICE_PATH, envelope("login", [("USERNAME", "demo"), ("PASSWORD", "demo")]),
                           auth + [("SOAPAction", '"urn:hlwsdl#login"')])
        self.assertEqual(result_number(login, "login"), DEMO)
        body = envelope("getUrenschrijvenProjectdata", [("MEDEWERKERID", DEMO), ("DATUM", "2026-01-01"),
                                                        ("DAGEN", 366), ("ALLEENGESCHREVEN", 0)])
        big = self.https(SERVICE_PATH, body, auth)
        for r in (login, big):
            self.assertEqual(r.header("content-encoding"), "gzip")
            self.assertIsNone(r.header("transfer-encoding"))
            self.assertEqual(r.all("content-length"), [str(len(r.wire_body))])
        self.assertIn(5004, booking_lines(big))
        moved = self.https("/moved" + SERVICE_PATH, b"x", auth)
        self.assertEqual(moved.status, 301)
        self.assertEqual(moved.header("location"), f"https://127.0.0.1:{self.tls_port}{SERVICE_PATH}")
        refused = self.https(SERVICE_PATH, body, [("Authorization", basic("demo", "x"))])
        self.assertEqual(refused.status, 401)


class SignInCache(unittest.TestCase):
    """Credentials that passed the password hash check are taken for a while without another one.
    Shown without timing: once signed in, a changed hash in the database does not refuse the same
    credentials until their sign-in has expired."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.db = os.path.join(cls.folder.name, "demo.sqlite")
        cls.service = DemoService(db=cls.db)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.folder.cleanup()

    def sql(self, statement, *args):
        with sqlite3.connect(self.db, timeout=10) as connection:
            return connection.execute(statement, args).fetchall()

    def login_status(self, user, password):
        return soap_call(self.service.port, "login", "login",
                         [("USERNAME", user), ("PASSWORD", password)], user=user,
                         password=password).status

    def test_one_hash_check_per_sign_in(self):
        self.assertEqual(self.login_status("jan", "jan"), 200)
        rows = self.sql("SELECT key, employee_id FROM sign_in")
        self.assertEqual([r[1] for r in rows], [JAN])
        # The table names the sign-in by a keyed hash: neither the name nor the password is in it.
        self.assertNotIn("jan", rows[0][0])
        self.assertRegex(rows[0][0], r"^[0-9a-f]{64}$")
        # A hash that no password fits: only the remembered sign-in lets jan in now.
        self.sql("UPDATE employee SET password_hash = 'x' WHERE id = ?", JAN)
        for name, user, password, status in [
                ("same credentials, no new check", "jan", "jan", 200),
                ("another password is checked and refused", "jan", "wrong", 401),
                ("the name of another account with jan's password", "demo", "jan", 401),
                ("unknown user", "nobody", "jan", 401)]:
            with self.subTest(name):
                self.assertEqual(self.login_status(user, password), status)
        self.assertEqual(len(self.sql("SELECT key FROM sign_in")), 1, "refusals are not remembered")
        # Expired: checked against the hash again, which now refuses.
        self.sql("UPDATE sign_in SET expires = 0")
        self.assertEqual(self.login_status("jan", "jan"), 401)


class Lifecycle(unittest.TestCase):
    def test_database_file_keeps_data_across_restarts(self):
        with tempfile.TemporaryDirectory() as folder:
            db = os.path.join(folder, "demo.sqlite")
            first = DemoService(db=db)
            try:
                new_id = result_number(insert(first.port, 5002, T, 4), "insertUur", "ID")
            finally:
                first.stop()
            second = DemoService(db=db, today="2020-01-01")  # an existing file is not seeded again
            try:
                lines = booking_lines(project_data(second.port, only_written=1))
                self.assertIn((new_id, T, 4.0, []), entries(lines[5002][1]))
            finally:
                second.stop()

    def test_stop_ends_every_process_and_removes_the_temp_database(self):
        service = DemoService()
        match = re.search(r"database (\S+)\)", service.output())
        self.assertIsNotNone(match, service.output())
        db = match.group(1)
        self.assertTrue(os.path.exists(db))
        service.process.send_signal(signal.SIGKILL)  # even so, PHP itself is what ends
        service.process.wait(timeout=10)
        deadline = time.time() + 20  # bounds generous for a busy machine
        while live_processes_in_group(service.process.pid) and time.time() < deadline:
            time.sleep(0.1)
        self.assertEqual(live_processes_in_group(service.process.pid), [])
        with self.assertRaises(OSError):
            http(service.port, "GET", "/", headers=[("Host", "x")], timeout=2)
        while os.path.exists(db) and time.time() < deadline:
            time.sleep(0.1)
        self.assertFalse(os.path.exists(db))
        service.stop()

    def test_a_taken_port_fails_the_start(self):
        first = DemoService()
        try:
            with self.assertRaises(RuntimeError):
                DemoService(port=first.port)
        finally:
            first.stop()

    def test_refuses_bad_arguments(self):
        for args in [[], ["--port", "x"], ["--port", "70000"], ["--port", "1", "--bogus"]]:
            with self.subTest(args=args):
                r = subprocess.run([SCRIPT, *args], capture_output=True, timeout=10)
                self.assertEqual(r.returncode, 2)


if __name__ == "__main__":
    unittest.main()
