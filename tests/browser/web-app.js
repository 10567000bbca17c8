#!/usr/bin/env node
// The web version on a phone, in Debian's chromium driven by puppeteer-core: a phone's profile
// (480 x 800 CSS pixels, device pixel ratio 2, touch), the built site served by the maker's
// development server beside the newer sample feed. web-app-test.sh starts the servers and checks
// the pictures; this script drives the page as a person does and fails at the first step that
// does not show what it should.
//
//   node web-app.js --chromium PATH --site URL --out DIR --stop-server PID --cors-site URL
//                   --site-folder DIR --plain-config FILE --cors-config FILE --cors-feed URL --plain-feed URL
//                   [--quellon PATH] [--visit-site URL --visit-log FILE]
//                   [--only journey,cross-origin,faults,storage-full,hand-over,site-plan,first-visit,
//                    fallback-font,open-files,big-report]
//
// The journey (screenshots NN-name.png in DIR): a first start builds the catalogue with the
// loading bar moving, the selector's rows; the menu by a touch, Bandwidth & Storage, Submit, Save
// ("Saved in viewing history successfully"); a reload finds the record in the Viewing History;
// About, Update against the feed server ("Update Complete!", Database Version 1.5.0.0); the server
// stopped, a reload starts from the browser's cache with the updated catalogue. Then, at device
// pixel ratio 1 (DIR/compare/: the pictures web-app-test.sh compares with the desktop's), a site
// whose feed lies on nginx without the CORS header: "Update Failed!", catalogue kept; with the
// header: "Update Complete!". And the faults: no WebAssembly, no persistent storage, storage full
// while saving and while updating. The hand-over: a project from a result, its report and its
// project file shared (downloaded where the browser does not share files), the PDF read with
// pdfinfo and pdftotext and the project file imported by the desktop's quellon import. The site
// plan: a camera placed on a plan, the plan pinched closer by two fingers, the camera dragged by
// one, and stored where it was dragged to. The first visit (--visit-site, whose server logs its
// requests into --visit-log): a fresh browser profile downloads each of the app's files once, the
// service worker's install included, and a later start downloads none; the start's figures with
// the CPU four times slower are printed. The fallback font: a first visit never fetches it, a
// project named in Chinese does, once, and the name then draws in its glyphs. The files picked
// and shared: that project file opened on another phone through the file chooser and through
// the site's share target, a plan's picture from a PDF (openFiles); the report of a project of
// 500 groups, timed (bigReport).

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {parseArguments, launchArguments} = require('./driver-support');
const startFigures = require('./start-figures');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The navigation bar's two buttons: the menu (or back) at the left, the screen's action
// (Compare, Submit, Save) at the right.
const kMenuButton = {x: 40, y: 56};
const kActionButton = {x: 415, y: 56};

class Phone {
    constructor(page, out, log) {
        this.page = page;
        this.out = out;
        this.log = log;
        this.consoleLines = [];
        page.on('console', (message) => this.consoleLines.push(message.text()));
        page.on('pageerror', (error) => this.consoleLines.push(`page error: ${error.message}`));
    }

    // What the last drawn frame showed: [{text, x, y, w, h}] in content points (CSS pixels here).
    async screen() {
        return this.page.evaluate(() => (window.Module && Module.quellonTest && Module.quellonTest.screen) || []);
    }
    async counters() {
        return this.page.evaluate(() => {
            const t = (window.Module && Module.quellonTest) || {};
            return {frames: t.frames || 0, workFrames: t.workFrames || 0};
        });
    }
    // Every text in reading order, joined by single spaces: a wrapped message reads whole.
    async text() {
        const shown = (await this.screen()).slice().sort((a, b) => (Math.abs(a.y - b.y) > 4 ? a.y - b.y : a.x - b.x));
        return shown.map((s) => s.text).join(' ').replace(/\s+/g, ' ').trim();
    }
    async waitFor(what, test, timeoutMs = 30000) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const text = await this.text();
            if (test(text)) return text;
            if (Date.now() > end) {
                const {frames, workFrames} = await this.counters();
                throw new Error(`${what}: not shown within ${timeoutMs} ms (${frames} frames drawn, ${workFrames} ` +
                                `during long work); the screen shows: ${text}`);
            }
            await sleep(150);
        }
    }
    // Whether `message` shows, also wrapped over lines that other texts sit beside (a toast over
    // a list): its pieces read top to bottom.
    async shows(message) {
        const pieces = (await this.screen()).filter((s) => s.text.trim() && message.includes(s.text.trim()))
            .sort((a, b) => a.y - b.y).map((s) => s.text.trim());
        return pieces.join(' ').replace(/\s+/g, ' ').includes(message) || (await this.text()).includes(message);
    }
    async waitForText(text, timeoutMs = 30000) {
        const end = Date.now() + timeoutMs;
        while (!(await this.shows(text))) {
            if (Date.now() > end) return this.waitFor(`"${text}"`, () => false, 0);
            await sleep(150);
        }
        return this.text();
    }

    async tap(x, y) {
        await this.page.touchscreen.tap(x, y);
        await sleep(120);
    }
    // Taps the middle of the first shown text that is `text` (or, with a prefix, starts with it).
    async tapText(text, {prefix = false, below = 0} = {}) {
        const shown = (await this.screen()).filter((s) => (prefix ? text.startsWith(s.text) && s.text.length > 2
                                                                 : s.text === text) && s.y >= below);
        if (!shown.length) throw new Error(`cannot tap "${text}": the screen shows ${await this.text()}`);
        shown.sort((a, b) => a.y - b.y);
        await this.tap(shown[0].x + shown[0].w / 2, shown[0].y + shown[0].h / 2);
    }
    // Opens the slide menu by a touch and chooses `entry` (a long one wraps: its first line is
    // tapped); `whileOpen` runs while the menu shows.
    // On a deeper screen the button is the back button: it is pressed until the menu opens.
    async menu(entry, whileOpen) {
        for (let tries = 0; ; ++tries) {
            await this.tap(kMenuButton.x, kMenuButton.y);
            await sleep(700);  // the menu slides in, or the screen goes back
            if ((await this.screen()).some((s) => s.text === 'About' && s.y > 90)) break;
            if (tries === 3) throw new Error(`the menu does not open: ${await this.text()}`);
        }
        if (whileOpen) await whileOpen();
        await this.tapText(entry, {prefix: true, below: 90});
        await sleep(800);
    }
    async shot(name) {
        await sleep(250);
        const file = path.join(this.out, `${name}.png`);
        await this.page.screenshot({path: file});
        this.log(`screenshot ${file}`);
    }
    async start(url) {
        await this.page.goto(url, {waitUntil: 'load'});
    }
    // The selector after a start; the start's quiet check may offer the feed's newer catalogue,
    // which is declined here (the journey updates from About).
    async waitForSelector(timeoutMs) {
        await this.waitFor('the selector', (t) => t.startsWith('Selector') && t.includes('Network Camera'), timeoutMs);
        const end = Date.now() + 4000;
        while (Date.now() < end) {
            if ((await this.text()).includes('download it now?')) {
                await this.answer('NO');
                break;
            }
            await sleep(200);
        }
        return this.text();
    }
    async databaseVersion() {
        await this.menu('About');
        const text = await this.waitForText('Database Version');
        const match = text.match(/Database Version:? ?([0-9.]+|No data)/);
        return match ? match[1] : `(not found in: ${text})`;
    }
    // About → Update → YES, to the final alert; returns its text (title and message).
    async updateFromAbout() {
        await this.menu('About');
        const rows = (await this.screen()).filter((s) => s.text === 'Update');
        if (!rows.length) throw new Error(`no Update row on About: ${await this.text()}`);
        await this.tap(440, rows[0].y + rows[0].h / 2);
        return this.waitFor('the end of the update check',
                            (t) => t.includes('download it now?') || t.includes('Update Failed!'), 60000);
    }
    async answer(button) {
        await this.tapText(button);
        await sleep(500);
    }
}

function check(condition, what) {
    if (!condition) throw new Error(what);
}

// The cross-origin site's settings (config.json), read by the page at its next load.
function setConfig(options, file) {
    fs.copyFileSync(file, path.join(options['site-folder'], 'config.json'));
}

async function phonePage(context, width, height, scale) {
    const page = await context.newPage();
    await page.emulate({
        viewport: {width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true},
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                   'Chrome/126.0 Mobile Safari/537.36',
    });
    await page.evaluateOnNewDocument(() => { window.quellonTest = {}; });
    return page;
}

// The whole journey of the issue, at device pixel ratio 2.
async function journey(browser, options, log) {
    const context = await browser.createBrowserContext();
    const phone = new Phone(await phonePage(context, 480, 800, 2), options.out, log);
    try {
        await phone.start(options.site);
        // The first start: the start screen, then the catalogue's build, with frames let through.
        await phone.waitForText('Initializing Database', 30000);
        await phone.shot('01-first-start');
        const building = await phone.waitFor('the catalogue build', (t) => /Update Database|Initializing Product/.test(t)
                                             || t.startsWith('Selector'), 90000);
        if (!building.startsWith('Selector')) await phone.shot('02-building-catalogue');
        await phone.waitForSelector(90000);
        const {workFrames} = await phone.counters();
        log(`frames drawn while the catalogue was built: ${workFrames}`);
        check(workFrames >= 3, `the loading bar did not move while the catalogue was built (${workFrames} frames)`);
        await phone.shot('03-selector');

        // The menu by a touch; Bandwidth & Storage; Submit; Save.
        await phone.menu('Bandwidth & Storage', () => phone.shot('04-menu'));
        await phone.waitFor('the bandwidth screen', (t) => t.startsWith('Bandwidth & Storage') && t.includes('Device'));
        await phone.shot('05-bandwidth');
        // The chosen device's name (the saved record's heading), in its wrapped lines.
        const product = (await phone.screen()).filter((s) => s.y > 90 && /Camera|Day\/Night|Full HD/.test(s.text))
            .map((s) => s.text)[0];
        check(product, `no product on the bandwidth screen: ${await phone.text()}`);
        await phone.tap(kActionButton.x, kActionButton.y);
        await phone.waitFor('the result', (t) => t.startsWith('Result') && t.includes('Device'), 10000);
        await sleep(600);
        await phone.shot('06-result');
        await phone.tap(kActionButton.x, kActionButton.y);
        await phone.waitForText('Saved in viewing history successfully', 10000);
        await phone.shot('07-saved');

        // A reload finds the record.
        await phone.page.reload({waitUntil: 'load'});
        await phone.waitForSelector(60000);
        await phone.menu('Viewing History');
        await phone.tapText('Bandwidth & Storage', {below: 90});
        await phone.waitForText(product, 10000);
        await phone.shot('08-history-after-reload');

        // The update from About against the feed server with the newer sample feed.
        check(await phone.databaseVersion() === '1.4.0.0', 'the shipped catalogue is not 1.4.0.0');
        const asked = await phone.updateFromAbout();
        check(asked.includes('New database available, download it now?'), `the update asked: ${asked}`);
        await phone.shot('09-update-question');
        await phone.answer('YES');
        const outcome = await phone.waitFor('the update', (t) => t.includes('Update Complete!') ||
                                           t.includes('Update Failed!'), 180000);
        await phone.shot('10-update-complete');
        check(outcome.includes('Update Complete!'), `the update ended: ${outcome}`);
        await phone.answer('OK');
        const updated = await phone.databaseVersion();
        await phone.shot('11-about-updated');
        check(updated === '1.5.0.0', `Database Version after the update: ${updated}`);

        // Offline: the server stopped, the app starts from the browser's cache with the update.
        check(await phone.page.evaluate(() => !!navigator.serviceWorker.controller),
              'no service worker controls the page');
        process.kill(Number(options['stop-server']), 'SIGTERM');
        await sleep(500);
        await phone.page.reload({waitUntil: 'load'});
        await phone.waitForSelector(60000);
        await phone.shot('12-offline-start');
        const offline = await phone.databaseVersion();
        await phone.shot('13-offline-about');
        check(offline === '1.5.0.0', `Database Version offline after a reload: ${offline}`);
    } catch (e) {
        await phone.shot('failed-journey').catch(() => {});
        e.message += `\nconsole (last lines):\n${phone.consoleLines.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

// The feed on nginx, another origin than the site's: refused without the CORS header, read with it.
// At device pixel ratio 1 the selector and the bandwidth screen are kept for the comparison with
// the desktop's pictures.
async function crossOrigin(browser, options, log) {
    const compare = path.join(options.out, 'compare');
    fs.mkdirSync(compare, {recursive: true});
    const context = await browser.createBrowserContext();
    const phone = new Phone(await phonePage(context, 480, 800, 1), options.out, log);
    try {
        setConfig(options, options['plain-config']);
        await phone.start(options['cors-site']);
        await phone.waitForSelector(120000);
        await sleep(1500);
        await phone.page.screenshot({path: path.join(compare, 'selector.png')});
        await phone.menu('Bandwidth & Storage');
        await phone.waitFor('the bandwidth screen', (t) => t.startsWith('Bandwidth & Storage') && t.includes('Device'));
        await sleep(1500);
        await phone.page.screenshot({path: path.join(compare, 'bandwidth-and-storage.png')});

        const refused = await phone.updateFromAbout();
        await phone.shot('14-feed-without-cors');
        check(refused.includes('Update Failed!'), `a feed without the CORS header: ${refused}`);
        check(phone.consoleLines.some((line) => line.includes(options['plain-feed']) || line.includes('CORS')),
              'the console does not say why the feed was refused');
        await phone.answer('OK');
        check(await phone.databaseVersion() === '1.4.0.0', 'the catalogue changed after a refused feed');

        setConfig(options, options['cors-config']);
        await phone.page.reload({waitUntil: 'load'});
        await phone.waitForSelector(60000);
        const asked = await phone.updateFromAbout();
        check(asked.includes('download it now?'), `with the CORS header the update asked: ${asked}`);
        await phone.answer('YES');
        const outcome = await phone.waitFor('the update from nginx', (t) => t.includes('Update Complete!') ||
                                           t.includes('Update Failed!'), 180000);
        await phone.shot('15-feed-on-nginx-with-cors');
        check(outcome.includes('Update Complete!'), `the update from nginx ended: ${outcome}`);
        await phone.answer('OK');
        check(await phone.databaseVersion() === '1.5.0.0', 'the update from nginx did not install 1.5.0.0');
    } catch (e) {
        await phone.shot('failed-cross-origin').catch(() => {});
        e.message += `\nconsole (last lines):\n${phone.consoleLines.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

// What a browser without WebAssembly or without storage shows.
async function faults(browser, options, log) {
    const context = await browser.createBrowserContext();
    try {
        const noWasm = await phonePage(context, 480, 800, 2);
        await noWasm.evaluateOnNewDocument(() => { delete window.WebAssembly; });
        await noWasm.goto(options['cors-site'], {waitUntil: 'load'});
        const said = await noWasm.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
        await noWasm.screenshot({path: path.join(options.out, '16-no-webassembly.png')});
        check(said.includes('does not support WebAssembly'), `without WebAssembly the page says: "${said}"`);

        const noStorage = new Phone(await phonePage(context, 480, 800, 2), options.out, log);
        await noStorage.page.evaluateOnNewDocument(() => {
            Object.defineProperty(window, 'indexedDB', {get: () => undefined});
        });
        await noStorage.start(options['cors-site']);
        await noStorage.waitForText('Initializing Database', 30000);
        const note = await noStorage.page.$eval('#note', (n) => (n.hidden ? '' : n.textContent));
        await noStorage.shot('17-no-persistent-storage');
        check(note.includes('Saved results will not be kept'), `without storage the page says: "${note}"`);
    } finally {
        await context.close();
    }
}

// Storage full while saving: the browser refuses the write (as it does past its quota, the whole
// transaction at once); the save says so. An update then fails and keeps the old catalogue. After a
// reload the old catalogue and what was saved before are still there.
async function storageFull(browser, options, log) {
    const context = await browser.createBrowserContext();
    const phone = new Phone(await phonePage(context, 480, 800, 2), options.out, log);
    await phone.page.evaluateOnNewDocument(() => {
        const put = IDBObjectStore.prototype.put;
        // quellonStorageFull: true refuses every write, a file name the writes that hold it.
        IDBObjectStore.prototype.put = function (value, key) {
            const request = put.apply(this, arguments);
            const full = window.quellonStorageFull;
            if (full === true || (full && String(key).endsWith(`/${full}`))) this.transaction.abort();
            return request;
        };
    });
    const saveFrom = async (calculator) => {
        await phone.menu(calculator);
        await phone.waitFor(calculator, (t) => t.startsWith(calculator) && t.includes('Device'));
        await phone.tap(kActionButton.x, kActionButton.y);
        await phone.waitFor('the result', (t) => t.startsWith('Result'), 10000);
        await sleep(600);
        await phone.tap(kActionButton.x, kActionButton.y);
    };
    try {
        // The feed on nginx with the CORS header: the update below reaches the newer catalogue.
        setConfig(options, options['cors-config']);
        await phone.start(options['cors-site']);
        await phone.waitForSelector(120000);
        await saveFrom('Bandwidth & Storage');
        await phone.waitForText('Saved in viewing history successfully', 10000);
        await phone.page.evaluate(() => { window.quellonStorageFull = true; });
        await saveFrom('Power');
        await phone.waitForText('Saved in viewing history failed', 10000);
        await phone.shot('18-storage-full');
        // An update that cannot write fails and leaves the catalogue as it was: with nothing
        // writable its backup fails; with only the catalogue refused its import fails after the
        // backup, which is put back.
        const updates = [
            [true, 'The catalogue could not be backed up', '19-update-storage-full'],
            ['product.db', 'update Faile: product.db', '20-import-storage-full'],
        ];
        for (const [refused, reason, shot] of updates) {
            await phone.page.evaluate((full) => { window.quellonStorageFull = full; }, refused);
            const asked = await phone.updateFromAbout();
            check(asked.includes('download it now?'), `with ${refused} refused the update asked: ${asked}`);
            await phone.answer('YES');
            const outcome = await phone.waitFor(`the update with ${refused} refused`,
                                                (t) => t.includes('Update Complete!') || t.includes('Update Failed!'), 180000);
            log(`the update with ${refused} refused ended: ${outcome}`);
            await phone.shot(shot);
            check(outcome.includes('Update Failed!') && await phone.shows(reason),
                  `the update with ${refused} refused ended: ${outcome}`);
            await phone.answer('OK');
            const restored = await phone.databaseVersion();
            check(restored === '1.4.0.0', `Database Version after the update with ${refused} refused: ${restored}`);
        }
        await phone.page.reload({waitUntil: 'load'});
        await phone.waitForSelector(60000);
        // The restore could not be written either: the start finds the backup and puts it back,
        // as after an update that was cut off.
        if (await phone.shows('Last update has been canceled.')) {
            await phone.answer('OK');
            await phone.waitForSelector(60000);
        }
        const kept = await phone.databaseVersion();
        check(kept === '1.4.0.0', `Database Version after a reload that follows the failed update: ${kept}`);
        await phone.menu('Viewing History');
        await phone.tapText('Bandwidth & Storage', {below: 90});
        await phone.waitForText('Network Camera', 10000);
        await phone.menu('Viewing History');
        await phone.tapText('Power', {below: 90});
        await sleep(1000);
        const power = await phone.text();
        check(!power.includes('Network Camera'), `the save that failed is in the history after a reload: ${power}`);
    } catch (e) {
        await phone.shot('failed-storage-full').catch(() => {});
        e.message += `\nconsole (last lines):\n${phone.consoleLines.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

// The hand-over on the phone: a project made from a result, its report exported and its project
// file saved; each is what the page offered to share or download (Module.quellonShared), and the
// files land in DIR/downloads for web-app-test.sh to read with pdfinfo and quellon import.
async function handOver(browser, options, log) {
    const downloads = path.join(options.out, 'downloads');
    fs.mkdirSync(downloads, {recursive: true});
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, 480, 800, 2);
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: downloads, browserContextId: context.id});
    const phone = new Phone(page, options.out, log);
    try {
        // The second site: the journey stopped the first one's server.
        await phone.start(options['cors-site']);
        await phone.waitForSelector(120000);
        await phone.menu('Bandwidth & Storage');
        await phone.waitFor('the bandwidth screen', (t) => t.startsWith('Bandwidth & Storage') && t.includes('Device'));
        await phone.tap(kActionButton.x, kActionButton.y);
        await phone.waitFor('the result', (t) => t.startsWith('Result') && t.includes('Device'), 10000);
        await sleep(600);
        for (let i = 0; i < 4 && !(await phone.screen()).some((s) => s.text === 'Add to project'); ++i) {
            await phone.page.touchscreen.touchStart(240, 700);
            await phone.page.touchscreen.touchMove(240, 300);
            await phone.page.touchscreen.touchEnd();
            await sleep(800);
        }
        await phone.tapText('Add to project');
        await sleep(1200);
        await phone.shot('h1-project-picker');
        await phone.tap(kActionButton.x, kActionButton.y);  // the wheel's OK: "New project…"
        await sleep(1200);
        await phone.page.keyboard.type('Harbour depot');
        await sleep(300);
        await phone.shot('h2-project-name');
        await phone.tap(335, 338);  // the pop-up's OK (drawn by the pop-up, not a text of the screen)
        await phone.waitForText('Added to Harbour depot', 10000);
        await phone.shot('h3-added');
        await sleep(2500);
        await phone.menu('Projects');
        await phone.tapText('Harbour depot', {below: 90});
        await phone.waitFor('the project screen', (t) => t.startsWith('Harbour depot') && t.includes('Project Name'), 10000);
        const totals = await phone.text();
        // The project screen is long (totals, groups, bill of materials, quote): drag on until the
        // report's rows are all in view, and back a little when a glide has carried them past.
        const reportRowsShown = (shown) => ['Export PDF', 'Save as project file'].every(
            (label) => shown.some((s) => s.text === label && s.y > 150 && s.y < 760));
        for (let i = 0; i < 30 && !reportRowsShown(await phone.screen()); ++i) {
            const past = (await phone.screen()).some((s) => s.text === 'Export PDF' && s.y <= 150);
            await phone.page.touchscreen.touchStart(240, past ? 400 : 700);
            await phone.page.touchscreen.touchMove(240, past ? 550 : 250);
            await phone.page.touchscreen.touchEnd();
            await sleep(800);
        }
        await phone.shot('h4-project-report-rows');
        const started = Date.now();
        await phone.tapText('Export PDF');
        await page.waitForFunction(() => (window.Module.quellonShared || []).length >= 1, {timeout: 60000});
        log(`the report of the project in the browser: ${Date.now() - started} ms`);
        await phone.tapText('Save as project file');
        await page.waitForFunction(() => (window.Module.quellonShared || []).length >= 2, {timeout: 30000});
        // The CSV too, which the files' journey compares with the imported project's (openFiles).
        await phone.tapText('Export CSV');
        await page.waitForFunction(() => (window.Module.quellonShared || []).length >= 3, {timeout: 30000});
        const shared = await page.evaluate(() => window.Module.quellonShared);
        log(`offered: ${JSON.stringify(shared)}; canShare: ${await page.evaluate(() => !!navigator.canShare)}`);
        check(shared[0].name === 'Harbour depot.pdf' && shared[0].type === 'application/pdf', 'the report offered');
        check(shared[1].name === 'Harbour depot.quellon', 'the project file offered');
        for (let i = 0; i < 50 && !['Harbour depot.pdf', 'Harbour depot.quellon'].every(
            (f) => fs.existsSync(path.join(downloads, f))); ++i) await sleep(200);
        fs.writeFileSync(path.join(downloads, 'project-screen.txt'), totals + '\n');
        check(fs.existsSync(path.join(downloads, 'Harbour depot.pdf')), 'the report was not downloaded');
        check(fs.existsSync(path.join(downloads, 'Harbour depot.quellon')), 'the project file was not downloaded');
        // The PDF the page made, read as the desktop's is; the project file, imported by the desktop.
        const {execFileSync} = require('child_process');
        const pdf = path.join(downloads, 'Harbour depot.pdf');
        check(/Pages:\s+[1-9]/.test(execFileSync('pdfinfo', [pdf]).toString()), 'pdfinfo does not read the report');
        const text = execFileSync('pdftotext', ['-enc', 'UTF-8', pdf, '-']).toString();
        check(text.includes('Harbour depot') && text.includes('Totals') && text.includes('Bill of materials'),
              `the report's text: ${text.slice(0, 300)}`);
        if (options.quellon) {
            const documents = fs.mkdtempSync(path.join(options.out, 'desktop-'));
            const said = execFileSync(options.quellon, ['import', 'project', path.join(downloads, 'Harbour depot.quellon'),
                                                        '--documents', documents]).toString();
            log(said.trim());
            check(said.includes('added the project "Harbour depot" with 1 group'), `quellon import said: ${said}`);
        }
    } catch (e) {
        await phone.shot('failed-hand-over').catch(() => {});
        e.message += `\nconsole (last lines):\n${phone.consoleLines.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

// The site plan on the phone: a project from a result, its plan (a grid), its camera placed by
// taps; two fingers spread (CDP touch events with two points) zoom the plan in about their middle,
// one finger drags the camera's marker, and the plan opened again shows the camera where it was
// dragged to.
async function sitePlan(browser, options, log) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, 480, 800, 2);
    const phone = new Phone(page, options.out, log);
    const session = await page.createCDPSession();
    const touch = (type, points) => session.send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map(([x, y], i) => ({x, y, id: i + 1, radiusX: 4, radiusY: 4, force: 1}))});
    // The camera's number stands under its marker (its middle 20 points below the marker's).
    const marker = async () => {
        const label = (await phone.screen()).find((s) => s.text === '1.1' && s.y > 140 && s.y < 624);
        check(label, `the camera 1.1 is not on the plan: ${await phone.text()}`);
        return {x: label.x + label.w / 2, y: label.y + label.h / 2 - 20};
    };
    const openPlan = async () => {
        await phone.menu('Projects');
        await phone.tapText('Shop floor', {below: 90});
        await phone.waitFor('the project screen', (t) => t.startsWith('Shop floor') && t.includes('Project Name'), 10000);
        // The row stands between the bill of materials and the quote: drag on until it shows, and
        // back when it has gone past (the rows after it show).
        const plansRowShown = (shown) => shown.some((s) => s.text === 'Site plans' && s.y > 150 && s.y < 760);
        const after = ['Quote number', 'Export internal sheet', 'Export PDF', 'Rename project'];
        const past = (shown) => shown.some((s) => s.text === 'Site plans' && s.y <= 150) ||
                                (!shown.some((s) => s.text === 'Site plans') && shown.some((s) => after.includes(s.text)));
        await dragUntil(phone, plansRowShown, {back: past});
        await phone.tapText('Site plans');
        await phone.waitFor('the plan screen', (t) => t.startsWith('Site plans'), 10000);
        await sleep(600);
    };
    try {
        await phone.start(options['cors-site']);
        await phone.waitForSelector(120000);
        await phone.menu('Bandwidth & Storage');
        await phone.waitFor('the bandwidth screen', (t) => t.startsWith('Bandwidth & Storage') && t.includes('Device'));
        await phone.tap(kActionButton.x, kActionButton.y);
        await phone.waitFor('the result', (t) => t.startsWith('Result') && t.includes('Device'), 10000);
        await sleep(600);
        for (let i = 0; i < 4 && !(await phone.screen()).some((s) => s.text === 'Add to project'); ++i) {
            await phone.page.touchscreen.touchStart(240, 700);
            await phone.page.touchscreen.touchMove(240, 300);
            await phone.page.touchscreen.touchEnd();
            await sleep(800);
        }
        await phone.tapText('Add to project');
        await sleep(1200);
        await phone.tap(kActionButton.x, kActionButton.y);  // the wheel's OK: "New project…"
        await sleep(1200);
        await phone.page.keyboard.type('Shop floor');
        await sleep(300);
        await phone.tap(335, 338);  // the pop-up's OK
        await phone.waitForText('Added to Shop floor', 10000);
        await sleep(2500);

        // A plan on the offered grid (40 x 30 m), named as offered; the camera tapped onto it.
        await openPlan();
        await phone.tapText('New plan…');
        await sleep(1200);
        await phone.tap(335, 338);  // the name offered, "Ground floor"
        await sleep(1200);
        await phone.tap(335, 338);  // the grid offered
        await phone.waitForText('Ground floor', 10000);
        await phone.tapText('1.1');
        await sleep(400);
        await phone.tap(240, 380);
        await phone.waitForText('Camera 1.1', 10000);
        await phone.tapText('Move');
        await sleep(400);
        await phone.shot('p1-plan-placed');
        const placed = await marker();
        // The coverage's bands are translucent over the plan: the paper shows through a band
        // 90 points ahead of the camera (a band drawn opaque would keep its own blue channel, 40
        // for the yellow one).
        const {execFileSync} = require('child_process');
        const ahead = execFileSync('convert', [path.join(options.out, 'p1-plan-placed.png'), '-format',
                                               `%[pixel:p{${placed.x * 2},${(placed.y - 90) * 2}}]`, 'info:']).toString();
        const channels = (ahead.match(/\d+(\.\d+)?/g) || []).map(Number);
        log(`the plan 90 points ahead of the camera: ${ahead}`);
        check(channels.length >= 3 && Math.min(...channels.slice(0, 3)) > 110,
              `the band ahead of the camera is not drawn over the paper: ${ahead}`);

        // Two fingers 60 points apart spread to 180 about a point beside the camera: it moves
        // away from their middle as the plan grows about it.
        const middle = {x: 200, y: 330};
        const spreadTo = async (from, to) => {
            await touch('touchStart', [[middle.x - from / 2, middle.y], [middle.x + from / 2, middle.y]]);
            for (let step = 1; step <= 8; ++step) {
                const spread = from + (to - from) * step / 8;
                await touch('touchMove', [[middle.x - spread / 2, middle.y], [middle.x + spread / 2, middle.y]]);
                await sleep(40);
            }
            await touch('touchEnd', []);
            await sleep(600);
        };
        await spreadTo(60, 180);
        const zoomed = await marker();
        const factor = Math.hypot(zoomed.x - middle.x, zoomed.y - middle.y) / Math.hypot(placed.x - middle.x, placed.y - middle.y);
        log(`the pinch zoomed the plan ${factor.toFixed(2)} times`);
        check(factor > 2 && factor < 4, `two fingers spread from 60 to 180 points zoomed ${factor.toFixed(2)} times`);
        await phone.shot('p2-plan-pinched');

        // One finger drags the marker 90 points right and 50 down.
        await phone.page.touchscreen.touchStart(zoomed.x, zoomed.y);
        for (let step = 1; step <= 6; ++step) {
            await phone.page.touchscreen.touchMove(zoomed.x + 15 * step, zoomed.y + 50 * step / 6);
            await sleep(40);
        }
        await phone.page.touchscreen.touchEnd();
        await sleep(800);
        const dragged = await marker();
        check(Math.abs(dragged.x - zoomed.x - 90) < 4 && Math.abs(dragged.y - zoomed.y - 50) < 4,
              `the camera was dragged from ${JSON.stringify(zoomed)} to ${JSON.stringify(dragged)}`);
        await phone.shot('p3-camera-dragged');

        // Opened again (fitted anew), the plan shows the camera moved by the drag over the zoom.
        await openPlan();
        const stored = await marker();
        const expected = {x: placed.x + 90 / factor, y: placed.y + 50 / factor};
        log(`the camera stood at ${JSON.stringify(placed)}, is stored at ${JSON.stringify(stored)}`);
        check(Math.abs(stored.x - expected.x) < 4 && Math.abs(stored.y - expected.y) < 4,
              `the plan opened again shows the camera at ${JSON.stringify(stored)}, not ${JSON.stringify(expected)}`);
        await phone.shot('p4-plan-again');
    } catch (e) {
        await phone.shot('failed-site-plan').catch(() => {});
        e.message += `\nconsole (last lines):\n${phone.consoleLines.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

// The server's answers to GET requests, per path: {"/quellon.wasm": ["200"], ...}.
function requestsPerPath(logFile) {
    const answers = {};
    for (const line of fs.readFileSync(logFile, 'utf8').split('\n')) {
        const match = line.match(/^GET (\S+) (\d+)$/);
        if (match) (answers[match[1].split('?')[0]] = answers[match[1].split('?')[0]] || []).push(match[2]);
    }
    return answers;
}

// A first visit in a fresh profile (its own browser: a profile on the disk, as a phone's), then a
// later start, with the CPU four times slower: the figures are printed; what is asserted is that
// the app's three big files were asked for exactly once and every other file of the site
// downloaded at most once, the service worker's install and the later start included, and that
// the worker keeps them.
async function firstVisit(options, log) {
    check(options['visit-site'] && options['visit-log'], 'first-visit needs --visit-site and --visit-log');
    const browser = await puppeteer.launch({
        executablePath: options.chromium,
        headless: true,
        args: [...launchArguments(), '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
    try {
        const page = await phonePage(browser.defaultBrowserContext(), 480, 800, 2);
        await startFigures.instrument(page);
        const figures = await startFigures.measureStarts(page, options['visit-site'], {
            betweenStarts: () => page.waitForFunction(() => !!navigator.serviceWorker.controller, {timeout: 60000}),
        });
        for (const line of startFigures.figureLines(figures)) log(line);
        log(`first screen drawn: ${figures.first.firstScreen}`);

        const kept = await page.evaluate(async () => {
            const names = ['index.html', 'boot.js', 'quellon.js', 'quellon.wasm', 'quellon.data', 'config.json'];
            const found = await Promise.all(names.map((name) => caches.match(name)));
            return names.filter((name, i) => !found[i]);
        });
        check(kept.length === 0, `the service worker does not keep ${kept.join(', ')}`);

        const answers = requestsPerPath(options['visit-log']);
        log(`requests of the first visit and the later start: ${JSON.stringify(answers)}`);
        for (const file of ['/quellon.js', '/quellon.wasm', '/quellon.data'])
            check((answers[file] || []).length === 1, `${file} was fetched ${(answers[file] || []).length} times`);
        for (const [file, statuses] of Object.entries(answers)) {
            // The settings and the worker itself are asked for at every start; the browser checks
            // the page's icon itself, past the worker (a 304: nothing downloaded).
            if (file === '/config.json' || file === '/sw.js' || file.startsWith('/web/')) continue;
            const downloads = statuses.filter((status) => status === '200').length;
            check(downloads <= 1, `${file} was downloaded ${downloads} times (${statuses.join(', ')})`);
        }
    } finally {
        await browser.close();
    }
}

// The fallback font for Chinese is a file of the site, fetched only when a text needs it: a first
// visit to the selector and a calculator never asks for it; a project named in Chinese does,
// and once the font is in the screen shows the name in its glyphs (the two characters, boxes
// while it is missing, differ).
const kFallbackFont = 'fonts/DroidSansFallbackFull.ttf';

async function typeCharacters(page, text) {
    const session = await page.target().createCDPSession();
    for (const character of text) await session.send('Input.dispatchKeyEvent', {type: 'char', text: character});
    await session.detach();
}

async function fallbackFont(browser, options, log) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, 480, 800, 2);
    const phone = new Phone(page, options.out, log);
    const fontRequests = [];
    page.on('request', (request) => { if (request.url().endsWith(kFallbackFont)) fontRequests.push(request.url()); });
    try {
        await phone.start(options['cors-site']);
        await phone.waitForSelector(120000);
        await phone.menu('Bandwidth & Storage');
        await phone.waitFor('the bandwidth screen', (t) => t.startsWith('Bandwidth & Storage') && t.includes('Device'));
        check(fontRequests.length === 0, `a first visit fetched the fallback font: ${fontRequests}`);
        const name = '港湾';
        await phone.menu('Projects');
        await phone.tapText('New project…', {below: 90});
        await sleep(1200);
        await typeCharacters(page, name);
        await sleep(300);
        await phone.tap(335, 338);  // the pop-up's OK
        await phone.waitFor('the project screen', (t) => t.startsWith(name) && t.includes('Project Name'), 10000);
        await page.waitForFunction(() => Module.quellonTest.fontGeneration >= 1, {timeout: 30000});
        await sleep(500);
        check(fontRequests.length === 1, `the fallback font was asked for ${fontRequests.length} times`);
        const shown = (await phone.screen()).filter((s) => s.text === name && s.y > 90)[0];
        check(shown, `the name is not on the project screen: ${await phone.text()}`);
        await phone.shot('f1-project-named-in-chinese');
        // The two characters in the fallback's glyphs differ; as the main font's boxes they were alike.
        const half = shown.w / 2;
        const left = await page.screenshot({clip: {x: shown.x, y: shown.y, width: half, height: shown.h}});
        const right = await page.screenshot({clip: {x: shown.x + half, y: shown.y, width: half, height: shown.h}});
        check(!left.equals(right), 'the name still draws as two alike boxes after the fallback font came in');
        log(`the fallback font: fetched once, the name drawn in its glyphs (${shown.w} points wide)`);
    } catch (e) {
        await phone.shot('failed-fallback-font').catch(() => {});
        e.message += `\nconsole (last lines):\n${phone.consoleLines.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

// --- Files picked and shared ------------------------------------------------------------------
// The project file the hand-over saved, opened on another phone (a fresh browser profile)
// through "Open project file…" and the page's file chooser: the app asks, adds it, and its
// project screen shows every group and total the first phone showed; its CSV (sections but the
// export's stamp) is the one the desktop's quellon import and export give for the same file. A
// plan's picture then comes through the chooser too: the report's PDF (its first page drawn by
// pdf.js) is taken, a text file refused with its reason. Last, the file shared to the site as
// Android's share sheet does it (a POST of multipart/form-data to ./share-project, which the
// service worker keeps and hands to the page it opens), offered under a new name. A damaged PDF
// is refused by pdf.js's reading of it.
function csvWithoutStamp(text) {
    return text.split(/\r?\n/).filter((line) => line && !line.startsWith('Export,')).join('\n');
}

// Drags the screen's list in slow steps until `shown` holds; `back` (a flag, or a test of what is
// shown) says to drag towards the start.
async function dragUntil(phone, shown, {back = false, limit = 30} = {}) {
    for (let i = 0; i < limit; ++i) {
        const texts = await phone.screen();
        if (await shown(texts)) break;
        const backwards = typeof back === 'function' ? back(texts) : back;
        // Slow steps and a rest before the finger lifts: the list moves by the drag, without a glide.
        const from = backwards ? 350 : 650, step = backwards ? 40 : -40;
        await phone.page.touchscreen.touchStart(240, from);
        for (let k = 1; k <= 6; ++k) {
            await phone.page.touchscreen.touchMove(240, from + k * step);
            await sleep(40);
        }
        await sleep(300);
        await phone.page.touchscreen.touchEnd();
        await sleep(500);
    }
    check(await shown(await phone.screen()), `not in view after dragging: ${await phone.text()}`);
}

// Picks `file` in the page's chooser, which tapping `label` opens; returns the chooser's filter.
async function pickThroughChooser(phone, label, file) {
    const [chooser] = await Promise.all([phone.page.waitForFileChooser({timeout: 15000}), phone.tapText(label)]);
    const accept = await phone.page.evaluate(() => {
        const input = document.querySelector('input.quellon-file-chooser');
        return input ? input.accept : '(no chooser of the page)';
    });
    await chooser.accept([file]);
    return accept;
}

// The plan pictures in the page's documents folder: [{name, width, height}] from their PNG headers.
async function storedPlanPictures(page) {
    return page.evaluate(() => {
        const folder = '/documents/plans';
        if (!Module.FS.analyzePath(folder).exists) return [];
        return Module.FS.readdir(folder).filter((name) => name.startsWith('plan-')).map((name) => {
            const b = Module.FS.readFile(`${folder}/${name}`);
            const at = (i) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
            return {name, width: at(16), height: at(20)};
        });
    });
}

async function openFiles(browser, options, log) {
    const downloads = path.join(options.out, 'downloads');
    const projectFile = path.join(downloads, 'Harbour depot.quellon');
    check(fs.existsSync(projectFile), `no project file from the hand-over in ${downloads}`);
    const opened = path.join(options.out, 'opened');
    fs.mkdirSync(opened, {recursive: true});
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, 480, 800, 2);
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: opened, browserContextId: context.id});
    const phone = new Phone(page, options.out, log);
    try {
        await phone.start(options['cors-site']);
        await phone.waitForSelector(120000);
        await phone.menu('Projects');
        const accept = await pickThroughChooser(phone, 'Open project file…', projectFile);
        check(accept === '.quellon,application/x-quellon-project', `the chooser's filter: ${accept}`);
        await phone.waitForText('Add the project "Harbour depot" with 1 group from Harbour depot.quellon to your projects?',
                                15000);
        await phone.shot('o1-open-project-file');
        await phone.answer('Add');
        await phone.waitFor('the imported project', (t) => t.startsWith('Harbour depot') && t.includes('Project Name'),
                            15000);
        await phone.shot('o2-imported-project');

        // Every group and total of the imported project (its CSV but the export's stamp) as the
        // first phone had them, and as the desktop's import of the same file has them.
        await dragUntil(phone, (s) => s.some((t) => t.text === 'Export CSV' && t.y > 150 && t.y < 760));
        await phone.tapText('Export CSV');
        const csv = path.join(opened, 'Harbour depot.csv');
        for (let i = 0; i < 100 && !fs.existsSync(csv); ++i) await sleep(200);
        check(fs.existsSync(csv), 'the imported project\'s CSV was not downloaded');
        const first = csvWithoutStamp(fs.readFileSync(path.join(downloads, 'Harbour depot.csv'), 'utf8'));
        const imported = csvWithoutStamp(fs.readFileSync(csv, 'utf8'));
        check(/^Totals,/m.test(first) && /^Groups?,|,Group 1,|^Bill of materials,/m.test(first),
              `the first phone's CSV lacks its totals or groups:\n${first}`);
        check(imported === first, `the imported project's CSV:\n${imported}\n--- the first phone's:\n${first}`);
        if (options.quellon) {
            const {execFileSync} = require('child_process');
            const documents = fs.mkdtempSync(path.join(options.out, 'desktop-open-'));
            execFileSync(options.quellon, ['import', 'project', projectFile, '--documents', documents]);
            const desktop = execFileSync(options.quellon, ['export', 'project', 'Harbour depot', '--format', 'csv',
                                                           '--out', '-', '--documents', documents]).toString();
            check(csvWithoutStamp(desktop) === imported,
                  `the desktop's CSV of the file:\n${csvWithoutStamp(desktop)}\n--- the browser's:\n${imported}`);
        }

        // A plan's picture through the chooser: a text file refused, then the report's first page.
        await dragUntil(phone, (s) => s.some((t) => t.text === 'Site plans' && t.y > 150 && t.y < 760), {back: true});
        await phone.tapText('Site plans');
        await phone.waitForText('New plan…', 10000);
        // A tap while the screen still comes in is not taken: tapped again until the pop-up shows.
        for (let i = 0; i < 4 && !(await phone.screen()).some((t) => t.text === 'New plan'); ++i) {
            await sleep(600);
            await phone.tapText('New plan…');
            await sleep(900);
        }
        await phone.page.keyboard.press('Enter');  // the name pop-up's offered name, "Ground floor"
        await sleep(1200);
        await phone.page.keyboard.press('Enter');  // the grid's offered size, 40 x 30 m
        await phone.waitForText('Ground floor', 10000);
        const notes = path.join(opened, 'notes.pdf');
        fs.writeFileSync(notes, 'not a plan\n');
        const pictureFilter = await pickThroughChooser(phone, 'Plan', notes);
        check(pictureFilter === 'image/*,application/pdf,.pdf', `the picture chooser's filter: ${pictureFilter}`);
        await phone.waitForText('The file is not a PNG, JPEG or PDF file.', 15000);
        await phone.answer('OK');
        const damaged = path.join(opened, 'damaged.pdf');
        fs.writeFileSync(damaged, '%PDF-1.7\ngarbage\n');
        await pickThroughChooser(phone, 'Plan', damaged);
        await phone.waitForText('damaged.pdf: The PDF file is damaged and cannot be read.', 30000);
        await phone.answer('OK');
        check((await storedPlanPictures(page)).length === 0, 'a refused picture was stored');
        const started = Date.now();
        await pickThroughChooser(phone, 'Plan', path.join(downloads, 'Harbour depot.pdf'));
        await phone.waitForText('Now set the scale', 60000);
        log(`a PDF plan's first page drawn by pdf.js and taken in: ${Date.now() - started} ms`);
        await phone.shot('o3-pdf-plan');
        const pictures = await storedPlanPictures(page);
        check(pictures.length === 1 && pictures[0].height === 4096 && Math.abs(pictures[0].width - 2896) <= 1,
              `the PDF plan's picture: ${JSON.stringify(pictures)} (A4 upright at 4096 pixels high: 2896 wide)`);

        // Shared to the site: the form Android's share sheet posts, sent by the page itself.
        check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'no service worker controls the page');
        await page.evaluate(() => {
            const form = document.createElement('form');
            form.id = 'share-form';
            form.method = 'post';
            form.enctype = 'multipart/form-data';
            form.action = 'share-project';
            const input = document.createElement('input');
            input.type = 'file';
            input.name = 'project';
            form.appendChild(input);
            document.body.appendChild(form);
        });
        await (await page.$('#share-form input')).uploadFile(projectFile);
        await Promise.all([page.waitForNavigation({waitUntil: 'load'}),
                           page.evaluate(() => document.getElementById('share-form').submit())]);
        check(page.url().endsWith('?shared-project'), `the share did not open the page at ?shared-project: ${page.url()}`);
        await phone.waitForText('Add the project "Harbour depot" with 1 group from Harbour depot.quellon to your projects?',
                                120000);
        check(!page.url().includes('shared-project'), `the page kept the share's mark: ${page.url()}`);
        await phone.shot('o4-shared-project-file');
        await phone.answer('Add');
        await phone.waitFor('the shared project', (t) => t.startsWith('Harbour depot (2)'), 15000);
    } catch (e) {
        await phone.shot('failed-open-files').catch(() => {});
        const telling = phone.consoleLines.filter((line) => !/^(touch:|highlight| tableView)/.test(line));
        e.message += `\nconsole (last lines):\n${telling.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

// The report of a project of 500 groups made in the browser: the hand-over's project file with
// its group copied 500 times (as different quantities), opened through the chooser, its PDF
// exported; the time from the tap to the file offered is printed for the notes, not held to a
// limit (a figure of the shared machine).
async function bigReport(browser, options, log) {
    const downloads = path.join(options.out, 'downloads');
    const source = path.join(downloads, 'Harbour depot.quellon');
    check(fs.existsSync(source), `no project file from the hand-over in ${downloads}`);
    const big = path.join(options.out, 'Depot of 500 groups.quellon');
    const {execFileSync} = require('child_process');
    execFileSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    data = json.loads(z.read('project.json'))
group = data['groups'][0]
data['groups'] = [dict(group, quantity=1 + i % 8) for i in range(500)]
data['project']['name'] = 'Depot of 500 groups'
with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_STORED) as z:  # repeated groups pack past 100 : 1
    z.writestr('project.json', json.dumps(data))
`, source, big]);
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, 480, 800, 2);
    const bigDownloads = path.join(options.out, 'big-report');
    fs.mkdirSync(bigDownloads, {recursive: true});
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: bigDownloads, browserContextId: context.id});
    const phone = new Phone(page, options.out, log);
    try {
        await phone.start(options['cors-site']);
        await phone.waitForSelector(120000);
        await phone.menu('Projects');
        await pickThroughChooser(phone, 'Open project file…', big);
        await phone.waitForText('with 500 groups', 60000);
        await phone.answer('Add');
        await phone.waitFor('the project of 500 groups', (t) => t.startsWith('Depot of 500 groups') &&
                            t.includes('Project Name'), 120000);
        await dragUntil(phone, (s) => s.some((t) => t.text === 'Export PDF' && t.y > 150 && t.y < 760), {limit: 400});
        const started = Date.now();
        await phone.tapText('Export PDF');
        await page.waitForFunction(() => (window.Module.quellonShared || []).length >= 1, {timeout: 300000});
        const offered = await page.evaluate(() => window.Module.quellonShared[0]);
        const took = Date.now() - started;
        const pdf = path.join(bigDownloads, offered.name);
        for (let i = 0; i < 100 && !fs.existsSync(pdf); ++i) await sleep(200);
        const pages = (execFileSync('pdfinfo', [pdf]).toString().match(/Pages:\s+(\d+)/) || [])[1];
        log(`the report of a project of 500 groups in the browser: ${took} ms (${offered.name}, ` +
            `${offered.size} bytes, ${pages} pages)`);
    } catch (e) {
        await phone.shot('failed-big-report').catch(() => {});
        e.message += `\nconsole (last lines):\n${phone.consoleLines.slice(-30).join('\n')}`;
        throw e;
    } finally {
        await context.close();
    }
}

async function main() {
    const options = parseArguments(process.argv.slice(2), ['chromium', 'site', 'out', 'stop-server', 'cors-site',
        'site-folder', 'plain-config', 'cors-config', 'cors-feed', 'plain-feed']);
    fs.mkdirSync(options.out, {recursive: true});
    const log = (line) => console.log(line);
    // WebGL through the software renderer: the machine has no GPU to give the page.
    const browser = await puppeteer.launch({
        executablePath: options.chromium,
        headless: true,
        args: [...launchArguments(), '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
    try {
        const only = options.only ||
            'journey,cross-origin,faults,storage-full,hand-over,site-plan,first-visit,fallback-font,open-files,' +
            'big-report';
        if (only.includes('journey')) await journey(browser, options, log);
        if (only.includes('cross-origin')) await crossOrigin(browser, options, log);
        if (only.includes('faults')) await faults(browser, options, log);
        if (only.includes('storage-full')) await storageFull(browser, options, log);
        if (only.includes('hand-over')) await handOver(browser, options, log);
        if (only.includes('site-plan')) await sitePlan(browser, options, log);
        if (only.includes('first-visit')) await firstVisit(options, log);
        if (only.includes('fallback-font')) await fallbackFont(browser, options, log);
        if (only.includes('open-files')) await openFiles(browser, options, log);
        if (only.includes('big-report')) await bigReport(browser, options, log);
    } finally {
        await browser.close();
    }
    console.log('web app journey passed');
}

main().catch((e) => {
    console.error(`FAIL: ${e.message}`);
    process.exit(1);
});
