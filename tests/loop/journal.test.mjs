// Hours that survive, with the real parts: the demo service (its database read with sqlite3),
// HoraluxDesktop's test build signed in as jan in the X server of scripts/run-gui-tests, and a
// relay between them (relay.mjs) that can refuse, lose or hold answers. The test clicks and types
// with xdotool, reads the week panel with tesseract and saves screenshots (HL_SCREENSHOT_DIR):
// - the service stopped for a "day": hours saved in two weeks, the program ended and started
//   again the next day while the service is still away; once it is back the hours arrive, once;
// - an entry changed in the service's database meanwhile: the user is asked before anything is
//   written over;
// - kill -9 while the service's answer is held, then a start: nothing lost, nothing doubled;
// - a lost answer for an insert, an update and a delete: each arrives exactly once;
// - last week copied with Ctrl+Shift+C and kill -9 right after: the copy is back at the start.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { SOURCE, startService } from '../demo-service/browser/service.mjs';
import {
    at, click, FIRST_HOURS_FIELD, FIRST_HOURS_TEXT, homeFor, NEXT_WEEK, openFromTray, PREVIOUS_WEEK, read, region, run, SAVE,
    screenshot, sleep, startProgram, STATUS_LINE, unselectFirstHours, waitFor, waitToRead, windowsOf,
} from './program.mjs';
import { startRelay } from './relay.mjs';

const TODAY = '2026-12-17'; // a Thursday: the seed day of the service and the program's clock
const TITLE = 'Horalux Desktop - jan';
// Jan's recent projects in the week panel: Backend (entry 9020, 4 hours today) and Support.
const BACKEND = { field: FIRST_HOURS_FIELD, text: FIRST_HOURS_TEXT };
const SUPPORT = { field: { x: 432, y: 182 }, text: { ...FIRST_HOURS_TEXT, y: 173 } };
// The days of the week bar, Monday to Sunday.
const DAY = (weekday) => ({ x: 41 + 20 * weekday, y: 15 });
const SAVED_LOCALLY = /Saved on this computer/;
const KEPT_SENT = /kept on this computer have been sent/;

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
 * started again on its database.
 */
async function sceneOf(t, name) {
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
        scene.program = startProgram(scene.relay.base, 'jan', home, scene.log);
        scene.panel = await openFromTray(scene.program, TITLE);
        // The week is read (its last call is the search), or it comes from this computer.
        await waitFor('the week', () => count(scene.relay.actions, 'searchUrenschrijvenProjectdata') > searches
            || !scene.relay.listening(), 60000);
        await sleep(1000);
        unselectFirstHours(scene.panel);
        return scene.panel;
    };
    scene.entries = (withIds) => entriesIn(db, withIds);
    scene.stopService = async () => {
        scene.relay.down();
        await scene.service.stop();
    };
    scene.startService = async () => {
        scene.service = await startService({ db });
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
        // Meanwhile the entry is changed on the server, as the web application does it.
        execFileSync('sqlite3', ['-cmd', '.timeout 5000', scene.db, `UPDATE entry SET uren = ${theirs} WHERE id = 9020`]);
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
        await statusSays(panel, SAVED_LOCALLY);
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
