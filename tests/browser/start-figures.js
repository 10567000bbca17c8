// What a start of the web version costs on a slower phone, for the browser test and the
// benchmark: with the page's CPU throttled (the DevTools protocol's Emulation.setCPUThrottlingRate,
// four times slower by default), the time from the page's start (its navigation) to the first
// frame the app draws (the start screen) and to the selector, and the longest main-thread task
// while the page loads (before the first frame) and afterwards on the start screen until the
// selector shows; the same for a later start (a reload). The page itself notes the times, so
// that the test's own polling, throttled too, does not blur them.

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page before its own scripts: the long tasks (over 50 ms, the Long Tasks API) and
// the moments the first frame and the selector were drawn, in ms since the navigation.
function notePageTimes() {
    const figures = {longTasks: [], firstFrameMs: null, firstScreen: '', selectorMs: null};
    window.quellonFigures = figures;
    try {
        new PerformanceObserver((list) => {
            for (const task of list.getEntries()) figures.longTasks.push({start: task.startTime, ms: task.duration});
        }).observe({type: 'longtask', buffered: true});
    } catch (e) {
        figures.noLongTasks = String(e);
    }
    const test = window.quellonTest = window.quellonTest || {};
    let screen = [];
    // The app publishes each drawn frame's texts into quellonTest.screen.
    Object.defineProperty(test, 'screen', {
        configurable: true,
        enumerable: true,
        get() { return screen; },
        set(value) {
            screen = value;
            const now = performance.now();
            const text = (value || []).map((s) => s.text).join(' ');
            if (figures.firstFrameMs === null) {
                figures.firstFrameMs = now;
                figures.firstScreen = text;
            }
            if (figures.selectorMs === null && /(^| )Selector( |$)/.test(text) && text.includes('Network Camera'))
                figures.selectorMs = now;
        },
    });
}

async function instrument(page) {
    await page.evaluateOnNewDocument(notePageTimes);
}

async function throttle(client, rate) {
    await client.send('Emulation.setCPUThrottlingRate', {rate});
}

// The figures of the start that the page's current document makes, once the selector shows.
async function figuresOfThisStart(page, timeoutMs) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const figures = await page.evaluate(() => window.quellonFigures && {
            firstFrameMs: window.quellonFigures.firstFrameMs,
            firstScreen: window.quellonFigures.firstScreen,
            selectorMs: window.quellonFigures.selectorMs,
            longTasks: window.quellonFigures.longTasks.slice(),
            noLongTasks: window.quellonFigures.noLongTasks,
        });
        if (figures && figures.selectorMs !== null) {
            const longest = (from, to) => figures.longTasks.filter((t) => t.start >= from && t.start < to)
                .reduce((most, t) => Math.max(most, t.ms), 0);
            return {
                firstFrameMs: figures.firstFrameMs,
                firstScreen: figures.firstScreen,
                selectorMs: figures.selectorMs,
                longestTaskLoadingMs: longest(0, figures.firstFrameMs),
                longestTaskStartScreenMs: longest(figures.firstFrameMs, figures.selectorMs),
                longTasksMeasured: !figures.noLongTasks,
            };
        }
        if (Date.now() > end) throw new Error(`no selector within ${timeoutMs} ms of the start`);
        await sleep(250);
    }
}

// A first start at `url` in `page` (a fresh profile: nothing cached), then a later start (a
// reload), with the CPU `rate` times slower. The page must have been instrument()ed.
// `betweenStarts` runs after the first start, unthrottled (the test waits for the service worker).
async function measureStarts(page, url, {rate = 4, timeoutMs = 240000, betweenStarts} = {}) {
    const client = await page.createCDPSession();
    await throttle(client, rate);
    await page.goto(url, {waitUntil: 'load'});
    const first = await figuresOfThisStart(page, timeoutMs);
    await throttle(client, 1);
    if (betweenStarts) await betweenStarts();
    await sleep(2000);  // the first start's after-work (the quiet update check) settles
    await throttle(client, rate);
    await page.reload({waitUntil: 'load'});
    const later = await figuresOfThisStart(page, timeoutMs);
    await throttle(client, 1);
    await client.detach();
    return {rate, first, later};
}

// "name value unit" lines, as the benchmark prints its figures.
function figureLines(figures) {
    const ms = (value) => `${Math.round(value)} ms`;
    const lines = [];
    for (const [name, start] of [['first-start', figures.first], ['later-start', figures.later]]) {
        const prefix = `cpu-x${figures.rate}-${name}`;
        lines.push(`${prefix}-first-frame ${ms(start.firstFrameMs)}`);
        lines.push(`${prefix}-to-selector ${ms(start.selectorMs)}`);
        const longTasks = start.longTasksMeasured ? '' : ' (no Long Tasks API)';
        lines.push(`${prefix}-longest-task-loading ${ms(start.longestTaskLoadingMs)}${longTasks}`);
        lines.push(`${prefix}-longest-task-start-screen ${ms(start.longestTaskStartScreenMs)}${longTasks}`);
    }
    return lines;
}

module.exports = {instrument, measureStarts, figureLines};
