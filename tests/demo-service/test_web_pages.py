"""Tests of the demo service's web pages over raw HTTP: sign-in, the week page, the refusals, and
that approving or sending a week back in the overviews changes exactly what the SOAP operations
getWeekstatus and getMedewerkersWeekstatussen answer afterwards."""

import calendar
import html
import os
import re
import sqlite3
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soapclient import (DemoService, basic, child, elements, http, response_element, soap_call,  # noqa: E402
                        values)
from test_demo_service import (DEMO, JAN, MANAGER, T, W1, W2, ServiceCase, booking_lines, entries,  # noqa: E402
                               get_weekstatus, insert, project_data, set_weekstatus)

OVERVIEWS = "/main.php?path=urenmanagement/weekoverzichten"
STAMP = r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$"


def moment(year, month, day, hour=12, minute=0):
    """Seconds since 1970 of a UTC time."""
    return calendar.timegm((year, month, day, hour, minute, 0))


def week_path(seconds, employee=None):
    path = f"/main.php?path=urenregistratie&nieuwetijd={seconds}"
    return path if employee is None else f"{path}&medewerkerid={employee}"


def page(port, path, user=None, password=None, method="GET", form=None):
    headers = [("Host", f"127.0.0.1:{port}")]
    if user is not None:
        headers.append(("Authorization", basic(user, user if password is None else password)))
    body = b""
    if form is not None:
        body = urllib.parse.urlencode(form).encode()
        headers.append(("Content-Type", "application/x-www-form-urlencoded"))
    return http(port, method, path, body, headers)


def page_text(response):
    return response.body.decode("utf-8")


def table_rows(response, table_class):
    """The rows of the table with that class: [[cell text, ...], ...], tags removed."""
    match = re.search(rf'<table class="{table_class}">(.*?)</table>', page_text(response), re.S)
    if not match:
        return []
    return [[plain(cell) for cell in re.findall(r"<t[dh][^>]*>(.*?)</t[dh]>", row, re.S)]
            for row in re.findall(r"<tr[^>]*>(.*?)</tr>", match.group(1), re.S)]


def plain(markup):
    """The text of some HTML: tags removed, entities undone, white space folded."""
    return " ".join(html.unescape(re.sub(r"<[^>]*>", " ", markup)).split())


def state_box(response):
    match = re.search(r'<section class="state[^"]*" data-state="(\w)">(.*?)</section>', page_text(response), re.S)
    return match.group(1), plain(match.group(2))


def weekstate(port, datum, employee, user):
    record = child(response_element(get_weekstatus(port, datum, employee=employee, user=user), "getWeekstatus"),
                   "RECORD")
    return dict(values(record))


def manager_list(port):
    r = soap_call(port, "getMedewerkersWeekstatussen", "getMedewerkersWeekstatussen", [("BEHEERDERID", MANAGER)],
                  user="manager")
    return [dict(values(item)) for item in
            elements(child(response_element(r, "getMedewerkersWeekstatussen"), "DATA"))]


def token(port, user="manager"):
    match = re.search(r'name="token" value="([0-9a-f]+)"', page_text(page(port, OVERVIEWS, user)))
    return match.group(1) if match else None


def decide(port, employee, week, action, remark="", user="manager", form_token=None, extra=()):
    form = [("token", form_token if form_token is not None else token(port, user)),
            ("medewerkerid", employee), ("week", week), ("actie", action), ("opmerking", remark), *extra]
    return page(port, OVERVIEWS, user, method="POST", form=form)


class PageCase(ServiceCase):
    service_env = {"TZ": "UTC"}  # the weeks of the moments below are those of UTC days

    def assertPage(self, response, status, *texts):
        body = page_text(response)
        self.assertEqual(response.status, status, body[-600:])
        self.assertEqual(response.header("content-type"), "text/html; charset=utf-8")
        self.assertIn("frame-ancestors 'none'", response.header("content-security-policy") or "")
        for wanted in texts:
            self.assertIn(wanted, html.unescape(body))
        for leak in ["Warning:", "Notice:", "Deprecated:", "Fatal error", "Stack trace", "<?php"]:
            self.assertNotIn(leak, body)
        return body

    def assertNoPhpMessages(self):
        self.assertNotRegex(self.service.output(), r"PHP (Warning|Notice|Deprecated|Fatal)")


class Pages(PageCase):
    """The pages against the untouched seed."""

    def test_every_page_asks_for_an_account(self):
        paths = ["/", "/main.php", "/x/y/index.php", week_path(moment(2026, 12, 9)), OVERVIEWS]
        refused = [("no header", None, None), ("wrong password", "jan", "demo"), ("unknown user", "piet", "piet")]
        for path in paths:
            for name, user, password in refused:
                with self.subTest(path=path, case=name):
                    r = page(self.port, path, user, password)
                    self.assertPage(r, 401, "Sign in with your account")
                    self.assertEqual(r.header("www-authenticate"), 'Basic realm="Horalux demo service"')
        r = page(self.port, "/", "jan")
        self.assertPage(r, 200, "Signed in as Jan Jansen (jan)", "Your hours of this week", "for managers only")
        self.assertNotIn("urenmanagement/weekoverzichten", page_text(r))
        r = page(self.port, "/x/y/index.php", "manager")
        self.assertPage(r, 200, "Signed in as Marieke Manager (manager)")
        self.assertIn('href="main.php?path=urenmanagement/weekoverzichten"', page_text(r))

    def test_week_page_shows_the_hours_per_project_and_day(self):
        r = page(self.port, week_path(moment(2026, 12, 17)), "demo")
        self.assertPage(r, 200, "Week 51 · 14 – 20 December 2026", "Your hours")
        self.assertEqual(table_rows(r, "hours-table"), [
            ["Project", "Mon 14 Dec", "Tue 15 Dec", "Wed 16 Dec", "Thu 17 Dec", "Fri 18 Dec", "Sat 19 Dec",
             "Sun 20 Dec", "Total"],
            ["Horalux Intern / Algemeen", "", "", "", "1.5", "", "", "", "1.5"],
            ["Acme Corporation / Website relaunch / Ontwerp", "", "6", "", "", "", "", "", "6"],
            ["Acme Corporation / Website relaunch / Ontwikkeling / Backend", "", "", "", "5.5", "", "", "", "5.5"],
            ["Acme Corporation / Website relaunch / Ontwikkeling / Frontend", "", "", "2.25", "", "", "", "", "2.25"],
            ["Acme Corporation / Support", "", "", "4", "", "", "", "", "4"],
            ["Bakkerij De Vries / Kassasysteem", "5", "", "", "", "", "", "", "5"],
            ["Total", "5", "6", "6.25", "7", "", "", "", "24.25"],
        ])
        self.assertEqual(state_box(r), ("O", "State: open Not submitted: the hours of this week can still be changed."))

        cases = [  # (user, week page, state, text of the state box)
            ("jan", week_path(moment(2026, 12, 9)), "R",
             "State: submitted Remark Week compleet Last change 2026-12-14 08:10:00 "
             "Submitted 2026-12-14 08:10:00 by Jan Jansen"),
            ("demo", week_path(moment(2026, 11, 30)), "G", "State: approved Remark Akkoord"),
            ("demo", week_path(moment(2026, 11, 29, 23, 59)), "W",
             "State: rejected Remark Reistijd ontbreekt, graag aanvullen"),
            ("manager", week_path(moment(2026, 12, 9), JAN), "R", "State: submitted Remark Week compleet"),
        ]
        for user, path, state, box in cases:
            with self.subTest(user=user, path=path):
                r = page(self.port, path, user)
                self.assertPage(r, 200)
                self.assertEqual(state_box(r)[0], state)
                self.assertTrue(state_box(r)[1].startswith(box), state_box(r)[1])
        jan = page(self.port, week_path(moment(2026, 12, 9), JAN), "manager")
        self.assertIn("Hours of Jan Jansen", plain(page_text(jan)))
        self.assertEqual(table_rows(jan, "hours-table")[1], ["Acme Corporation / Support", "6", "6", "6", "6", "6",
                                                             "", "", "30"])
        self.assertPage(page(self.port, week_path(moment(2026, 10, 7)), "jan"), 200, "No hours written in this week.")
        self.assertNoPhpMessages()

    def test_refusals_and_unknown_parameters_give_error_pages(self):
        week = moment(2026, 12, 9)
        cases = [
            ("jan", "GET", OVERVIEWS, 403, "The week overviews are for managers"),
            ("demo", "POST", OVERVIEWS, 403, "The week overviews are for managers"),
            ("jan", "GET", week_path(week, DEMO), 403, "may not read the data of employee 1"),
            ("demo", "GET", week_path(week, MANAGER), 403, "may not read the data of employee 3"),
            ("manager", "GET", week_path(week, 99), 404, "There is no employee with id 99"),
            ("jan", "GET", "/main.php?path=urenbeheer", 404, 'no page "urenbeheer"'),
            ("jan", "GET", "/main.php?path=%3Cb%3E", 404, 'no page "<b>"'),
            ("jan", "GET", "/main.php?path[]=urenregistratie", 400, '"path" must be given once'),
            ("jan", "GET", "/main.php?week=1", 400, 'Unknown parameter: "week"'),
            ("jan", "GET", "/?a=1&b=2", 400, 'Unknown parameters: "a", "b"'),
            ("jan", "GET", week_path(week) + "&jaar=2026", 400, 'Unknown parameter: "jaar"'),
            ("jan", "GET", "/main.php?path=urenregistratie&nieuwetijd[]=1", 400, '"nieuwetijd" must be given once'),
            ("manager", "GET", OVERVIEWS + "&medewerkerid=2", 400, 'Unknown parameter: "medewerkerid"'),
        ]
        for bad in ["", "-5", "1e9", "12.5", "0x10", "99999999999999", "253402300800", " 5"]:
            cases.append(("jan", "GET", "/main.php?path=urenregistratie&nieuwetijd=" + urllib.parse.quote(bad), 400,
                          '"nieuwetijd" must be a moment in the week'))
        for bad in ["", "-1", "jan", "2.0"]:
            cases.append(("manager", "GET", week_path(week) + "&medewerkerid=" + urllib.parse.quote(bad), 400,
                          '"medewerkerid" must be an employee id'))
        for user, method, path, status, message in cases:
            with self.subTest(user=user, method=method, path=path):
                self.assertPage(page(self.port, path, user, method=method), status, message)
        for method, path, allow in [("PUT", OVERVIEWS, "GET, HEAD, POST"), ("PUT", week_path(week), "GET, HEAD, POST"),
                                    ("POST", "/", "GET, HEAD"), ("DELETE", "/", "GET, HEAD")]:
            with self.subTest(method=method, path=path):
                r = page(self.port, path, "manager", method=method)
                self.assertPage(r, 405, f"does not take {method} requests")
                self.assertEqual(r.header("allow"), allow)
        self.assertNoPhpMessages()


class WeekOfAMoment(PageCase):
    """nieuwetijd names a moment; its week is counted in the server's local time, as the program
    counts it."""

    service_env = {"TZ": "Europe/Amsterdam"}

    def test_week_of_the_local_day(self):
        cases = [(moment(2026, 12, 13, 22, 30), "Week 50 · 7 – 13 December 2026"),  # Sunday 23:30 local
                 (moment(2026, 12, 13, 23, 30), "Week 51 · 14 – 20 December 2026"),  # Monday 00:30 local
                 (moment(2026, 12, 14, 0, 0) - 3600, "Week 51 · 14 – 20 December 2026"),  # Monday 00:00 local
                 (moment(2026, 12, 30), "Week 53 · 28 December 2026 – 3 January 2027"),
                 (moment(2026, 12, 1), "Week 49 · 30 November – 6 December 2026"),
                 (0, "Week 1 · 29 December 1969 – 4 January 1970")]
        for seconds, title in cases:
            with self.subTest(seconds=seconds):
                self.assertPage(page(self.port, week_path(seconds), "jan"), 200, title)
        # The week links name the Mondays' local noon.
        r = page(self.port, week_path(moment(2026, 12, 9)), "jan")
        self.assertIn(f"nieuwetijd={moment(2026, 11, 30, 11)}", page_text(r))
        self.assertIn(f"nieuwetijd={moment(2026, 12, 14, 11)}", page_text(r))


class Decisions(PageCase):
    """Approving and sending back in the overviews, seen through the SOAP operations."""

    fresh_per_test = True

    def test_overviews_list_the_managed_weeks_with_forms_for_submitted_ones(self):
        r = page(self.port, OVERVIEWS, "manager")
        self.assertPage(r, 200, "Week overviews")
        self.assertEqual(table_rows(r, "overviews"), [
            ["Employee", "Week", "State", "Last change", "Remark", "Decision"],
            ["Demo Gebruiker", "Week 50, 7 Dec 2026", "submitted", "2026-12-14 09:00:00", "", "Approve Send back"],
            ["Jan Jansen", "Week 50, 7 Dec 2026", "submitted", "2026-12-14 08:10:00", "Week compleet",
             "Approve Send back"],
            ["Demo Gebruiker", "Week 49, 30 Nov 2026", "approved", "2026-12-08 10:15:00", "Akkoord", ""],
            ["Demo Gebruiker", "Week 48, 23 Nov 2026", "rejected", "2026-12-02 14:00:00",
             "Reistijd ontbreekt, graag aanvullen", ""],
        ])
        self.assertEqual(len(re.findall(r'<form class="decide"', page_text(r))), 2)
        # What the table shows is what the service lists.
        self.assertEqual([(w["NAAM"], w["LASTMUTATION"], w["OPMERKING"]) for w in manager_list(self.port)],
                         [(row[0], row[3], row[4]) for row in table_rows(r, "overviews")[1:]])

    def test_approving_changes_status_last_change_and_remark(self):
        before = weekstate(self.port, W1, JAN, "jan")
        others = [w for w in manager_list(self.port) if w["MEDEWERKERID"] != str(JAN)]
        r = decide(self.port, JAN, W1, "approve", "Akkoord, dank je")
        self.assertPage(r, 200, "The week of 2026-12-07 of Jan Jansen is approved.")
        after = weekstate(self.port, W1, JAN, "jan")
        self.assertEqual((after["STATUS"], after["OPMERKING"], after["GUSER"]), ("G", "Akkoord, dank je", str(MANAGER)))
        self.assertRegex(after["LASTMUTATION"], STAMP)
        self.assertNotEqual(after["LASTMUTATION"], before["LASTMUTATION"])
        self.assertEqual(after["GTIME"], after["LASTMUTATION"])
        self.assertEqual((after["RUSER"], after["RTIME"]), (before["RUSER"], before["RTIME"]))
        listed = manager_list(self.port)
        mine = [w for w in listed if w["MEDEWERKERID"] == str(JAN)]
        self.assertEqual([(w["DATUM"], w["STATUS"], w["OPMERKING"], w["LASTMUTATION"]) for w in mine],
                         [(W1, "G", "Akkoord, dank je", after["LASTMUTATION"])])
        self.assertEqual([w for w in listed if w["MEDEWERKERID"] != str(JAN)], others)
        # Still locked, and decided: no second decision.
        self.assertEqual(insert(self.port, 5006, W1, 1, [("TICKET", "X")], user="jan").status, 500)
        again = decide(self.port, JAN, W1, "send-back", "Toch niet")
        self.assertPage(again, 409, "Week not submitted", "Nothing was changed.")
        self.assertEqual(weekstate(self.port, W1, JAN, "jan"), after)
        self.assertNoPhpMessages()

    def test_sending_back_needs_a_remark_and_keeps_it_on_one_line(self):
        before = weekstate(self.port, W1, DEMO, "demo")
        for remark in ["", "   ", "\r\n"]:
            with self.subTest(remark=remark):
                self.assertPage(decide(self.port, DEMO, W1, "send-back", remark), 400, "Say in the remark why")
                self.assertEqual(weekstate(self.port, W1, DEMO, "demo"), before)
        r = decide(self.port, DEMO, W1, "send-back", " Reistijd ontbreekt,\r\nregel 2\tklaar ")
        self.assertPage(r, 200, "The week of 2026-12-07 of Demo Gebruiker is sent back.")
        after = weekstate(self.port, W1, DEMO, "demo")
        self.assertEqual((after["STATUS"], after["OPMERKING"]), ("W", "Reistijd ontbreekt, regel 2 klaar"))
        self.assertNotEqual(after["LASTMUTATION"], before["LASTMUTATION"])
        # The employee sees it in his week page; reopened by him it is not.
        box = state_box(page(self.port, week_path(moment(2026, 12, 9)), "demo"))
        self.assertEqual(box[0], "W")
        self.assertIn("Rejected", box[1])
        self.assertIn("by Marieke Manager", box[1])

    def test_only_submitted_weeks_of_managed_employees_are_decided(self):
        set_weekstatus(self.port, T, "R", employee=JAN, user="jan", remark="Klaar")
        cases = [  # (employee, week, status, text)
            (DEMO, W2, 409, "Week not submitted"),          # approved already
            (JAN, "2026-11-02", 409, "Week not submitted"),  # open
            (MANAGER, W1, 403, "An employee can only submit (R) his own week."),
            (99, W1, 404, "There is no employee with id 99"),
        ]
        for employee, week, status, message in cases:
            with self.subTest(employee=employee, week=week):
                self.assertPage(decide(self.port, employee, week, "approve"), status, message)
        # A week's date may be any day of it.
        self.assertPage(decide(self.port, JAN, "2026-12-19", "approve"), 200, "The week of 2026-12-14 of Jan Jansen is approved.")
        self.assertEqual(weekstate(self.port, T, JAN, "jan")["STATUS"], "G")

    def test_the_form_token_belongs_to_the_account(self):
        before = manager_list(self.port)
        good = token(self.port)
        self.assertRegex(good, r"^[0-9a-f]{64}$")
        self.assertEqual(token(self.port), good)  # the same on every page of the account
        for name, form_token in [("missing", ""), ("forged", "0" * 64), ("changed", good[:-1] + "x")]:
            with self.subTest(token=name):
                self.assertPage(decide(self.port, JAN, W1, "approve", form_token=form_token), 403, "Form expired")
        missing = page(self.port, OVERVIEWS, "manager", method="POST",
                       form=[("medewerkerid", JAN), ("week", W1), ("actie", "approve")])
        self.assertPage(missing, 403, "Form expired")
        self.assertEqual(manager_list(self.port), before)
        # Form fields and values are checked too.
        bad_forms = [([("actie", "approve"), ("stiekem", "1")], 'Unknown form field: "stiekem"'),
                     ([("actie", "reopen")], "The form was incomplete"),
                     ([("actie", "approve"), ("week", "2026-02-30")], "The form was incomplete")]
        for fields, message in bad_forms:
            with self.subTest(fields=fields):
                form = dict([("token", good), ("medewerkerid", str(JAN)), ("week", W1), ("opmerking", "")])
                form.update(fields)
                self.assertPage(page(self.port, OVERVIEWS, "manager", method="POST", form=list(form.items())),
                                400, message)
        self.assertEqual(manager_list(self.port), before)

    def test_output_is_escaped(self):
        remark = '<script>alert("x")</script> & \'quotes\' <b>'
        set_weekstatus(self.port, T, "R", employee=JAN, user="jan", remark=remark)
        r = page(self.port, OVERVIEWS, "manager")
        body = self.assertPage(r, 200, remark)
        self.assertNotIn("<script>", body)
        self.assertNotIn("<b>", body)
        self.assertIn("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &apos;quotes&apos; &lt;b&gt;", body)
        mine = page(self.port, week_path(moment(2026, 12, 17)), "jan")
        self.assertNotIn("<script>", self.assertPage(mine, 200, remark))


def forms(response, form_class):
    """The forms of that class on a page: [{field: value, ...}, ...] with the form's "action" and,
    for each submit button, its value under "buttons"."""
    found = []
    for attributes, inner in re.findall(rf'<form method="post" action="([^"]*)" class="{form_class}">(.*?)</form>',
                                        page_text(response), re.S):
        form = {"action": html.unescape(attributes), "buttons": re.findall(r'<button[^>]*value="([^"]*)"', inner)}
        for name, value in re.findall(r'<input[^>]*name="([^"]*)"[^>]*value="([^"]*)"', inner):
            form[name] = html.unescape(value)
        for name, options in re.findall(r'<select name="([^"]*)"[^>]*>(.*?)</select>', inner, re.S):
            form[name] = re.findall(r'<option value="([^"]*)"', options)
        found.append(form)
    return found


def entry_form(response, entry_id):
    return next((f for f in forms(response, "entry") if f.get("id") == str(entry_id)), None)


def send_form(port, form, user="jan", **fields):
    """Submits a form of a page as a browser does: its hidden fields, the typed ones, the button."""
    sent = [(name, value) for name, value in form.items() if name in ("token", "id")]
    sent += list(fields.items())
    return page(port, "/" + form["action"], user, method="POST", form=sent)


def jan_entries(port, datum=W1, days=14):
    """Jan's entries from datum on through the SOAP operation: {id: (booking, date, hours)}."""
    lines = booking_lines(project_data(port, employee=JAN, datum=datum, days=days, only_written=1, user="jan"))
    return {entry[0]: (booking, entry[1], entry[2]) for booking, (_, line) in lines.items() for entry in entries(line)}


class HourForms(PageCase):
    """The week page's forms: an employee changes, adds and deletes his own hours of an open week,
    with the checks of the SOAP operations."""

    fresh_per_test = True

    def test_an_employee_changes_adds_and_deletes_his_hours_in_an_open_week(self):
        this_week = week_path(moment(2026, 12, 17))
        r = page(self.port, this_week, "jan")
        self.assertPage(r, 200, "Your entries", "Add hours")
        self.assertEqual(table_rows(r, "entries"), [["Day", "Project", "Hours", "Change"],
                                                   ["Thu 17 Dec", "Acme Corporation / Website relaunch / Ontwikkeling / Backend",
                                                    "4", "Change Delete"]])
        form = entry_form(r, 9020)
        self.assertEqual((form["uren"], form["buttons"]), ("4", ["change", "delete"]))
        self.assertRegex(form["token"], r"^[0-9a-f]{64}$")
        before = jan_entries(self.port)

        r = send_form(self.port, form, uren="6,5", actie="change")  # a decimal comma, as people type
        self.assertPage(r, 200, "Entry 9020 now holds 6.5 hours.")
        self.assertEqual(jan_entries(self.port)[9020], (5004, T, 6.5))
        self.assertEqual(entry_form(r, 9020)["uren"], "6.5")

        add = forms(r, "add")[0]
        self.assertEqual(add["project"], ["5001", "5002", "5004", "5006", "5009"])  # every project of his
        self.assertEqual(add["datum"][0], "2026-12-14")
        self.assertEqual(len(add["datum"]), 7)
        r = send_form(self.port, add, project="5006", datum="2026-12-16", uren="2", actie="add")
        self.assertPage(r, 200, "of 2026-12-16 holds 2 hours.", "Field 'Ticketnummer' is mandatory.")
        added = [i for i in jan_entries(self.port) if i not in before]
        self.assertEqual([jan_entries(self.port)[i] for i in added], [(5006, "2026-12-16", 2.0)])

        r = send_form(self.port, entry_form(r, 9020), actie="delete")
        self.assertPage(r, 200, "Entry 9020 is deleted.")
        self.assertNotIn(9020, jan_entries(self.port))
        self.assertIsNone(entry_form(r, 9020))
        # Field values of a changed entry stay.
        self.assertNoPhpMessages()

    def test_a_change_keeps_the_entrys_field_values(self):
        r = page(self.port, week_path(moment(2026, 12, 17)), "demo")
        send_form(self.port, entry_form(r, 9001), user="demo", uren="2", actie="change")
        lines = booking_lines(project_data(self.port, datum=T, days=1, only_written=1))
        (entry,) = [e for e in entries(lines[5004][1]) if e[0] == 9001]
        self.assertEqual(entry[2], 2.0)
        self.assertIn(("KM", "12"), entry[3])
        self.assertIn(("KOSTEN", "4.50"), entry[3])

    def test_refused_edits_change_nothing(self):
        open_week = page(self.port, week_path(moment(2026, 12, 17)), "jan")
        good = entry_form(open_week, 9020)
        token = good["token"]
        this_week = "/" + good["action"]
        locked_week = week_path(moment(2026, 12, 9))  # jan's week 50 is submitted
        before = jan_entries(self.port)
        cases = [  # (what, form fields, status, text)
            ("a locked week's entry", [("id", "9021"), ("uren", "3"), ("actie", "change")], 409,
             "Week locked: The week of 2026-12-07 is submitted"),
            ("a locked week's entry deleted", [("id", "9021"), ("actie", "delete")], 409, "Week locked"),
            ("an entry added in a locked week",
             [("project", "5006"), ("datum", "2026-12-09"), ("uren", "3"), ("actie", "add")], 409, "Week locked"),
            ("another employee's entry", [("id", "9001"), ("uren", "3"), ("actie", "change")], 404,
             "There is no hour entry 9001 of user jan"),
            ("another employee's entry deleted", [("id", "9001"), ("actie", "delete")], 404,
             "There is no hour entry 9001 of user jan"),
            ("a project not his", [("project", "5005"), ("datum", T), ("uren", "1"), ("actie", "add")], 400,
             "Booking id 5005 is not a project employee 2 may write hours on"),
            ("no hours", [("id", "9020"), ("uren", "0"), ("actie", "change")], 400, "more than 0 and at most 24"),
            ("too many hours", [("id", "9020"), ("uren", "24.5"), ("actie", "change")], 400, "more than 0 and at most 24"),
            ("no number", [("id", "9020"), ("uren", "vier"), ("actie", "change")], 400, "UREN must be a number"),
            ("an unknown action", [("id", "9020"), ("uren", "3"), ("actie", "approve")], 400, "The form was incomplete"),
            ("no entry id", [("uren", "3"), ("actie", "change")], 400, "The form was incomplete"),
            ("an invalid day", [("project", "5006"), ("datum", "2026-02-30"), ("uren", "1"), ("actie", "add")], 400,
             "The form was incomplete"),
            ("an unknown field", [("id", "9020"), ("uren", "3"), ("actie", "change"), ("medewerker", "1")], 400,
             'Unknown form field: "medewerker"'),
        ]
        for what, fields, status, message in cases:
            with self.subTest(what):
                r = page(self.port, this_week, "jan", method="POST", form=[("token", token), *fields])
                self.assertIn("nothing was changed", self.assertPage(r, status, message).lower())
                self.assertEqual(jan_entries(self.port), before)
        for name, form_token in [("missing", None), ("forged", "0" * 64), ("another account's", entry_form(
                page(self.port, week_path(moment(2026, 12, 17)), "demo"), 9001)["token"])]:
            with self.subTest(token=name):
                sent = [("id", "9020"), ("uren", "3"), ("actie", "change")]
                if form_token is not None:
                    sent.append(("token", form_token))
                self.assertPage(page(self.port, this_week, "jan", method="POST", form=sent), 403, "Form expired")
        # A week that cannot be shown: nothing is changed either.
        r = page(self.port, "/main.php?path=urenregistratie&nieuwetijd=tomorrow", "jan", method="POST",
                 form=[("token", token), ("id", "9020"), ("uren", "3"), ("actie", "change")])
        self.assertPage(r, 400, '"nieuwetijd" must be a moment in the week')
        self.assertEqual(jan_entries(self.port), before)
        # Only in his own week: not for another employee, not even by his manager.
        r = page(self.port, this_week + f"&medewerkerid={DEMO}", "jan", method="POST",
                 form=[("token", token), ("id", "9020"), ("uren", "3"), ("actie", "change")])
        self.assertPage(r, 403, "Hours are changed only by the employee himself")
        self.assertEqual(jan_entries(self.port), before)
        # A locked week shows its entries without forms; the manager sees no forms in jan's week.
        locked = page(self.port, locked_week, "jan")
        self.assertPage(locked, 200, "This week is not open: its hours cannot be changed.")
        self.assertEqual(len(table_rows(locked, "entries")), 6)
        self.assertEqual((forms(locked, "entry"), forms(locked, "add")), ([], []))
        managed = page(self.port, week_path(moment(2026, 12, 17), JAN), "manager")
        self.assertIn("Hours of Jan Jansen", plain(self.assertPage(managed, 200)))
        self.assertNotIn("<form", page_text(managed))
        self.assertNoPhpMessages()


class TokenPerAccount(PageCase):
    """With two managers, the form of one is refused with the other's credentials."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        db = os.path.join(cls.folder.name, "demo.sqlite")
        first = DemoService(db=db)  # seeds the file
        first.stop()
        with sqlite3.connect(db) as connection:
            connection.execute("UPDATE employee SET manager_id = ? WHERE id = ?", (JAN, DEMO))
        cls.service = DemoService(db=db, env=cls.service_env)
        cls.port = cls.service.port

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.folder.cleanup()

    def test_a_token_of_another_account_is_refused(self):
        jan_token = token(self.port, "jan")
        manager_token = token(self.port, "manager")
        self.assertIsNotNone(jan_token)
        self.assertNotEqual(jan_token, manager_token)
        self.assertPage(decide(self.port, JAN, W1, "approve", form_token=jan_token), 403, "Form expired")
        self.assertEqual(weekstate(self.port, W1, JAN, "jan")["STATUS"], "R")
        self.assertPage(decide(self.port, DEMO, W1, "approve", user="jan", form_token=manager_token), 403, "Form expired")
        self.assertPage(decide(self.port, DEMO, W1, "approve", "Goed", user="jan", form_token=jan_token), 200,
                        "is approved")
        self.assertEqual(weekstate(self.port, W1, DEMO, "demo")["GUSER"], str(JAN))


if __name__ == "__main__":
    unittest.main()
