#!/usr/bin/env node
// Drives a real Chromium through the technical-support form, as a person would, and writes down
// what the browser showed, for the test that started the server to check.
//
//   node support-form.js --chromium PATH --url FORM_URL --cases CASES.json --out DIR
//
// CASES.json is a list of {"name", "fields": {field: value}, "direct", "screenshot"}. For each
// case the form is opened at FORM_URL, the fields are typed in (with "direct", the values are set
// straight into the page and the browser's own checks are turned off, so that what the server
// refuses is what gets tried), the page is optionally saved as a PNG, and the form is sent.
// Written per case into DIR:
//   NAME.result  lines "key=value": formModel, formFirmware (the form as it opened), status (of
//                the page shown after sending), dialogs (alerts a script raised), injected (script,
//                img, iframe or on* handler elements in the page shown)
//   NAME.txt     the text of the page shown after sending, as the browser renders it
//   NAME.html    that page's markup as the browser holds it
// Exits non-zero with a message when the browser or a page cannot be driven.

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {parseArguments, launchArguments} = require('./driver-support');

async function fillForm(page, fields, direct) {
    for (const [name, value] of Object.entries(fields)) {
        const selector = `[name="${name}"]`;
        if (direct) {
            await page.$eval(selector, (element, text) => { element.value = text; }, value);
        } else {
            await page.click(selector);
            await page.type(selector, value);
        }
    }
    if (direct) await page.$eval('form', (form) => { form.noValidate = true; });
}

async function runCase(browser, options, testCase) {
    const page = await browser.newPage();
    await page.setViewport({width: 480, height: 720});
    let dialogs = 0;
    page.on('dialog', async (dialog) => {
        ++dialogs;
        await dialog.dismiss();
    });

    const opened = await page.goto(options.url, {waitUntil: 'load'});
    if (!opened || !opened.ok()) throw new Error(`${testCase.name}: the form did not open (${opened && opened.status()})`);
    const formModel = await page.$eval('[name="model"]', (element) => element.value);
    const formFirmware = await page.$eval('[name="firmware"]', (element) => element.value);

    await fillForm(page, testCase.fields || {}, Boolean(testCase.direct));
    if (testCase.screenshot) await page.screenshot({path: testCase.screenshot, fullPage: true});
    const [shown] = await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('button[type="submit"]')]);
    if (!shown) throw new Error(`${testCase.name}: sending the form showed no new page`);

    const injected = await page.$$eval('script, img, iframe, *', (elements) =>
        elements.filter((element) => ['SCRIPT', 'IMG', 'IFRAME'].includes(element.tagName) ||
                                     element.getAttributeNames().some((name) => name.startsWith('on'))).length);
    const text = await page.evaluate(() => document.body.innerText);
    const base = path.join(options.out, testCase.name);
    fs.writeFileSync(`${base}.result`, [`formModel=${formModel}`, `formFirmware=${formFirmware}`,
                                        `status=${shown.status()}`, `dialogs=${dialogs}`,
                                        `injected=${injected}`].join('\n') + '\n');
    fs.writeFileSync(`${base}.txt`, text);
    fs.writeFileSync(`${base}.html`, await page.content());
    await page.close();
}

async function main() {
    const options = parseArguments(process.argv.slice(2), ['chromium', 'url', 'cases', 'out']);
    const cases = JSON.parse(fs.readFileSync(options.cases, 'utf8'));
    fs.mkdirSync(options.out, {recursive: true});
    const browser = await puppeteer.launch({executablePath: options.chromium, headless: true,
                                            args: launchArguments()});
    try {
        for (const testCase of cases) await runCase(browser, options, testCase);
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    console.error(`support-form.js: ${error.message}`);
    process.exit(1);
});
