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
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { browserAs, follow, shot as pageShot, SOURCE, startService } from '../demo-service/browser/browser.mjs';
import {
    at, click, FIRST_HOURS_FIELD, FIRST_HOURS_TEXT, homeFor, NEXT_WEEK, openFromTray, PANEL, PREVIOUS_WEEK, read, region, run,
    SAVE, screenshot, sleep, startProgram, STATUS_LINE, stepsOf, SUBMIT_BOX, unselectFirstHours, waitFor, waitToRead,
    WEEK_LABEL, windowsOf,
} from './program.mjs';

const PROGRAM = process.env.HL_PROGRAM;
const SHOTS = process.env.HL_SCREENSHOT_DIR;
const OVERVIEWS = 'main.php?path=urenmanagement/weekoverzichten';

// The notice: 380 x 60 with the go image (16 x 16) 4 pixels from its bottom-right corner.
const BALLOON = { width: 380, height: 60 };
const BALLOON_MESSAGE = { x: 0, y: 22, width: 360, height: 38 };
const GO_IMAGE = { x: 380 - 4 - 8, y: 60 - 4 - 8 };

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

    // Jan's part of the first step.
    async function jansWeek() {
        const program = startProgram(service.base, 'jan', jan, path.join(root, 'jan.log'));
        programs.push(program);
        const panel = await openFromTray(program, 'Horalux Desktop - jan');
        assert.deepEqual([panel.width, panel.height], [PANEL.width, PANEL.height]);
        await waitFor('the week', () => read(region(panel, FIRST_HOURS_TEXT)) !== '');
        unselectFirstHours(panel);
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
    }

    await step('jan writes hours, saves and submits his week in the program', async () => {
        // The manager's program is held meanwhile: its notice, shown at its next check, lies over
        // jan's week label and lives 20 seconds, so one shown while this step still reads the
        // label would be gone before the next step looks for it.
        managerProgram.pause();
        try {
            await jansWeek();
        } finally {
            managerProgram.resume();
        }
    });

    let overviews = '';
    await step('the manager\'s program announces jan\'s week, and its go image opens the overviews', async () => {
        // Its held check runs as it goes on, and then every 15 seconds; the notice is written
        // down as it is shown, and the balloon is clicked within its 20 seconds.
        await waitFor('the notice', () => fs.existsSync(manager.notices) &&
            fs.readFileSync(manager.notices, 'utf8'), 90000);
        const balloon = await waitFor('the notice\'s balloon', () => windowsOf(managerProgram.pid).find(
            (w) => w.width === BALLOON.width && w.height === BALLOON.height), 15000);
        await sleep(500); // drawn
        const file = screenshot('05-manager-notice');
        click(at(balloon, GO_IMAGE));
        const message = read(region(balloon, BALLOON_MESSAGE), file);
        assert.match(message, /Jan Jansen/, 'the notice names the employee');
        assert.equal(fs.readFileSync(manager.notices, 'utf8'),
            `Horalux - Week overviews\tEmployee 'Jan Jansen' has submitted or changed the week overview for the week of ${thisWeek}.\t${service.base}${OVERVIEWS}\n`);
        overviews = (await waitFor('the browser to be asked', () => fs.existsSync(manager.opened) &&
            fs.readFileSync(manager.opened, 'utf8').trim())).split('\n')[0];
        assert.equal(overviews, service.base + OVERVIEWS);
        // The manager's part is done: its next notice (about the approval) would lie over jan's
        // week label, which the next steps read.
        await managerProgram.stop();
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
