// The demo service's web pages in a real browser (Debian's Chromium, driven by playwright-core):
// signing in, an employee's week, his hours changed, added and deleted there, approving and
// sending back weeks as manager, the refusals an employee meets, and forms posted from another
// site. Screenshots go to HL_SCREENSHOT_DIR.

import assert from 'node:assert/strict';
import test from 'node:test';

import { browserAs, follow, shot as shotIn, startService } from './browser.mjs';

const SHOTS = process.env.HL_SCREENSHOT_DIR;
const OVERVIEWS = 'main.php?path=urenmanagement/weekoverzichten';
const W1 = '2026-12-07'; // the week before the seed day 2026-12-17: jan's and demo's submitted weeks
const W1_WEDNESDAY = Date.UTC(2026, 11, 9, 12) / 1000;
const T_NOON = Date.UTC(2026, 11, 17, 12) / 1000; // the seed day: jan's open week

const shot = (page, name) => shotIn(page, SHOTS, name);

const row = (page, employee, week) => page.locator(`tr[data-employee="${employee}"][data-week="${week}"]`);

test('web pages in Chromium', async (t) => {
    const service = await startService({ today: '2026-12-17' });
    t.after(() => service.stop());
    const weekOfJan = `${service.base}main.php?path=urenregistratie&nieuwetijd=${W1_WEDNESDAY}`;

    await t.test('without an account the pages ask to sign in', async () => {
        const browser = await browserAs(null);
        try {
            // Headless Chromium has no sign-in prompt: it ends such a navigation with an error.
            await assert.rejects(browser.page.goto(service.base), /ERR_INVALID_AUTH_CREDENTIALS/);
            const response = await browser.page.request.get(service.base);
            assert.equal(response.status(), 401);
            assert.match(response.headers()['www-authenticate'], /^Basic realm="Horalux demo service"$/);
            assert.match(await response.text(), /Sign in with your account/);
        } finally {
            await browser.close();
        }
    });

    await t.test('an employee sees his start page and his week, and is refused elsewhere', async () => {
        const browser = await browserAs('jan');
        const { page } = browser;
        try {
            assert.equal((await page.goto(service.base)).status(), 200);
            assert.match(await page.textContent('header'), /Signed in as Jan Jansen \(jan\)/);
            assert.match(await page.textContent('main'), /Week overviews: for managers only/);
            await shot(page, 'start-jan');

            await follow(page, 'text=Your hours of this week');
            assert.match(await page.textContent('h1'), /^Week \d+/);

            assert.equal((await page.goto(weekOfJan)).status(), 200);
            assert.equal(await page.textContent('h1'), 'Week 50 \u00b7 7 \u2013 13 December 2026');
            assert.equal(await page.getAttribute('section.state', 'data-state'), 'R');
            assert.match(await page.textContent('section.state'), /State: submitted.*Remark\s*Week compleet/s);
            const cells = await page.locator('table.hours-table tbody tr').first().locator('td').allTextContents();
            assert.deepEqual(cells, ['Acme Corporation / Support', '6', '6', '6', '6', '6', '', '', '30']);
            assert.deepEqual(await page.locator('table.hours-table tfoot td').allTextContents(),
                ['Total', '6', '6', '6', '6', '6', '', '', '30']);
            await shot(page, 'week-jan-submitted');

            await follow(page, 'text=Week 49');
            assert.match(await page.textContent('h1'), /^Week 49 \u00b7 30 November \u2013 6 December 2026$/);
            assert.match(await page.textContent('main'), /No hours written in this week/);

            const refused = [
                [OVERVIEWS, 403, /The week overviews are for managers/],
                [`main.php?path=urenregistratie&nieuwetijd=${W1_WEDNESDAY}&medewerkerid=1`, 403,
                    /may not read the data of employee 1/],
                ['main.php?path=urenregistratie&week=12', 400, /Unknown parameter: "week"/],
                ['main.php?path=urenregistratie&nieuwetijd=tomorrow', 400, /"nieuwetijd" must be a moment/],
                ['main.php?path=urenbeheer', 404, /no page "urenbeheer"/],
            ];
            for (const [address, status, text] of refused) {
                const response = await page.goto(service.base + address);
                assert.equal(response.status(), status, address);
                const main = await page.textContent('main');
                assert.match(main, text, address);
                assert.doesNotMatch(await page.content(), /Warning:|Notice:|Fatal error|Stack trace/, address);
            }
            await page.goto(service.base + OVERVIEWS);
            await shot(page, 'overviews-refused-jan');
            await page.goto(service.base + 'main.php?path=urenregistratie&week=12');
            await shot(page, 'unknown-parameter');
        } finally {
            await browser.close();
        }
    });

    await t.test('an employee changes, adds and deletes his hours in his open week', async () => {
        const browser = await browserAs('jan');
        const { page } = browser;
        const entry = (id) => page.locator(`table.entries tr[data-entry="${id}"]`);
        try {
            assert.equal((await page.goto(`${service.base}main.php?path=urenregistratie&nieuwetijd=${T_NOON}`)).status(), 200);
            assert.equal(await entry(9020).locator('input[name="uren"]').inputValue(), '4');
            await entry(9020).locator('input[name="uren"]').fill('6,5');
            let response = await follow(page, 'tr[data-entry="9020"] >> button:has-text("Change")');
            assert.equal(response.status(), 200);
            assert.match(await page.textContent('p.notice'), /Entry 9020 now holds 6\.5 hours\./);
            assert.equal(await entry(9020).locator('td.hours').textContent(), '6.5');

            await page.selectOption('form.add select[name="project"]', '5006');
            await page.selectOption('form.add select[name="datum"]', '2026-12-16');
            await page.fill('form.add input[name="uren"]', '2');
            response = await follow(page, 'form.add >> button:has-text("Add")');
            assert.equal(response.status(), 200);
            assert.match(await page.textContent('p.notice'), /of 2026-12-16 holds 2 hours\./);
            assert.deepEqual(await page.locator('table.entries tbody tr').evaluateAll(
                (rows) => rows.map((r) => r.querySelector('td.hours').textContent)), ['2', '6.5']);
            await shot(page, 'week-jan-changed');

            response = await follow(page, 'tr[data-entry="9020"] >> button:has-text("Delete")');
            assert.equal(response.status(), 200);
            assert.match(await page.textContent('p.notice'), /Entry 9020 is deleted\./);
            assert.equal(await entry(9020).count(), 0);

            // Too many hours: refused, the page says why.
            const added = page.locator('table.entries tbody tr').first();
            await added.locator('input[name="uren"]').fill('25');
            response = await follow(page, 'table.entries tbody tr >> nth=0 >> button:has-text("Change")');
            assert.equal(response.status(), 400);
            assert.match(await page.textContent('p.problem'), /at most 24 hours.*Nothing was changed/s);
            await shot(page, 'week-jan-refused');

            // His submitted week shows its entries without forms.
            await page.goto(weekOfJan);
            assert.equal(await page.locator('table.entries tbody tr').count(), 5);
            assert.equal(await page.locator('main form').count(), 0);
            assert.match(await page.textContent('section.your-entries'), /This week is not open/);
        } finally {
            await browser.close();
        }
    });

    await t.test('an hours form posted from another site changes nothing', async () => {
        const browser = await browserAs('jan');
        const { page } = browser;
        try {
            const week = `${service.base}main.php?path=urenregistratie&nieuwetijd=${T_NOON}`;
            await page.goto(week); // the browser now holds jan's credentials
            const before = await page.locator('table.entries').textContent();
            await page.setContent(`<form method="post" action="${week}">
                <input name="token" value="forged"><input name="id" value="9021">
                <input name="uren" value="1"><input name="actie" value="change">
                <button id="go">go</button></form>`);
            const response = await follow(page, '#go');
            assert.equal(response.status(), 403);
            assert.match(await page.textContent('main'), /Form expired.*nothing was changed/s);
            await page.goto(week);
            assert.equal(await page.locator('table.entries').textContent(), before);
        } finally {
            await browser.close();
        }
    });

    await t.test('a form posted from another site changes nothing', async () => {
        const browser = await browserAs('manager');
        const { page } = browser;
        try {
            await page.goto(service.base); // the browser now holds the manager's credentials
            await page.setContent(`<form method="post" action="${service.base}${OVERVIEWS}">
                <input name="token" value="forged"><input name="medewerkerid" value="2">
                <input name="week" value="${W1}"><input name="actie" value="approve">
                <button id="go">go</button></form>`);
            const response = await follow(page, '#go');
            assert.equal(response.status(), 403);
            assert.match(await page.textContent('main'), /Form expired.*nothing was changed/s);
            await page.goto(service.base + OVERVIEWS);
            assert.match(await row(page, 2, W1).textContent(), /submitted/);
        } finally {
            await browser.close();
        }
    });

    await t.test('a manager approves one submitted week and sends another back', async () => {
        const browser = await browserAs('manager');
        const { page } = browser;
        try {
            await page.goto(service.base);
            assert.match(await page.textContent('header'), /Signed in as Marieke Manager \(manager\)/);
            await follow(page, 'main >> text=Week overviews');
            assert.deepEqual(await page.locator('table.overviews tbody tr').evaluateAll(
                (rows) => rows.map((r) => `${r.dataset.employee} ${r.dataset.week}`)),
            [`1 ${W1}`, `2 ${W1}`, '1 2026-11-30', '1 2026-11-23']);
            assert.equal(await page.locator('form.decide').count(), 2); // only the submitted weeks
            await shot(page, 'overviews-manager');

            const jan = row(page, 2, W1);
            await jan.locator('input[name=opmerking]').fill('Prima week <b>ok</b>');
            await follow(page, jan.locator('button[value=approve]'));
            assert.match(await page.textContent('.notice'), /The week of 2026-12-07 of Jan Jansen is approved/);
            const janCells = await row(page, 2, W1).locator('td').allTextContents();
            assert.equal(janCells[2], 'approved');
            assert.match(janCells[3], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
            assert.equal(janCells[4], 'Prima week <b>ok</b>'); // shown as text, not as markup
            assert.equal(await row(page, 2, W1).locator('form').count(), 0);

            const demo = row(page, 1, W1);
            await follow(page, demo.locator('button[value="send-back"]'));
            assert.match(await page.textContent('.problem'), /Say in the remark why/);
            assert.match(await row(page, 1, W1).textContent(), /submitted/);
            await row(page, 1, W1).locator('input[name=opmerking]').fill('Ticketnummers ontbreken');
            await follow(page, row(page, 1, W1).locator('button[value="send-back"]'));
            assert.match(await page.textContent('.notice'), /Demo Gebruiker is sent back/);
            const demoCells = await row(page, 1, W1).locator('td').allTextContents();
            assert.deepEqual([demoCells[2], demoCells[4]], ['rejected', 'Ticketnummers ontbreken']);
            assert.equal(await page.locator('form.decide').count(), 0);
            await shot(page, 'overviews-decided');

            await follow(page, row(page, 2, W1).locator('a'));
            assert.match(await page.textContent('main'), /Hours of Jan Jansen/);
            assert.match(await page.textContent('section.state'), /State: approved.*Approved.*by Marieke Manager/s);
            await shot(page, 'week-jan-seen-by-manager');
        } finally {
            await browser.close();
        }
    });

    await t.test('the employee sees the decision in his week', async () => {
        const browser = await browserAs('jan');
        try {
            await browser.page.goto(weekOfJan);
            assert.equal(await browser.page.getAttribute('section.state', 'data-state'), 'G');
            assert.match(await browser.page.textContent('section.state'), /State: approved.*Remark\s*Prima week <b>ok<\/b>/s);
            await shot(browser.page, 'week-jan-approved');
        } finally {
            await browser.close();
        }
    });
});
