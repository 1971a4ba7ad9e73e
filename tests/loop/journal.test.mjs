// Hours that survive, with the real parts: the demo service (its database read with sqlite3),
// HoraluxDesktop's test build signed in as jan in the X server of scripts/run-gui-tests, and a
// relay between them (relay.mjs) that can refuse, lose or hold answers. The test clicks and types
// with xdotool, reads the week panel with tesseract and saves screenshots (HL_SCREENSHOT_DIR):
// - the service stopped for a "day": hours saved in two weeks, the program ended and started
//   again the next day while the service is still away; once it is back the hours arrive, once;
// - an entry changed meanwhile in the web application (the demo service's week page): the user is
//   asked before anything is written over;
// - kill -9 while the service's answer is held, then a start: nothing lost, nothing doubled;
// - a lost answer for an insert, an update and a delete: each arrives exactly once;
// - last week copied with Ctrl+Shift+C and kill -9 right after: the copy is back at the start.
// - the service's process ended, the program started from this computer: the status line, the
//   row's mark and the tray's tooltip say the hours are on this computer until the minute's try
//   sent them once the service was started again.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { SOURCE, startService } from '../demo-service/browser/service.mjs';
import {
    at, click, FIRST_HOURS_FIELD, FIRST_HOURS_TEXT, homeFor, NEXT_WEEK, openFromTray, PANEL, PREVIOUS_WEEK, read, region, run, SAVE,
    screenshot, sleep, startProgram, STATUS_LINE, unselectFirstHours, waitFor, waitToRead, windowsOf,
} from './program.mjs';
import { startRelay } from './relay.mjs';

const TODAY = '2026-12-17'; // a Thursday: the seed day of the service and the program's clock
const TITLE = 'Horalux Desktop - jan';
// Jan's recent projects in the week panel: Backend (entry 9020, 4 hours today) and Support.
// A row's mark ("not saved", "conflict", "waiting") is on its first line, left of the toggle.
const MARK = { x: 360, width: 95, height: 19 };
const BACKEND = { field: FIRST_HOURS_FIELD, text: FIRST_HOURS_TEXT, mark: { ...MARK, y: 86 } };
const SUPPORT = { field: { x: 432, y: 182 }, text: { ...FIRST_HOURS_TEXT, y: 173 }, mark: { ...MARK, y: 149 } };
// The days of the week bar, Monday to Sunday.
const DAY = (weekday) => ({ x: 41 + 20 * weekday, y: 15 });
const SAVED_LOCALLY = /Saved on this computer/;
const SENT = /Your hours have been sent to the server/;

/** Jan's entries from the week of TODAY on, as "booking date hours" (and "id:" with ids). */
function entriesIn(db, withIds = false) {
    const rows = execFileSync('sqlite3', ['-readonly', '-cmd', '.timeout 5000', db,
        "SELECT e.id, e.booking_id, e.datum, e.uren FROM entry e JOIN employee m ON m.id = e.employee_id "
        + "WHERE m.login = 'jan' AND e.datum >= '2026-12-14' ORDER BY e.booking_id, e.datum, e.id"], { encoding: 'utf8' });
    return rows.split('\n').filter(Boolean).map((line) => {
        const [id, booking, date, hours] = line.split('|');
        return `${withIds ? `${id}: ` : ''}${booking} ${date} ${Number(hours)}`;
    });
}

/**
 * One scene: a fresh service database, the relay, an installation and jan's throw-away home;
 * start(now) starts the program with its clock at that moment; the service can be stopped and
 * started again on its database. With `direct` the program talks to the service itself (no
 * relay), and a stopped service is a process that ended, started again on the same port.
 */
async function sceneOf(t, name, { direct = false } = {}) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'horalux-journal-'));
    const db = path.join(root, 'demo.sqlite');
    const scene = { db, root, program: null, service: await startService({ today: TODAY, db }) };
    scene.relay = await startRelay(() => Number(new URL(scene.service.base).port));
    const installation = path.join(root, 'installation');
    fs.mkdirSync(path.join(installation, 'Data'), { recursive: true });
    for (const folder of ['Language', 'Graphics']) {
        fs.symlinkSync(path.join(SOURCE, 'Data', folder), path.join(installation, 'Data', folder));
    }
    let shots = 0;
    scene.shot = (what) => screenshot(`${name}-${String(++shots).padStart(2, '0')}-${what}`);
    scene.log = path.join(root, 'jan.log');
    scene.start = async (now = `${TODAY} 10:00:00`) => {
        // The periodic jobs at their own pace: no notice comes over the panel.
        const home = homeFor(root, 'jan', installation, { HORALUX_TEST_NOW: now, HORALUX_TEST_DELAY_DIVISOR: '1' });
        scene.dataFolder = home.dataFolder;
        const searches = count(scene.relay.actions, 'searchUrenschrijvenProjectdata');
        scene.program = startProgram(direct ? scene.base : scene.relay.base, 'jan', home, scene.log);
        scene.panel = await openFromTray(scene.program, TITLE);
        // The week is read (its last call is the search), or it comes from this computer.
        await waitFor('the week', () => direct || count(scene.relay.actions, 'searchUrenschrijvenProjectdata') > searches
            || !scene.relay.listening(), 60000);
        await sleep(direct ? 3000 : 1000);
        unselectFirstHours(scene.panel);
        return scene.panel;
    };
    scene.entries = (withIds) => entriesIn(db, withIds);
    scene.base = scene.service.base;
    scene.stopService = async () => {
        scene.relay.down();
        await scene.service.stop();
    };
    scene.startService = async () => {
        scene.service = await startService({ db, port: direct ? Number(new URL(scene.base).port) : undefined });
        await scene.relay.up();
    };
    t.after(async () => {
        if (!t.passed) {
            scene.shot('at-the-end');
        }
        if (scene.program) {
            await scene.program.stop();
        }
        scene.relay.stop();
        await scene.service.stop();
        if (!t.passed) {
            console.log(fs.readFileSync(scene.log, 'utf8'), scene.relay.actions.join(' '), scene.entries(true));
            for (const file of fs.existsSync(scene.dataFolder) ? fs.readdirSync(scene.dataFolder) : []) {
                if (file.startsWith('journal')) {
                    console.log(file, fs.readFileSync(path.join(scene.dataFolder, file), 'utf8'));
                }
            }
        }
        fs.rmSync(root, { recursive: true, force: true });
    });
    return scene;
}

/**
 * Changes an entry's hours in the demo service's web pages as the user does in his browser: his
 * week page of TODAY, the entry's form with the hours typed in, and its button Change.
 */
async function changeOnWebPages(base, user, entryId, hours) {
    const signIn = { Authorization: `Basic ${Buffer.from(`${user}:${user}`).toString('base64')}` };
    const noon = new Date(`${TODAY}T12:00:00`).getTime() / 1000; // local time, as the service counts weeks
    const week = await fetch(new URL(`main.php?path=urenregistratie&nieuwetijd=${noon}`, base), { headers: signIn });
    const page = await week.text();
    const form = [...page.matchAll(/<form method="post" action="([^"]*)" class="entry">(.*?)<\/form>/gs)]
        .find((match) => match[2].includes(`name="id" value="${entryId}"`));
    assert.ok(form, `the week page has a form for entry ${entryId}`);
    const fields = new URLSearchParams();
    for (const [, name, value] of form[2].matchAll(/<input type="hidden" name="([^"]*)" value="([^"]*)">/g)) {
        fields.append(name, value);
    }
    fields.append('uren', String(hours));
    fields.append('actie', 'change');
    const answer = await fetch(new URL(form[1].replaceAll('&amp;', '&'), base), {
        method: 'POST', headers: { ...signIn, 'Content-Type': 'application/x-www-form-urlencoded' }, body: fields,
    });
    const text = await answer.text();
    assert.equal(answer.status, 200, text);
    assert.match(text, new RegExp(`Entry ${entryId} now holds ${hours} hours`));
}

/** Types hours into a row's day field as a user does. */
function typeHours(panel, row, hours) {
    click(at(panel, row.field));
    run('xdotool', ['key', 'ctrl+a']);
    run('xdotool', ['type', '--delay', '60', hours]);
}

/** Waits to read the pattern in a region of the panel; the screen is kept when it never comes. */
async function shows(what, panel, place, pattern) {
    try {
        return await waitToRead(what, panel, place, pattern);
    } catch (error) {
        screenshot(`failed-${what.replace(/\W+/g, '-')}`);
        throw error;
    }
}

/** What the status line says once it matches. */
const statusSays = (panel, pattern) => shows(`the status line to say ${pattern}`, panel, STATUS_LINE, pattern);

/** Waits until a row shows these hours. */
const rowShows = (panel, row, hours) => shows(`the row to show ${hours}`, panel, row.text,
    new RegExp(`^\\W*${hours.toFixed(2).replace('.', '[.,]')}\\W*$`));

/** The week read again, as a user does it: another day of the week bar and back. */
async function reload(panel, weekday = 3) {
    click(at(panel, DAY((weekday + 1) % 7)));
    await sleep(500);
    click(at(panel, DAY(weekday)));
    await sleep(500);
}

const count = (list, item) => list.filter((x) => x === item).length;

/** Whether the status line's image is the green one (the mean of its pixels is mostly green). */
function statusIconIsGreen(panel) {
    const file = screenshot('status-icon');
    const [r, g, b] = run('convert', [file, '-crop', `16x16+${panel.x + 8}+${panel.y + PANEL.height - 40}`, '+repage',
        '-format', '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]', 'info:']).split(' ').map(Number);
    fs.rmSync(file);
    return g > r + 0.15 && g > b + 0.15;
}

/**
 * What the tray icon's tooltip says: the pointer rests on the icon until the tip shows. The
 * panel, which covers the corner and the tray there, is moved aside meanwhile.
 */
async function trayTooltip(scene, panel) {
    run('xdotool', ['windowmove', panel.id, '0', '0']);
    const icon = windowsOf(scene.program.pid).find((w) => w.width <= 32 && w.height <= 32 && w.y > 900);
    const before = new Set(windowsOf(scene.program.pid).map((w) => w.id));
    run('xdotool', ['mousemove', String(icon.x + icon.width / 2), String(icon.y + icon.height / 2)]);
    try {
        const tip = await waitFor('the tray tooltip', () => windowsOf(scene.program.pid).find((w) =>
            !before.has(w.id) && w.width > 40 && w.height < 80), 15000);
        await sleep(500); // drawn
        return read(tip, scene.shot('tray-tooltip'));
    } finally {
        run('xdotool', ['mousemove', '10', '10']);
        run('xdotool', ['windowmove', panel.id, String(panel.x), String(panel.y)]);
        await sleep(500);
    }
}

test('the service away for a day: hours saved in two weeks arrive once it is back, exactly once', async (t) => {
    const scene = await sceneOf(t, 'day-away');
    let panel = await scene.start();
    await rowShows(panel, BACKEND, 4);
    // Both weeks are kept on this computer once shown.
    click(at(panel, NEXT_WEEK));
    await sleep(1000);
    click(at(panel, PREVIOUS_WEEK));
    await rowShows(panel, BACKEND, 4);
    const before = scene.entries();

    await scene.stopService();
    typeHours(panel, SUPPORT, '1.5'); // a new entry
    typeHours(panel, BACKEND, '6'); // entry 9020 changed
    click(at(panel, SAVE));
    await statusSays(panel, SAVED_LOCALLY);
    scene.shot('saved-this-week');
    click(at(panel, NEXT_WEEK));
    await rowShows(panel, BACKEND, 0);
    typeHours(panel, BACKEND, '2'); // a new entry on Thursday of the next week
    click(at(panel, SAVE));
    await statusSays(panel, SAVED_LOCALLY);
    scene.shot('saved-next-week');

    // The day ends with the logout (SIGTERM); the next morning the service is still away.
    await scene.program.stop();
    panel = await scene.start('2026-12-18 08:30:00');
    await statusSays(panel, /server does not answer/);
    scene.shot('next-day-offline');
    assert.deepEqual(scene.entries(), before, 'nothing reached the stopped service');

    // Back: the program tries again by itself, at least every minute.
    await scene.startService();
    await waitFor('the kept hours to arrive', () => scene.entries().length === before.length + 2, 90000);
    await sleep(3000); // anything more would come now
    scene.shot('sent');
    assert.deepEqual(scene.entries().sort(), [
        '5004 2026-12-17 6', '5004 2026-12-24 2', '5006 2026-12-17 1.5',
        ...before.filter((e) => e !== '5004 2026-12-17 4'),
    ].sort());
    assert.equal(count(scene.relay.actions, 'insertUur'), 2, scene.relay.actions.join(' '));
    assert.equal(count(scene.relay.actions, 'updateUur'), 1, scene.relay.actions.join(' '));

    // Read again, and after another start: the same, nothing sent twice.
    await reload(panel, 4);
    click(at(panel, DAY(3)));
    await rowShows(panel, BACKEND, 6);
    await rowShows(panel, SUPPORT, 1.5);
    scene.shot('read-again');
    await scene.program.stop();
    panel = await scene.start('2026-12-18 09:00:00');
    click(at(panel, DAY(3)));
    await rowShows(panel, BACKEND, 6);
    assert.equal(scene.entries().length, before.length + 2);
    assert.equal(count(scene.relay.actions, 'insertUur'), 2);
});

test('an entry changed on the server meanwhile: the user is asked, nothing is written over without a word', async (t) => {
    const scene = await sceneOf(t, 'conflict');
    const panel = await scene.start();
    await rowShows(panel, BACKEND, 4);
    // The question's buttons, from the left.
    const TAKE_SERVERS = 0;
    const KEEP_MINE = 2;
    const cases = [
        { mine: 5, theirs: 7, answer: TAKE_SERVERS, stands: 7 },
        { mine: 5, theirs: 8, answer: KEEP_MINE, stands: 5 },
    ];
    for (const { mine, theirs, answer, stands } of cases) {
        scene.relay.down(); // out of reach for the program; the service goes on
        typeHours(panel, BACKEND, String(mine));
        click(at(panel, SAVE));
        await statusSays(panel, SAVED_LOCALLY);
        // Meanwhile jan changes the entry in the web application, in his week page.
        await changeOnWebPages(scene.service.base, 'jan', 9020, theirs);
        await scene.relay.up();
        click(at(panel, DAY(4))); // the week read again: Friday
        const box = await waitFor('the question', () => windowsOf(scene.program.pid).find((w) => w.title === 'Confirm'));
        await sleep(500); // drawn
        const question = read({ x: box.x, y: box.y, width: box.width, height: 70 }, scene.shot(`asked-${theirs}`));
        assert.match(question, new RegExp(`Backend on 2026-12-17 .*Yours: ${mine}[.,]00.*server's: ${theirs}[.,]00`));
        assert.deepEqual(scene.entries(true).filter((e) => e.startsWith('9020:')), [`9020: 5004 2026-12-17 ${theirs}`],
            'the server\'s hours stand while the user is asked');
        click({ x: box.x + Math.round(box.width * (answer + 0.5) / 3), y: box.y + box.height - 18 });
        await waitFor('the question to close', () => !windowsOf(scene.program.pid).some((w) => w.title === 'Confirm'));
        click(at(panel, DAY(3)));
        await rowShows(panel, BACKEND, stands);
        scene.shot(`settled-${stands}`);
        assert.deepEqual(scene.entries(true).filter((e) => e.startsWith('9020:')), [`9020: 5004 2026-12-17 ${stands}`]);
    }
    assert.equal(scene.entries().length, 1, 'no entry made on the way');
});

test('kill -9 while the answer is held, then a start: nothing lost, nothing doubled', async (t) => {
    const scene = await sceneOf(t, 'kill');
    let panel = await scene.start();
    await rowShows(panel, BACKEND, 4);
    const cases = [
        { action: 'insertUur', row: SUPPORT, hours: 1.5 },
        { action: 'updateUur', row: BACKEND, hours: 8 },
    ];
    for (const { action, row, hours } of cases) {
        const held = scene.relay.next(action, 'hold');
        typeHours(panel, row, String(hours));
        click(at(panel, SAVE));
        await held; // the service took the call; its answer waits in the relay
        await scene.program.kill();
        scene.relay.release();
        // The call was on disk, as going out, before it went.
        const journal = fs.readdirSync(scene.dataFolder).find((file) => file.startsWith('journal-'));
        assert.match(fs.readFileSync(path.join(scene.dataFolder, journal), 'utf8'), /\ncall\t\d+\t1\t/);
        panel = await scene.start();
        await rowShows(panel, row, hours);
        scene.shot(`after-${action}`);
        assert.equal(count(scene.relay.actions, action), 1, scene.relay.actions.join(' '));
    }
    assert.deepEqual(scene.entries(), ['5004 2026-12-17 8', '5006 2026-12-17 1.5']);
});

test('a lost answer for an insert, an update and a delete: each arrives exactly once', async (t) => {
    const scene = await sceneOf(t, 'lost');
    const panel = await scene.start();
    await rowShows(panel, BACKEND, 4);
    const cases = [
        { action: 'insertUur', row: SUPPORT, hours: '1.5', entries: ['5004 2026-12-17 4', '5006 2026-12-17 1.5'] },
        { action: 'updateUur', row: BACKEND, hours: '6', entries: ['5004 2026-12-17 6', '5006 2026-12-17 1.5'] },
        { action: 'deleteUur', row: BACKEND, hours: '0', entries: ['5006 2026-12-17 1.5'] },
    ];
    for (const { action, row, hours, entries } of cases) {
        const lost = scene.relay.next(action, 'cut');
        typeHours(panel, row, hours);
        click(at(panel, SAVE));
        await lost; // the service took the call; its answer never came
        // The reload after the save finds the call done on the server, and the line says so.
        await statusSays(panel, SENT);
        scene.shot(`lost-${action}`);
        assert.deepEqual(scene.entries(), entries);
        await reload(panel); // the day is read again before anything more goes
        scene.shot(`read-again-${action}`);
        assert.deepEqual(scene.entries(), entries);
        assert.equal(count(scene.relay.actions, action), 1, scene.relay.actions.join(' '));
    }
});

test('last week copied with Ctrl+Shift+C, kill -9 right after: the copy comes back marked, Save stores it once', async (t) => {
    const scene = await sceneOf(t, 'copy');
    let panel = await scene.start();
    await rowShows(panel, BACKEND, 4);
    const before = scene.entries();
    // Last week jan wrote 6 hours a day on Support, Monday to Friday; this week holds none.
    run('xdotool', ['key', 'ctrl+shift+c']);
    await statusSays(panel, /Copied 30[.,]00 hours on 5 days/);
    await rowShows(panel, SUPPORT, 6);
    scene.shot('copied');
    // In the journal on disk at once, one input a day; nothing sent.
    const journal = fs.readdirSync(scene.dataFolder).find((file) => file.startsWith('journal-'));
    const kept = fs.readFileSync(path.join(scene.dataFolder, journal), 'utf8');
    for (const day of ['14', '15', '16', '17', '18']) {
        assert.match(kept, new RegExp(`\\ninput\\t5006\\t2026-12-${day}\\t1\\t6[.,]00\\n`));
    }
    await scene.program.kill();
    assert.deepEqual(scene.entries(), before, 'nothing sent before Save');
    assert.equal(count(scene.relay.actions, 'insertUur'), 0);

    panel = await scene.start();
    await statusSays(panel, /Unsaved hours are back/);
    await rowShows(panel, SUPPORT, 6);
    scene.shot('back-after-kill');
    click(at(panel, SAVE));
    await statusSays(panel, /Saved/);
    scene.shot('saved');
    assert.deepEqual(scene.entries().sort(), [
        ...before,
        '5006 2026-12-14 6', '5006 2026-12-15 6', '5006 2026-12-16 6', '5006 2026-12-17 6', '5006 2026-12-18 6',
    ].sort());
    assert.equal(count(scene.relay.actions, 'insertUur'), 5, scene.relay.actions.join(' '));
});

test('the service stopped, a start from this computer: the status line and the marks say where the hours are until they went', async (t) => {
    const scene = await sceneOf(t, 'stopped', { direct: true });
    let panel = await scene.start();
    await rowShows(panel, BACKEND, 4); // the week is kept on this computer once shown
    await scene.program.stop();
    const before = scene.entries();

    // The service's process ends: nothing listens on its port. The next start comes from the
    // week kept on this computer, and says so.
    await scene.stopService();
    panel = await scene.start();
    await statusSays(panel, /server does not answer/);
    scene.shot('started-offline');
    assert.match(await trayTooltip(scene, panel), /offline/);

    typeHours(panel, SUPPORT, '2');
    click(at(panel, SAVE));
    run('xdotool', ['mousemove', '10', '10']); // the Save button's tip would cover the status line
    const saved = await statusSays(panel, SAVED_LOCALLY);
    assert.doesNotMatch(saved, /have been saved/);
    assert.ok(!statusIconIsGreen(panel), 'the status line does not show the green mark');
    await shows('the waiting mark', panel, SUPPORT.mark, /waiting/);
    scene.shot('saved-on-this-computer');
    assert.doesNotMatch(read(region(panel, BACKEND.mark)), /waiting/, 'an unchanged row has no mark');
    // Save pressed again, with nothing new: the hours still wait, and the line says so.
    click(at(panel, SAVE));
    run('xdotool', ['mousemove', '10', '10']);
    await sleep(2000);
    assert.match(read(region(panel, STATUS_LINE)), SAVED_LOCALLY);
    assert.ok(!statusIconIsGreen(panel), 'a second save does not show the green mark either');
    scene.shot('saved-again');
    assert.deepEqual(scene.entries(), before, 'nothing reached the stopped service');

    // The service is back: the minute's try sends the hours, and the window says so.
    await scene.startService();
    await waitToRead('the status line to say the hours were sent', panel, STATUS_LINE, SENT, 100000);
    scene.shot('sent');
    assert.doesNotMatch(read(region(panel, SUPPORT.mark)), /waiting/, 'the mark went');
    await rowShows(panel, SUPPORT, 2);
    assert.deepEqual(scene.entries().sort(), [...before, '5006 2026-12-17 2'].sort(), 'the hours arrived once');
});
