#!/usr/bin/env node
// Figures of the web version in Debian's chromium (a phone's profile: 480 x 800 CSS pixels,
// device pixel ratio 2, touch), for web-bench.sh's report. Not a test: it measures and prints.
//
//   node web-bench.js --chromium PATH --site URL [--cpu-rate N] [--only throttled]
//
// Prints "name value unit" lines: the first start to the selector (a fresh browser profile), a
// later start (a reload), the frame times while a finger scrolls the selector (the frame's own
// work: running it and drawing it), and what the page does while the app sits idle (frames
// drawn, and the main thread's busy time, over 10 s). Then, in another fresh profile with the
// CPU throttled (--cpu-rate, 4 unless told), the first frame, the selector and the longest tasks
// of a first and a later start (start-figures.js); --only throttled measures only those.

const puppeteer = require('puppeteer-core');
const {parseArguments, launchArguments} = require('./driver-support');
const startFigures = require('./start-figures');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function shownText(page) {
    return page.evaluate(() => ((window.Module && Module.quellonTest && Module.quellonTest.screen) || [])
        .map((s) => s.text).join(' '));
}

async function untilSelector(page, timeoutMs) {
    const start = Date.now();
    for (;;) {
        const text = await shownText(page);
        if (/(^| )Selector( |$)/.test(text) && text.includes('Network Camera')) return Date.now() - start;
        if (Date.now() - start > timeoutMs) throw new Error(`no selector after ${timeoutMs} ms: ${text}`);
        await sleep(50);
    }
}

const median = (values) => {
    const sorted = values.slice().sort((a, b) => a - b);
    return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

async function scrollFrameTimes(page, client) {
    await page.evaluate(() => { Module.quellonTest.frameTimes = []; });
    for (let round = 0; round < 4; ++round) {
        const from = round % 2 ? 250 : 700, to = round % 2 ? 700 : 250;
        await client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 240, y: from}]});
        for (let step = 1; step <= 30; ++step) {
            await client.send('Input.dispatchTouchEvent',
                              {type: 'touchMove', touchPoints: [{x: 240, y: from + ((to - from) * step) / 30}]});
            await sleep(16);
        }
        await client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
        await sleep(1500);  // the list glides to a stop
    }
    return page.evaluate(() => Module.quellonTest.frameTimes.slice());
}

async function busyMs(client) {
    const {metrics} = await client.send('Performance.getMetrics');
    const task = metrics.find((m) => m.name === 'TaskDuration');
    return task ? task.value * 1000 : NaN;
}

function launch(options) {
    return puppeteer.launch({executablePath: options.chromium, headless: true,
                             args: [...launchArguments(), '--use-angle=swiftshader', '--enable-unsafe-swiftshader']});
}

async function phoneProfile(page) {
    await page.emulate({viewport: {width: 480, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
                        userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
    await page.evaluateOnNewDocument(() => { window.quellonTest = {}; });
}

// A first and a later start with the CPU throttled, in a browser of its own (a fresh profile on
// the disk, as a phone's).
async function throttledStarts(options) {
    const browser = await launch(options);
    try {
        const page = await browser.newPage();
        await phoneProfile(page);
        await startFigures.instrument(page);
        const figures = await startFigures.measureStarts(page, options.site, {rate: Number(options['cpu-rate'] || 4)});
        for (const line of startFigures.figureLines(figures)) console.log(line);
    } finally {
        await browser.close();
    }
}

async function main() {
    const options = parseArguments(process.argv.slice(2), ['chromium', 'site']);
    if (options.only !== 'throttled') await unthrottled(options);
    await throttledStarts(options);
}

async function unthrottled(options) {
    const browser = await launch(options);
    try {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await phoneProfile(page);
        const client = await page.createCDPSession();
        await client.send('Performance.enable');

        let started = Date.now();
        await page.goto(options.site, {waitUntil: 'load'});
        const first = (Date.now() - started) + await untilSelector(page, 180000);
        console.log(`first-start-to-selector ${first} ms`);
        await sleep(3000);

        started = Date.now();
        await page.reload({waitUntil: 'load'});
        const later = (Date.now() - started) + await untilSelector(page, 60000);
        console.log(`later-start-to-selector ${later} ms`);
        await sleep(3000);

        const times = await scrollFrameTimes(page, client);
        console.log(`scroll-frames ${times.length} frames`);
        console.log(`scroll-frame-median ${median(times).toFixed(2)} ms`);
        console.log(`scroll-frame-p90 ${times.slice().sort((a, b) => a - b)[Math.floor(times.length * 0.9)].toFixed(2)} ms`);

        await sleep(3000);
        const framesBefore = await page.evaluate(() => Module.quellonTest.frames);
        const busyBefore = await busyMs(client);
        await sleep(10000);
        const framesAfter = await page.evaluate(() => Module.quellonTest.frames);
        const busyAfter = await busyMs(client);
        console.log(`idle-frames-in-10s ${framesAfter - framesBefore} frames`);
        console.log(`idle-main-thread-busy-in-10s ${(busyAfter - busyBefore).toFixed(1)} ms`);
    } finally {
        await browser.close();
    }
}

main().catch((e) => {
    console.error(`FAIL: ${e.message}`);
    process.exit(1);
});
