// The loop the program exists for, with every real part: the demo service, HoraluxDesktop twice
// (jan and his manager, each in a throw-away home) in the X server of scripts/run-gui-tests with
// its tray host, and Debian's Chromium for the web application. Jan writes hours and submits his
// week in the program; the manager's program shows the notice that names him, and its go image
// opens the week overviews; the manager approves there; jan's week panel shows "approved" and
// keeps its fields locked. Then the manager sends jan's week before back with a remark, and
// jan's panel shows "rejected" and the remark.
//
// The test looks at the screen as a user would: it finds the programs' windows on the X server,
// clicks and types with xdotool, takes screenshots (HL_SCREENSHOT_DIR) and reads what the
// windows say with tesseract. HL_PROGRAM is the program's test build: HORALUX_TEST_DELAY_DIVISOR
// shortens the periodic jobs' delays (the week-state check runs 2 seconds after the start and
// every 15 seconds), and HORALUX_TEST_NOTICE_LOG writes down each notice shown.

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { browserAs, follow, shot as pageShot, SOURCE, startService } from '../demo-service/browser/browser.mjs';

const PROGRAM = process.env.HL_PROGRAM;
const SHOTS = process.env.HL_SCREENSHOT_DIR;
const DELAY_DIVISOR = process.env.HL_DELAY_DIVISOR || '60';
const OVERVIEWS = 'main.php?path=urenmanagement/weekoverzichten';

// The week panel without a window manager: 482 x 640 at the screen's bottom-right corner. Places
// in it, from its top-left corner.
const PANEL = { width: 482, height: 640 };
const PREVIOUS_WEEK = { x: 15, y: 15 };
const NEXT_WEEK = { x: 189, y: 15 };
const FIRST_HOURS_FIELD = { x: 432, y: 135 };
const SAVE = { x: 437, y: 625 };
const SUBMIT_BOX = { x: 73, y: 629 };
// Regions that the test reads: the status line, the label beside the submit box, the first
// row's hours.
const STATUS_LINE = { x: 0, y: 596, width: 390, height: 20 };
const WEEK_LABEL = { x: 84, y: 618, width: 110, height: 22 };
const FIRST_HOURS_TEXT = { x: 414, y: 126, width: 36, height: 19 };
// The notice: 380 x 60 with the go image (16 x 16) 4 pixels from its bottom-right corner.
const BALLOON = { width: 380, height: 60 };
const BALLOON_MESSAGE = { x: 0, y: 22, width: 360, height: 38 };
const GO_IMAGE = { x: 380 - 4 - 8, y: 60 - 4 - 8 };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function run(program, args) {
    return execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/** Polls condition (may be async) until it gives a true value, which it returns. */
async function waitFor(what, condition, ms = 30000) {
    const deadline = Date.now() + ms;
    for (;;) {
        const value = await condition();
        if (value) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for ${what}`);
        }
        await sleep(250);
    }
}

/** The viewable windows of a process: id, title, place and size. */
function windowsOf(pid) {
    let ids = '';
    try {
        ids = run('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]);
    } catch {
        return []; // none yet
    }
    const windows = [];
    for (const id of ids.split('\n').filter(Boolean)) {
        try {
            const geometry = run('xdotool', ['getwindowgeometry', id]);
            const [, x, y] = geometry.match(/Position: (-?\d+),(-?\d+)/);
            const [, width, height] = geometry.match(/Geometry: (\d+)x(\d+)/);
            const title = run('xdotool', ['getwindowname', id]).trim();
            windows.push({ id, title, x: +x, y: +y, width: +width, height: +height });
        } catch { /* gone meanwhile */ }
    }
    return windows;
}

function click(point, button = '1') {
    run('xdotool', ['mousemove', String(point.x), String(point.y)]);
    run('xdotool', ['click', button]);
}
const at = (window, point) => ({ x: window.x + point.x, y: window.y + point.y });
const region = (window, r) => ({ ...r, x: window.x + r.x, y: window.y + r.y });

/** The whole screen as SHOTS/name.png; its path. */
function screenshot(name) {
    fs.mkdirSync(SHOTS, { recursive: true });
    const file = path.join(SHOTS, `${name}.png`);
    run('import', ['-window', 'root', file]);
    return file;
}

/** What tesseract reads in one line of a screen region (a fresh screenshot unless given). */
function read(r, file = null) {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'horalux-read-'));
    try {
        const screen = file ?? path.join(scratch, 'screen.png');
        if (!file) {
            run('import', ['-window', 'root', screen]);
        }
        const line = path.join(scratch, 'line.png');
        // Four times the size, grey and with a white margin: tesseract reads small screen
        // text reliably that way.
        run('convert', [screen, '-crop', `${r.width}x${r.height}+${r.x}+${r.y}`, '+repage', '-resize', '400%',
            '-colorspace', 'Gray', '-normalize', '-bordercolor', 'white', '-border', '20', line]);
        return run('tesseract', [line, '-', '--psm', r.height > 24 ? '6' : '7']).replace(/\s+/g, ' ').trim();
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

/** Waits until tesseract reads text matching pattern in the region; the text. */
async function waitToRead(what, window, r, pattern, ms = 30000) {
    let last = '';
    try {
        return await waitFor(what, () => {
            last = read(region(window, r));
            return pattern.test(last) ? last : null;
        }, ms);
    } catch (error) {
        error.message += ` (last read: "${last}")`;
        throw error;
    }
}

/** A throw-away home for one user of the installation; env is the program's environment. */
function homeFor(root, user, installation) {
    const dirs = {};
    for (const name of ['home', 'config', 'data', 'cache', 'runtime', 'etc-xdg/Horalux']) {
        dirs[name] = path.join(root, user, name);
        fs.mkdirSync(dirs[name], { recursive: true, mode: 0o700 });
    }
    fs.writeFileSync(path.join(dirs['etc-xdg/Horalux'], 'settings.ini'), `[Horalux]\npath=${installation}\n`);
    // The browser: a script that writes down what it was asked to open.
    const opened = path.join(root, user, 'opened.txt');
    const browser = path.join(root, user, 'browser');
    fs.writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >>'${opened}'\n`, { mode: 0o755 });
    const notices = path.join(root, user, 'notices.txt');
    return {
        opened,
        notices,
        dataFolder: path.join(dirs.data, 'Horalux'),
        settingsFile: path.join(dirs.config, 'Horalux', 'settings.ini'),
        env: {
            ...process.env,
            HOME: dirs.home,
            XDG_CONFIG_HOME: dirs.config,
            XDG_DATA_HOME: dirs.data,
            XDG_CACHE_HOME: dirs.cache,
            XDG_RUNTIME_DIR: dirs.runtime,
            XDG_CONFIG_DIRS: path.join(root, user, 'etc-xdg'),
            BROWSER: browser,
            HORALUX_TEST_DELAY_DIVISOR: DELAY_DIVISOR,
            HORALUX_TEST_NOTICE_LOG: notices,
        },
    };
}

/** HoraluxDesktop signed in as user (the password is the name); stop() ends it. */
function startProgram(base, user, home, log) {
    const child = spawn(PROGRAM, ['-s', base, '-u', user, '-p', user],
        { env: home.env, stdio: ['ignore', fs.openSync(log, 'a'), fs.openSync(log, 'a')] });
    const ended = new Promise((resolve) => child.once('exit', resolve));
    return {
        pid: child.pid,
        async stop() {
            child.kill('SIGTERM');
            const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
            await ended;
            clearTimeout(timer);
        },
    };
}

/** Opens the program's window from its tray icon; the window. */
async function openFromTray(program, title) {
    const icon = await waitFor('the tray icon', () =>
        windowsOf(program.pid).find((w) => w.width <= 32 && w.height <= 32 && w.y > 900), 60000);
    run('xdotool', ['mousemove', String(icon.x + icon.width / 2), String(icon.y + icon.height / 2)]);
    run('xdotool', ['click', '--repeat', '2', '--delay', '80', '1']);
    return waitFor(`the window "${title}"`, () => windowsOf(program.pid).find((w) => w.title === title));
}

/** Answers the program's confirmation with Yes. */
async function confirm(program) {
    const box = await waitFor('the confirmation', () => windowsOf(program.pid).find((w) => w.title === 'Confirm'));
    await sleep(300); // drawn
    screenshot('03-jan-confirm');
    click(at(box, { x: Math.round(box.width * 0.75), y: box.height - 18 }));
}

/** The Monday ("YYYY-MM-DD") of the week that holds the local date of `date`, plus `weeks` weeks. */
function mondayOf(date, weeks = 0) {
    const day = new Date(date.getFullYear(), date.getMonth(), date.getDate() + weeks * 7);
    day.setDate(day.getDate() - ((day.getDay() + 6) % 7));
    const two = (n) => String(n).padStart(2, '0');
    return `${day.getFullYear()}-${two(day.getMonth() + 1)}-${two(day.getDate())}`;
}

const overviewRow = (page, employee, week) => page.locator(`tr[data-employee="${employee}"][data-week="${week}"]`);

/** Runs the steps of a test one after the other; after a failing step the rest are skipped. */
function stepsOf(t) {
    let failed = null;
    return async (name, body) => {
        if (failed) {
            return t.test(name, { skip: `"${failed}" failed` }, () => {});
        }
        return t.test(name, async () => {
            try {
                await body();
            } catch (error) {
                failed = name;
                throw error;
            }
        });
    };
}

test('the whole loop: submit in the program, the notice, the decision in Chromium, the new state', async (t) => {
    assert.ok(PROGRAM && fs.existsSync(PROGRAM), `no program at ${PROGRAM}`);
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'horalux-loop-'));
    const programs = [];
    const step = stepsOf(t);
    t.after(async () => {
        for (const program of programs.reverse()) {
            await program.stop();
        }
        fs.rmSync(root, { recursive: true, force: true });
    });

    // The service seeds its data around today, the day the programs show: jan has 4 hours on
    // Backend today, and his week before is submitted with the remark "Week compleet".
    const service = await startService();
    t.after(() => service.stop());
    const today = new Date();
    const thisWeek = mondayOf(today);
    const weekBefore = mondayOf(today, -1);

    const installation = path.join(root, 'installation');
    fs.mkdirSync(path.join(installation, 'Data'), { recursive: true });
    for (const folder of ['Language', 'Graphics']) {
        fs.symlinkSync(path.join(SOURCE, 'Data', folder), path.join(installation, 'Data', folder));
    }
    const jan = homeFor(root, 'jan', installation);
    const manager = homeFor(root, 'manager', installation);
    // The manager has switched the week-overview notices on (and the update check off: there is
    // no update host here).
    fs.mkdirSync(path.dirname(manager.settingsFile), { recursive: true, mode: 0o700 });
    fs.writeFileSync(manager.settingsFile, '[Horalux]\nweekOverviewPopups=1\nautomaticUpdates=0\n', { mode: 0o600 });

    // The manager's program first: its first week-state check only remembers what it sees.
    const managerProgram = startProgram(service.base, 'manager', manager, path.join(root, 'manager.log'));
    programs.push(managerProgram);
    const seen = path.join(manager.dataFolder, 'weekstates.txt');
    await waitFor('the manager\'s first week-state check', () => fs.existsSync(seen), 150000);

    await step('jan writes hours, saves and submits his week in the program', async () => {
        const program = startProgram(service.base, 'jan', jan, path.join(root, 'jan.log'));
        programs.push(program);
        const panel = await openFromTray(program, 'Horalux Desktop - jan');
        assert.deepEqual([panel.width, panel.height], [PANEL.width, PANEL.height]);
        await waitToRead('Backend\'s hours of today', panel, FIRST_HOURS_TEXT, /^\W*4[.,]00\W*$/);
        screenshot('01-jan-week');

        click(at(panel, FIRST_HOURS_FIELD));
        run('xdotool', ['key', 'ctrl+a']);
        run('xdotool', ['type', '--delay', '60', '7.5']);
        click(at(panel, SAVE));
        await waitToRead('the saved hours', panel, FIRST_HOURS_TEXT, /^\W*7[.,]50\W*$/);
        const status = read(region(panel, STATUS_LINE), screenshot('02-jan-saved'));
        assert.match(status, /saved|warning/i, 'the status line after the save');

        click(at(panel, SUBMIT_BOX));
        await confirm(program);
        await waitToRead('the submitted week', panel, WEEK_LABEL, /^submitted$/);
        screenshot('04-jan-submitted');
    });

    let overviews = '';
    await step('the manager\'s program announces jan\'s week, and its go image opens the overviews', async () => {
        const balloon = await waitFor('the notice', () => windowsOf(managerProgram.pid).find(
            (w) => w.width === BALLOON.width && w.height === BALLOON.height), 90000);
        await sleep(500); // drawn
        const file = screenshot('05-manager-notice');
        const message = read(region(balloon, BALLOON_MESSAGE), file);
        assert.match(message, /Jan Jansen/, 'the notice names the employee');
        assert.equal(fs.readFileSync(manager.notices, 'utf8'),
            `Horalux - Week overviews\tEmployee 'Jan Jansen' has submitted or changed the week overview for the week of ${thisWeek}.\t${service.base}${OVERVIEWS}\n`);
        click(at(balloon, GO_IMAGE));
        overviews = (await waitFor('the browser to be asked', () => fs.existsSync(manager.opened) &&
            fs.readFileSync(manager.opened, 'utf8').trim())).split('\n')[0];
        assert.equal(overviews, service.base + OVERVIEWS);
    });

    await step('the manager approves jan\'s week in Chromium', async () => {
        const browser = await browserAs('manager');
        const { page } = browser;
        try {
            assert.equal((await page.goto(overviews)).status(), 200);
            const week = overviewRow(page, 2, thisWeek);
            assert.match(await week.textContent(), /submitted/);
            await pageShot(page, SHOTS, '06-overviews');
            await week.locator('input[name=opmerking]').fill('Prima week');
            await follow(page, week.locator('button[value=approve]'));
            assert.match(await page.textContent('.notice'), /Jan Jansen is approved/);
            await pageShot(page, SHOTS, '07-approved');
        } finally {
            await browser.close();
        }
    });

    await step('jan\'s week panel shows the approval after reopening the week', async () => {
        const jansProgram = programs[1];
        const panel = windowsOf(jansProgram.pid).find((w) => w.title === 'Horalux Desktop - jan');
        click(at(panel, NEXT_WEEK));
        await waitToRead('the next week', panel, WEEK_LABEL, /^submit week$/);
        click(at(panel, PREVIOUS_WEEK));
        await waitToRead('the approved week', panel, WEEK_LABEL, /^approved$/);
        // Locked: what is typed into the hours does not get in.
        click(at(panel, FIRST_HOURS_FIELD));
        run('xdotool', ['type', '--delay', '60', '9']);
        const file = screenshot('08-jan-approved');
        // (A field's edge may read as a dash or bar beside the number.)
        assert.match(read(region(panel, FIRST_HOURS_TEXT), file), /^\W*7[.,]50\W*$/);
    });

    await step('the manager sends jan\'s week before back; jan\'s panel shows why', async () => {
        // The manager's part is done: its next notice (about this week) would cover jan's panel.
        await managerProgram.stop();
        const browser = await browserAs('manager');
        const { page } = browser;
        try {
            await page.goto(service.base + OVERVIEWS);
            const week = overviewRow(page, 2, weekBefore);
            assert.match(await week.textContent(), /submitted/);
            await week.locator('input[name=opmerking]').fill('Ticketnummers ontbreken');
            await follow(page, week.locator('button[value="send-back"]'));
            assert.match(await page.textContent('.notice'), /Jan Jansen is sent back/);
            await pageShot(page, SHOTS, '09-sent-back');
        } finally {
            await browser.close();
        }
        const panel = windowsOf(programs[1].pid).find((w) => w.title === 'Horalux Desktop - jan');
        click(at(panel, PREVIOUS_WEEK));
        await waitToRead('the week sent back', panel, WEEK_LABEL, /^rejected$/);
        const file = screenshot('10-jan-sent-back');
        assert.match(read(region(panel, STATUS_LINE), file), /Sent back: Ticketnummers ontbreken/);
    });
});
