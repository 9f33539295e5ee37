// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The section 我的器材 in each engine (Chromium, Firefox ESR, WebKitGTK): a
// kit added by hand, its tables with calc/'s digits and the flags in words,
// a tapped row that computes as quorrin-calc does, bad entries named beside
// their fields, a hostile name shown as text, export then import in a new
// profile, a refused file that leaves the kit, and an offline reload that
// still shows it. Then, in Chromium alone: axe with the section open by day
// and by night (and at night red only), no sideways scroll on a 360 px
// phone, no kit.js while the section is closed, the decimal comma of a
// German browser, and a browser that keeps nothing.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { ENGINES, launchEngine } from './engines.mjs';
import { axeViolations } from './axe.mjs';
import { servedInChromium } from './fixture.mjs';
import { NIGHT_LIMIT, brightestGreenAndBlue } from './png.mjs';
import { PHONE, figures, inLocale, launch, openPage, resultLines } from '../support/browser.mjs';
import { paths, startSite } from '../support/site.mjs';

const run = promisify(execFile);

const HOSTILE = '<img src=x onerror=alert(1)>';
// The kit as typed: full-width digits and "。" as the aperture field takes
// them, a field stop, a reducer, an eyepiece above the maximum useful
// magnification and one below the minimum.
const TYPED = {
  telescopes: [{ name: '102 折射', aperture_mm: '１０２', focal_length_mm: '1300' }],
  eyepieces: [
    { name: 'PL 25', focal_length_mm: '25', apparent_field_deg: '52', field_stop_mm: '21。2' },
    { name: HOSTILE, focal_length_mm: '6', apparent_field_deg: '52' },
    { name: '超广 80', focal_length_mm: '80', apparent_field_deg: '82' },
  ],
  barlows: [{ name: '0.5× 减焦', factor: '0.5' }],
  cameras: [{ name: 'APS-C', pixel_um: '3.76', width_px: '6248', height_px: '4176' }],
};
// The kit as kept and exported: the equipment file.
const KEPT = {
  quorrin_equipment: 1,
  telescopes: [{ name: '102 折射', aperture_mm: 102, focal_length_mm: 1300 }],
  eyepieces: [
    { name: 'PL 25', focal_length_mm: 25, apparent_field_deg: 52, field_stop_mm: 21.2 },
    { name: HOSTILE, focal_length_mm: 6, apparent_field_deg: 52 },
    { name: '超广 80', focal_length_mm: 80, apparent_field_deg: 82 },
  ],
  barlows: [{ name: '0.5× 减焦', factor: 0.5 }],
  cameras: [{ name: 'APS-C', pixel_um: 3.76, width_px: 6248, height_px: 4176 }],
};
// The tables, by optic, with the digits of calc/ (15 significant digits).
const ABOVE = '高于最大放大倍率';
const BELOW = '低于最小放大倍率';
const TABLES = {
  none: {
    eyepieces: [
      ['PL 25', '52', '', '1.96153846153846', '0.934361942828727'],
      [HOSTILE, '216.666666666667', ABOVE, '0.470769230769231', '0.24'],
      ['超广 80', '16.25', BELOW, '6.27692307692308', '5.04615384615385'],
    ],
    cameras: [['APS-C', '12.7450980392157', '0.596581846153846', '62.1239978905614', '41.5220574889539']],
  },
  reducer: {
    eyepieces: [
      ['PL 25', '26', '', '3.92307692307692', '1.86872388565745'],
      [HOSTILE, '108.333333333333', '', '0.941538461538462', '0.48'],
      ['超广 80', '8.125', BELOW, '12.5538461538462', '10.0923076923077'],
    ],
    cameras: [['APS-C', '6.37254901960784', '1.19316369230769', '124.247995781123', '83.0441149779079']],
  },
};

// Resolves once an element matches `selector`, as the page changes.
function until(page, selector) {
  return page.evaluate((wanted) => new Promise((done) => {
    if (document.querySelector(wanted)) return done();
    const observer = new MutationObserver(() => {
      if (document.querySelector(wanted)) {
        observer.disconnect();
        done();
      }
    });
    observer.observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
    return undefined;
  }), selector);
}

// Opens the section (when closed) and waits for kit.js to have built it.
async function openKit(page) {
  if (!await page.evaluate(() => document.getElementById('kit').open)) await page.click('#kit summary');
  await until(page, '#kit .kit-kind');
}

// Enters an entry into its list's form and submits it with Enter. The
// numbers are typed; the name is set as a paste sets it, since
// WebKitWebDriver under Xvfb types no shifted character ("A" comes out as
// "a", "<" as ",").
async function addEntry(page, list, entry) {
  const { name, ...numbers } = entry;
  await page.evaluate((id, text) => {
    document.getElementById(id).value = text;
  }, `kit-${list}-name`, name);
  for (const [key, text] of Object.entries(numbers)) await page.type(`#kit-${list}-${key}`, text);
  await page.pressEnter(`#kit-${list}-${Object.keys(numbers).at(-1)}`);
}

function tables(page) {
  return page.evaluate(() => Object.fromEntries(['eyepieces', 'cameras'].map((list) => {
    const frame = document.getElementById(`kit-${list}`).parentElement;
    return [list, frame.hidden ? [] : Array.from(document.querySelectorAll(`#kit-${list} tbody tr`),
      (row) => Array.from(row.cells, (cell) => cell.textContent))];
  })));
}

function stored(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('quorrin-kit')));
}

function chooseOptic(page, name) {
  return page.evaluate((value) => {
    const choice = document.getElementById('kit-optic');
    choice.value = value;
    choice.dispatchEvent(new Event('change'));
  }, name);
}

// Each field's error as the page ties it to its field, and whether the field
// is marked invalid.
function fieldErrors(page, list) {
  return page.evaluate((kind) => Array.from(document.querySelectorAll('.kit-kind input[aria-invalid="true"]'))
    .filter((input) => input.id.startsWith(`kit-${kind}-`))
    .map((input) => [input.id.slice(`kit-${kind}-`.length),
      document.getElementById(input.getAttribute('aria-describedby')).textContent]), list);
}

// Taps a row of the eyepiece table and waits until the press it makes has run.
async function tapRow(page, index) {
  await page.evaluate(() => {
    window.quorrinPressDone = new Promise((done) => {
      document.getElementById('inputs').addEventListener('submit', () => setTimeout(done, 0), { once: true });
    });
  });
  await page.click(`#kit-eyepieces tbody tr:nth-child(${index + 1}) td`);
  await page.evaluate(async () => {
    await window.quorrinPressDone;
    await new Promise((done) => setTimeout(done, 0));
  });
}

// Catches the exported file instead of saving it.
async function exportKit(page) {
  await page.evaluate(() => {
    window.quorrinExported = new Promise((done) => {
      let text;
      const create = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        text = blob.text();
        return create.call(URL, blob);
      };
      const caught = (event) => {
        if (!event.target.matches('a[download]')) return;
        event.preventDefault();
        document.removeEventListener('click', caught, true);
        text.then((content) => done({ name: event.target.download, content }));
      };
      document.addEventListener('click', caught, true);
    });
  });
  await page.click('#kit-export');
  return page.evaluate(() => window.quorrinExported);
}

// Gives the import button's file input a file, as choosing one does, and
// waits for the page's answer.
async function importFile(page, content, name = 'kit.json') {
  await page.evaluate((text, fileName) => {
    const message = document.getElementById('kit-file-message');
    message.hidden = true;
    const files = new DataTransfer();
    files.items.add(new File([text], fileName, { type: 'application/json' }));
    const input = document.getElementById('kit-file');
    input.files = files.files;
    input.dispatchEvent(new Event('change'));
  }, content, name);
  await until(page, '#kit-file-message:not([hidden])');
  return page.evaluate(() => document.getElementById('kit-file-message').textContent);
}

// What quorrin-calc says for a press: its five lines and four figures.
async function desktopPress(aperture, magnification, field) {
  const env = { ...process.env, LC_ALL: 'zh_CN.UTF-8', LANG: '' };
  const { stdout } = await run(paths.quorrinCalc, ['--field', field, '--', aperture, magnification], { env });
  return stdout.split('\n').filter(Boolean);
}

for (const name of ENGINES) {
  describe(`the kit in ${name}`, () => {
    let site;
    let engine;
    let page;
    let exported;

    before(async () => {
      site = await startSite();
      engine = await launchEngine(name);
      page = await engine.open(site.url);
    });
    after(async () => {
      await engine?.close();
      await site?.close();
    });

    test('with no kit, a line says how to begin', async () => {
      await openKit(page);
      assert.match(await page.evaluate(() => document.getElementById('kit-empty').textContent), /^还没有器材: 在下面添加/);
      assert.equal(await page.evaluate(() => document.getElementById('kit-empty').hidden), false);
    });

    test('a kit added by hand shows its tables, with the flags in words and a hostile name as text', async () => {
      for (const [list, entries] of Object.entries(TYPED)) {
        for (const entry of entries) await addEntry(page, list, entry);
      }
      assert.deepEqual(await stored(page), KEPT);
      assert.equal(await page.evaluate(() => document.getElementById('kit-empty').hidden), true);
      assert.deepEqual(await tables(page), TABLES.none);
      await chooseOptic(page, '0.5× 减焦');
      assert.deepEqual(await tables(page), TABLES.reducer);
      await chooseOptic(page, '');
      assert.equal(await page.evaluate(() => document.querySelector('#kit img')), null, 'no markup from a name');
    });

    test('tapping a row fills the inputs and computes: the five lines and four figures follow', async () => {
      await tapRow(page, 0);
      const inputs = await page.evaluate(() => ['aperture', 'magnification', 'field'].map((id) =>
        document.getElementById(id).value));
      assert.deepEqual(inputs, ['102', '52', '52']);
      assert.deepEqual([...await resultLines(page), ...await figures(page)], await desktopPress('102', '52', '52'));
    });

    // Each row: what is typed into which form, the field it is named beside,
    // and why. Nothing of a wrong entry is kept.
    const BAD_ENTRIES = [
      { name: 'zero', list: 'eyepieces', entry: { name: 'X', focal_length_mm: '0', apparent_field_deg: '52' },
        errors: [['focal_length_mm', '请输入大于 0 的数。']] },
      { name: 'negative and text', list: 'telescopes', entry: { name: 'Y', aperture_mm: '-5', focal_length_mm: 'abc' },
        errors: [['aperture_mm', '请输入大于 0 的数。'], ['focal_length_mm', '请输入大于 0 的数。']] },
      { name: 'a name already in the list', list: 'eyepieces',
        entry: { name: 'PL 25', focal_length_mm: '10', apparent_field_deg: '60' }, errors: [['name', '已有同名的目镜。']] },
      { name: 'no name', list: 'barlows', entry: { name: '   ', factor: '2' }, errors: [['name', '请填写名称。']] },
      { name: 'pixels not whole', list: 'cameras',
        entry: { name: 'Z', pixel_um: '2.9', width_px: '1920.5', height_px: '1080' },
        errors: [['width_px', '请输入大于 0 的整数。']] },
    ];
    for (const { name: row, list, entry, errors } of BAD_ENTRIES) {
      test(`a bad entry is named beside its field and nothing is kept: ${row}`, async () => {
        await addEntry(page, list, entry);
        assert.deepEqual(await fieldErrors(page, list), errors);
        assert.deepEqual(await stored(page), KEPT);
        await page.click(`#kit-${list}-name`);
        for (const key of Object.keys(entry)) await page.type(`#kit-${list}-${key}`, '');
      });
    }

    test('editing and removing an entry', async () => {
      await page.click('button[aria-label="编辑 0.5× 减焦"]');
      await page.type('#kit-barlows-factor', '0.8');
      await page.pressEnter('#kit-barlows-factor');
      assert.equal((await stored(page)).barlows[0].factor, 0.8);
      await page.click('button[aria-label="删除 0.5× 减焦"]');
      assert.deepEqual((await stored(page)).barlows, []);
      assert.deepEqual(await page.evaluate(() => Array.from(document.getElementById('kit-optic').options,
        (option) => option.textContent)), ['无']);
      await addEntry(page, 'barlows', TYPED.barlows[0]);
      assert.deepEqual(await stored(page), KEPT);
    });

    test('export, then import in a new profile; a refused file leaves the kit as it was', async () => {
      exported = await exportKit(page);
      assert.equal(exported.name, 'quorrin-kit.json');
      assert.deepEqual(JSON.parse(exported.content), KEPT);

      const own = await startSite();
      const other = await launchEngine(name);
      let offline = false;
      try {
        const fresh = await other.open(own.url);
        await openKit(fresh);
        assert.equal(await importFile(fresh, exported.content, 'quorrin-kit.json'), '已导入: quorrin-kit.json');
        assert.deepEqual(await stored(fresh), KEPT);
        assert.deepEqual(await tables(fresh), TABLES.none);

        // Refused files, each with calc/'s message; the kit stays.
        const refused = [
          ['not JSON', '{"quorrin_equipment": 1,', /^未能导入, 器材未变: line 1, column \d+: /],
          ['a wrong version', JSON.stringify({ ...KEPT, quorrin_equipment: 2 }), /^未能导入, 器材未变: quorrin_equipment: /],
          ['a zero', JSON.stringify({ ...KEPT, eyepieces: [{ ...KEPT.eyepieces[0], focal_length_mm: 0 }] }),
            /^未能导入, 器材未变: eyepieces\[0\]\.focal_length_mm: /],
        ];
        for (const [why, content, message] of refused) {
          assert.match(await importFile(fresh, content), message, why);
          assert.deepEqual(await stored(fresh), KEPT, why);
          assert.deepEqual(await tables(fresh), TABLES.none, why);
        }

        // Kept on the device, and there offline too.
        await fresh.evaluate(() => navigator.serviceWorker.ready);
        await fresh.reload();
        assert.equal(await fresh.evaluate(() => navigator.serviceWorker.controller !== null), true,
          'the worker serves the page');
        await own.close();
        offline = true;
        await fresh.reload();
        await until(fresh, '#kit-eyepieces tbody tr');
        assert.deepEqual(await tables(fresh), TABLES.none);
      } finally {
        await other.close();
        if (!offline) await own.close();
      }
    });
  });
}

describe('the kit in Chromium alone', () => {
  const served = servedInChromium();

  async function phonePage({ bypassPolicy = false } = {}) {
    const page = await served.browser.newPage();
    if (bypassPolicy) await page.setBypassCSP(true);
    await inLocale(page, 'zh-CN');
    await page.setViewport(PHONE);
    await page.goto(served.site.url, { waitUntil: 'load' });
    return page;
  }

  // The puppeteer page as engines.mjs's drivers give it, for the helpers above.
  function driven(page) {
    return {
      evaluate: (fn, ...args) => page.evaluate(fn, ...args),
      click: (selector) => page.click(selector),
      type: async (selector, text) => {
        await page.$eval(selector, (input) => {
          input.value = '';
        });
        if (text !== '') await page.type(selector, text);
      },
      pressEnter: async (selector) => {
        await page.focus(selector);
        await page.keyboard.press('Enter');
      },
    };
  }

  async function withKit(page) {
    const kit = driven(page);
    await openKit(kit);
    await page.evaluate((file) => localStorage.setItem('quorrin-kit', file), JSON.stringify(KEPT));
    await page.reload({ waitUntil: 'load' });
    await until(kit, '#kit-eyepieces tbody tr');
    return kit;
  }

  test('while the section is closed, kit.js is not fetched', async () => {
    const page = await phonePage();
    const fetched = () => page.evaluate(() => performance.getEntriesByType('resource')
      .some((entry) => entry.name.endsWith('/kit.js')));
    assert.equal(await page.evaluate(() => document.getElementById('kit').open), false);
    assert.equal(await fetched(), false);
    await openKit(driven(page));
    assert.equal(await fetched(), true);
    await page.click('#kit summary');
    await page.close();
  });

  for (const night of [false, true]) {
    const mode = night ? 'night' : 'day';
    test(`axe finds no violation with the section open and a kit, in ${mode} mode`, async () => {
      const page = await phonePage({ bypassPolicy: true });
      const kit = await withKit(page);
      if (night) await page.click('#night');
      // At night, no pixel of the section has green or blue above 0x20 either.
      const redOnly = async (state) => {
        if (night) assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT, `${state}: green or blue above 0x20`);
      };
      assert.deepEqual(await axeViolations(page), [], `${mode} mode, the tables shown`);
      await page.$eval('#kit', (section) => section.scrollIntoView());
      await page.hover('#kit-eyepieces tbody tr td');
      await redOnly('the tables, a row hovered');
      await addEntry(kit, 'eyepieces', { name: '', focal_length_mm: '0', apparent_field_deg: '52' });
      assert.deepEqual(await axeViolations(page), [], `${mode} mode, a bad entry named`);
      await redOnly('a bad entry named, its field focused');
      if (night) await page.click('#night');
      await page.click('#kit summary');
      await page.close();
    });
  }

  test('on a 360 px phone the page never scrolls sideways; the tables scroll inside themselves', async () => {
    const page = await phonePage();
    const kit = await withKit(page);
    const long = '长'.repeat(64);
    await addEntry(kit, 'eyepieces', { name: long, focal_length_mm: '3', apparent_field_deg: '100' });
    await addEntry(kit, 'cameras', { name: 'W'.repeat(64), pixel_um: '1', width_px: '99999', height_px: '1' });
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      tables: Array.from(document.querySelectorAll('.kit-scroll'), (frame) => frame.scrollWidth > frame.clientWidth),
    }));
    assert.ok(widths.page <= PHONE.width, `page width ${widths.page}`);
    assert.deepEqual(widths.tables, [true, true], 'each table is wider than its frame, which scrolls');
    await page.evaluate(() => localStorage.removeItem('quorrin-kit'));
    await page.click('#kit summary');
    await page.close();
  });

  test('in a German browser a number field takes the decimal comma, as the aperture field does', async () => {
    const browser = await launch({ lang: 'de-DE' });
    try {
      const kit = driven(await openPage(browser, served.site.url));
      await openKit(kit);
      await addEntry(kit, 'barlows', { name: 'Reducer', factor: '0,63' });
      assert.deepEqual((await stored(kit)).barlows, [{ name: 'Reducer', factor: 0.63 }]);
    } finally {
      await browser.close();
    }
  });

  test('where nothing can be kept, the kit works for the visit and the page says it will not be kept', async () => {
    const context = await served.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('denied', 'SecurityError');
      };
    });
    await page.setViewport(PHONE);
    await page.goto(served.site.url, { waitUntil: 'load' });
    const kit = driven(page);
    await openKit(kit);
    assert.match(await page.$eval('#kit-note', (note) => (note.hidden ? '' : note.textContent)), /不会保留/);
    await addEntry(kit, 'telescopes', TYPED.telescopes[0]);
    await addEntry(kit, 'eyepieces', TYPED.eyepieces[0]);
    assert.deepEqual(await tables(kit), { eyepieces: [TABLES.none.eyepieces[0]], cameras: [] });
    await context.close();
  });
});
