// What the browser tests share: the demo service on a free port (service.mjs), Debian's Chromium
// driven by playwright-core (from HL_NODE_DIR) with a fresh profile, screenshots and following
// links.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(path.join(process.env.HL_NODE_DIR, 'package.json'));
const { chromium } = require('playwright-core');

export { freePort, SOURCE, startService } from './service.mjs';

const CHROMIUM = process.env.HL_CHROMIUM || '/usr/bin/chromium';
const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];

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
