// What the browser tests share: the demo service on a free port, Debian's Chromium driven by
// playwright-core (from HL_NODE_DIR) with a fresh profile, screenshots and following links.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(path.join(process.env.HL_NODE_DIR, 'package.json'));
const { chromium } = require('playwright-core');

export const SOURCE = process.env.HL_SOURCE_DIR;
const CHROMIUM = process.env.HL_CHROMIUM || '/usr/bin/chromium';
const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

/**
 * scripts/demo-service on a free port with a fresh database, seeded for options.today
 * ("YYYY-MM-DD"; the real date when not given); stop() ends it.
 */
export async function startService(options = {}) {
    const port = await freePort();
    const args = ['--port', String(port)];
    if (options.today) {
        args.push('--today', options.today);
    }
    const child = spawn(path.join(SOURCE, 'scripts', 'demo-service'), args,
        { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    const ended = new Promise((resolve) => child.once('exit', resolve));
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`demo service did not start:\n${log}`)), 60000);
        child.stderr.on('data', (data) => {
            log += data;
            if (log.includes('listening on')) {
                clearTimeout(timer);
                resolve();
            }
        });
        child.once('exit', () => {
            clearTimeout(timer);
            reject(new Error(`demo service ended at start:\n${log}`));
        });
    });
    return {
        base: `http://127.0.0.1:${port}/`,
        async stop() {
            try {
                process.kill(-child.pid, 'SIGTERM');
            } catch { /* already gone */ }
            await ended;
        },
    };
}

/** A browser with a fresh profile, signed in as user (HTTP Basic) unless user is null. */
export async function browserAs(user) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'horalux-chromium-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM,
        headless: true,
        args: FLAGS,
        viewport: { width: 1100, height: 700 },
        httpCredentials: user ? { username: user, password: user } : undefined,
    });
    const page = context.pages()[0] ?? await context.newPage();
    return {
        page,
        async close() {
            await context.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

/** The whole page as folder/name.png. */
export async function shot(page, folder, name) {
    fs.mkdirSync(folder, { recursive: true });
    await page.screenshot({ path: path.join(folder, `${name}.png`), fullPage: true });
}

/** Clicks what leads to another page and waits until that page is there. */
export async function follow(page, target) {
    const locator = typeof target === 'string' ? page.locator(target) : target;
    const [response] = await Promise.all([page.waitForNavigation(), locator.click()]);
    return response;
}
