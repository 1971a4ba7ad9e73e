// What the tests of the whole program in this folder share: HoraluxDesktop in a throw-away home,
// its windows on the X server of scripts/run-gui-tests found, clicked and typed into with xdotool,
// screenshots (HL_SCREENSHOT_DIR) and what the windows say read with tesseract.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const PROGRAM = process.env.HL_PROGRAM;
const SHOTS = process.env.HL_SCREENSHOT_DIR;
const DELAY_DIVISOR = process.env.HL_DELAY_DIVISOR || '60';

// The week panel without a window manager: 482 x 640 at the screen's bottom-right corner. Places
// in it, from its top-left corner.
export const PANEL = { width: 482, height: 640 };
export const PREVIOUS_WEEK = { x: 15, y: 15 };
export const NEXT_WEEK = { x: 189, y: 15 };
export const FIRST_HOURS_FIELD = { x: 432, y: 135 };
export const SAVE = { x: 437, y: 625 };
export const SUBMIT_BOX = { x: 73, y: 629 };
export const SEARCH_BOX = { x: 330, y: 15 };
// Regions that the test reads: the status line, the label beside the submit box, the first
// row's hours.
export const STATUS_LINE = { x: 0, y: 596, width: 390, height: 20 };
export const WEEK_LABEL = { x: 84, y: 618, width: 110, height: 22 };
export const FIRST_HOURS_TEXT = { x: 414, y: 126, width: 36, height: 19 };

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function run(program, args) {
    return execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/** Polls condition (may be async) until it gives a true value, which it returns. */
export async function waitFor(what, condition, ms = 30000) {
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
export function windowsOf(pid) {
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

export function click(point, button = '1') {
    run('xdotool', ['mousemove', String(point.x), String(point.y)]);
    run('xdotool', ['click', button]);
}
export const at = (window, point) => ({ x: window.x + point.x, y: window.y + point.y });
export const region = (window, r) => ({ ...r, x: window.x + r.x, y: window.y + r.y });

/** The whole screen as SHOTS/name.png; its path. */
export function screenshot(name) {
    fs.mkdirSync(SHOTS, { recursive: true });
    const file = path.join(SHOTS, `${name}.png`);
    run('import', ['-window', 'root', file]);
    return file;
}

/** What tesseract reads in one line of a screen region (a fresh screenshot unless given). */
export function read(r, file = null) {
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
export async function waitToRead(what, window, r, pattern, ms = 30000) {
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

/**
 * A throw-away home for one user of the installation; env is the program's environment (with
 * the further variables of `more`).
 */
export function homeFor(root, user, installation, more = {}) {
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
            ...more,
        },
    };
}

/**
 * HoraluxDesktop signed in as user (the password is the name); stop() ends it as the session's
 * logout does, kill() with SIGKILL; pause() and resume() stop and continue it.
 */
export function startProgram(base, user, home, log) {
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
        async kill() {
            child.kill('SIGKILL');
            await ended;
        },
        // Holds the program still (its timers fire late, once it goes on) and lets it go on.
        pause() {
            child.kill('SIGSTOP');
        },
        resume() {
            child.kill('SIGCONT');
        },
    };
}

/** Opens the program's window from its tray icon; the window. */
export async function openFromTray(program, title) {
    const icon = await waitFor('the tray icon', () =>
        windowsOf(program.pid).find((w) => w.width <= 32 && w.height <= 32 && w.y > 900), 60000);
    run('xdotool', ['mousemove', String(icon.x + icon.width / 2), String(icon.y + icon.height / 2)]);
    // The tray opens the window at a single click (the toolkit takes it as the double click the
    // program listens for). The window can open over the icon, so a second click would land in
    // the window, on its Save, say.
    run('xdotool', ['click', '1']);
    return waitFor(`the window "${title}"`, () => windowsOf(program.pid).find((w) => w.title === title));
}

/**
 * A loaded week gives its first hours field the focus with the text selected, which tesseract
 * cannot read: End takes the selection away, and the search box the focus.
 */
export function unselectFirstHours(panel) {
    click(at(panel, FIRST_HOURS_FIELD));
    run('xdotool', ['key', 'End']);
    click(at(panel, SEARCH_BOX));
}

/** Runs the steps of a test one after the other; after a failing step the rest are skipped. */
export function stepsOf(t) {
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
