// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page as a user meets it: the lines, partial lines and the failure
// dialog, Enter, the Tab order, the accessible names, the input limit, the
// layout on a phone and a desktop, the credit line, the link, and what the
// page asks of the network.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { DESKTOP, PHONE, dialogOpen, launch, openPage, press, resultLines, typeInto } from '../support/browser.mjs';
import { startSite } from '../support/site.mjs';

// 100 mm at 41x: the shared table's row "typical".
const LINES_100_41 = JSON.parse(await readFile(new URL('./shared-table.json', import.meta.url), 'utf8')).find(
  (row) => row.name === 'typical',
).expected;

describe('the page', () => {
  let site;
  let browser;
  let page;
  const requests = [];
  const problems = [];

  before(async () => {
    site = await startSite();
    browser = await launch();
    page = await openPage(browser, site.url);
    page.on('request', (request) => requests.push(request.url()));
    page.on('pageerror', (error) => problems.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
    await page.reload({ waitUntil: 'load' }); // watched from the first request on
  });
  after(async () => {
    await browser.close();
    await site.close();
  });

  test('writes the five lines of a press', async () => {
    await press(page, '100', '41');
    assert.deepEqual(await resultLines(page), LINES_100_41);
    assert.equal(await dialogOpen(page), false);
  });

  test('on a failure keeps the lines before it and the later fields, and shows the dialog', async () => {
    await press(page, '100', '41');
    await press(page, '0', '');
    assert.deepEqual(await resultLines(page), ['最大放大倍率=0 倍', '最小放大倍率=0 倍', ...LINES_100_41.slice(2)]);
    assert.equal(await dialogOpen(page), true);
    const dialog = await page.$eval('#failure', (d) => ({
      title: d.querySelector('h2').textContent,
      message: d.querySelector('p').textContent,
      buttons: Array.from(d.querySelectorAll('button'), (b) => b.textContent),
      modal: d.matches(':modal'),
      focused: document.activeElement.id,
    }));
    assert.deepEqual(dialog, { title: 'Err', message: '请输入正确的数据!', buttons: ['确定'], modal: true,
      focused: 'failure-ok' });
    await page.click('#failure-ok');
    assert.equal(await dialogOpen(page), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'compute', 'the focus goes back');
  });

  test('a failure in the magnification keeps the first four lines of the press', async () => {
    await press(page, '200', '41');
    const before = await resultLines(page);
    await press(page, '100', 'abc');
    assert.deepEqual(await resultLines(page), [...LINES_100_41.slice(0, 4), before[4]]);
    await page.keyboard.press('Enter'); // closes the dialog from its button
    assert.equal(await dialogOpen(page), false);
  });

  test('Enter in either input computes, and the focus stays there', async () => {
    for (const input of ['#aperture', '#magnification']) {
      await page.$$eval('.results input', (inputs) => inputs.forEach((i) => {
        i.value = '';
      }));
      await typeInto(page, '#aperture', '100');
      await typeInto(page, '#magnification', '41');
      await page.focus(input);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('line5').value !== '');
      assert.deepEqual(await resultLines(page), LINES_100_41);
      assert.equal(await page.evaluate(() => `#${document.activeElement.id}`), input);
    }
  });

  test('Escape closes the dialog and gives the focus back to the input', async () => {
    await typeInto(page, '#aperture', 'x');
    await page.focus('#aperture');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('failure').open);
    await page.keyboard.press('Escape');
    assert.equal(await dialogOpen(page), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'aperture');
  });

  test('Tab goes through aperture, magnification, button, the five results, night mode and the link', async () => {
    await page.focus('#aperture');
    const order = [await page.evaluate(() => document.activeElement.id)];
    for (let i = 0; i < 9; i += 1) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
    }
    assert.deepEqual(order, ['aperture', 'magnification', 'compute', 'line1', 'line2', 'line3', 'line4', 'line5',
      'night', 'A']);
  });

  test('every control has its accessible name', async () => {
    const names = await page.evaluate(async () => Array.from(
      document.querySelectorAll('input, button:not(#failure-ok), a'), (e) => e.id || e.tagName));
    const snapshot = await page.accessibility.snapshot({ interestingOnly: true });
    const flat = [];
    const walk = (node) => {
      flat.push(node);
      (node.children ?? []).forEach(walk);
    };
    walk(snapshot);
    const byName = flat.map((node) => `${node.role}:${node.name}`);
    for (const expected of ['textbox:有效口径 (毫米)', 'textbox:使用的倍率', 'button:计算', 'textbox:最大放大倍率',
      'textbox:最小放大倍率', 'textbox:目视极限星等', 'textbox:分辨角', 'textbox:照相底片上一毫米代表的天空',
      'button:夜间模式', 'link:来自: http://yoxa.example.com/']) {
      assert.ok(byName.includes(expected), `${expected} among ${byName.join(', ')}`);
    }
    assert.equal(names.length, 10);
    const readOnly = await page.$$eval('.results input', (inputs) => inputs.every((i) => i.readOnly));
    assert.ok(readOnly);
  });

  test('inputs take at most 4096 characters and refuse a longer paste whole', async () => {
    const limits = await page.$$eval('#aperture, #magnification', (inputs) => inputs.map((i) => i.maxLength));
    assert.deepEqual(limits, [4096, 4096]);
    const outcome = await page.evaluate(() => {
      const input = document.getElementById('aperture');
      input.value = '12';
      input.setSelectionRange(2, 2);
      const paste = (text) => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
        return input.dispatchEvent(event); // false: refused
      };
      return { fits: paste('3'.repeat(4094)), tooLong: paste('3'.repeat(4095)) };
    });
    assert.deepEqual(outcome, { fits: true, tooLong: false });
  });

  test('inputs ask phones for the decimal keypad and use 16 px text', async () => {
    const inputs = await page.$$eval('input', (all) => all.map((i) => ({
      mode: i.readOnly ? 'decimal' : i.inputMode,
      size: parseFloat(getComputedStyle(i).fontSize),
    })));
    for (const input of inputs) {
      assert.equal(input.mode, 'decimal');
      assert.ok(input.size >= 16);
    }
  });

  for (const [name, viewport] of [['a 360×740 phone', PHONE], ['a desktop', DESKTOP]]) {
    test(`fits one screen on ${name}`, async () => {
      const other = await openPage(browser, site.url, viewport);
      await press(other, '100', '41');
      const fit = await other.evaluate(() => ({
        height: document.documentElement.scrollHeight,
        width: document.documentElement.scrollWidth,
        lines: Array.from(document.querySelectorAll('.results input'), (i) => i.scrollWidth <= i.clientWidth),
      }));
      assert.ok(fit.height <= viewport.height, `height ${fit.height}`);
      assert.ok(fit.width <= viewport.width, `width ${fit.width}`);
      assert.deepEqual(fit.lines, [true, true, true, true, true], 'every line shows whole');
      await other.close();
    });
  }

  test('the copy of the name steps diagonally in the window\'s rhythm, and stands still under reduced motion', async () => {
    const animation = await page.$eval('.credit .name', (name) => {
      const style = getComputedStyle(name, '::after');
      return { name: style.animationName, duration: style.animationDuration, timing: style.animationTimingFunction,
        content: style.content };
    });
    // The copy shows the name and, as decoration, has an empty alternative text.
    assert.deepEqual(animation, { name: 'credit-step', duration: '0.48s', timing: 'steps(8, jump-start)',
      content: '"Yoxa" / ""' });
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    assert.equal(await page.$eval('.credit .name', (n) => getComputedStyle(n, '::after').animationName), 'none');
    await page.emulateMediaFeatures([]);
    assert.equal(await page.$eval('.credit', (c) => c.textContent), '作者: Yoxa');
    const session = await page.createCDPSession();
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    const read = nodes.filter((node) => !node.ignored && node.role.value === 'StaticText')
      .map((node) => node.name.value).filter((text) => text.includes('Yoxa') && !text.includes('http'));
    assert.deepEqual(read, ['Yoxa'], 'the name is read once');
  });

  test('the link opens the home page in a new tab without a referrer or an opener', async () => {
    const link = await page.$eval('a', (a) => ({ href: a.href, target: a.target, rel: a.rel, text: a.textContent }));
    assert.deepEqual(link, { href: 'http://yoxa.example.com/', target: '_blank', rel: 'noopener noreferrer',
      text: '来自: http://yoxa.example.com/' });
  });

  test('asks nothing of other sites, sets no cookie, breaks no rule of its security policy', async () => {
    const origin = new URL(site.url).origin;
    assert.ok(requests.length > 0);
    assert.deepEqual(requests.filter((url) => new URL(url).origin !== origin), []);
    assert.deepEqual(await page.cookies(), []);
    assert.equal(await page.evaluate(() => document.cookie), '');
    assert.deepEqual(problems, []);
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
    assert.match(policy, /default-src 'none'/);
    // The inline style sheet and theme script are allowed by their hashes alone.
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval' 'sha256-[\w+/]+=*';/);
    assert.match(policy, /style-src 'sha256-[\w+/]+=*';/);
    assert.doesNotMatch(policy, /unsafe-inline/);
  });

  test('no request holds the first paint back', async () => {
    const blocking = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((entry) => entry.renderBlockingStatus === 'blocking').map((entry) => entry.name));
    assert.deepEqual(blocking, []);
  });
});
