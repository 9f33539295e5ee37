// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page as a user meets it: the lines, partial lines and the failure
// dialog, the section of more figures, Enter, the Tab order, the accessible
// names, the input limit, the layout on a phone and a desktop, the credit
// line, the link, and what the page asks of the network.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';
import { DESKTOP, PHONE, dialogOpen, dismissFailure, figures, launch, openPage, press, resultLines, typeInto } from '../support/browser.mjs';
import { startSite } from '../support/site.mjs';
import { servedInChromium } from './fixture.mjs';
import { LINES_100_41 } from './shared-table.mjs';

// And its four figures with a 52° eyepiece (quorrin-calc --field 52 100 41).
const FIGURES_100_41_52 = [
  '出瞳直径=2.4390243902439 毫米',
  '每毫米口径放大倍率=0.41 倍',
  '集光力（相对7毫米瞳孔）=204.081632653061 倍',
  '真视场=1.26829268292683 度',
];

// What a screen reader is told of the page, from Chromium's accessibility
// tree: each live region shown (its role, its politeness and its text), and
// the open dialog (its name and description).
async function announced(page) {
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  const text = (node) => (node.role?.value === 'StaticText' ? node.name.value
    : (node.childIds ?? []).map((id) => byId.get(id)).filter(Boolean).map(text).join(''));
  const shown = nodes.filter((node) => !node.ignored);
  const dialog = shown.find((node) => node.role.value === 'dialog');
  return {
    regions: shown.filter((node) => ['status', 'alert'].includes(node.role.value))
      .filter((node) => property(node, 'live') !== undefined)
      .map((node) => ({ role: node.role.value, live: property(node, 'live'), text: text(node) })),
    dialog: dialog ? `${dialog.name.value}: ${dialog.description?.value}` : null,
  };
}

function sectionOpen(page) {
  return page.$eval('#more', (more) => more.open);
}

describe('the page', () => {
  const served = servedInChromium();
  let page;
  const requests = [];
  const problems = [];

  before(async () => {
    page = await openPage(served.browser, served.site.url);
    page.on('request', (request) => requests.push(request.url()));
    page.on('pageerror', (error) => problems.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
    await page.reload({ waitUntil: 'load' }); // watched from the first request on
  });

  test('writes the five lines of a press', async () => {
    await press(page, '100', '41');
    assert.deepEqual(await resultLines(page), LINES_100_41);
    assert.equal(await dialogOpen(page), false);
  });

  test('a press is read out politely; a failure by its dialog alone', async () => {
    const spoken = (text) => ({ regions: [{ role: 'status', live: 'polite', text }], dialog: null });
    await press(page, '100', '41');
    assert.deepEqual(await announced(page), spoken(LINES_100_41.join('\n')));
    await press(page, '100', 'abc');
    assert.deepEqual(await announced(page), { regions: [], dialog: 'Err: 请输入正确的数据!' },
      'no older press is read out with the dialog');
    await dismissFailure(page);
    await page.click('#more summary');
    await press(page, '100', '41', '52');
    assert.deepEqual(await announced(page), spoken([...LINES_100_41, ...FIGURES_100_41_52].join('\n')),
      'with the section open, its figures too');
    await page.click('#more summary');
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
    await dismissFailure(page);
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

  test('the section of more figures: closed at first, computed at every press, remembered open', async () => {
    await page.evaluate(() => localStorage.removeItem('quorrin-more'));
    await page.reload({ waitUntil: 'load' });
    assert.equal(await sectionOpen(page), false);
    // Computed while closed too, so that opening it shows this press's figures.
    await press(page, '100', '41');
    assert.deepEqual(await figures(page), [...FIGURES_100_41_52.slice(0, 3), '']);
    await page.click('#more summary');
    assert.equal(await sectionOpen(page), true);
    await page.waitForFunction(() => localStorage.getItem('quorrin-more') === '1');
    // When it opens: once the body is parsed, before the deferred scripts run.
    const watch = await page.evaluateOnNewDocument(() => {
      new MutationObserver((changes, observer) => {
        const more = document.getElementById('more');
        if (more?.open) {
          window.quorrinMoreOpened = { state: document.readyState, scriptsRun: typeof createQuorrin === 'function' };
          observer.disconnect();
        }
      }).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['open'] });
    });
    await page.reload({ waitUntil: 'load' });
    await page.removeScriptToEvaluateOnNewDocument(watch.identifier);
    assert.equal(await sectionOpen(page), true, 'open after a reload');
    assert.deepEqual(await page.evaluate(() => window.quorrinMoreOpened), { state: 'interactive', scriptsRun: false });

    await press(page, '100', '41', '52');
    assert.deepEqual(await figures(page), FIGURES_100_41_52);
    await press(page, '100', '41', '');
    assert.equal((await figures(page))[3], '', 'no apparent field, no true field');

    await page.click('#more summary');
    await page.waitForFunction(() => localStorage.getItem('quorrin-more') === '0'); // the toggle event has run
    await page.reload({ waitUntil: 'load' });
    assert.equal(await sectionOpen(page), false, 'closed after a reload');
  });

  test('a failure among the four keeps the figures before it and shows the dialog where they are seen', async () => {
    await page.click('#more summary');
    await press(page, '100', '41', '52');
    await page.click('#more summary');
    await page.$eval('#field', (field) => {
      field.value = '5x';
    });
    await press(page, '200', '41');
    assert.equal(await dialogOpen(page), false, 'the five lines answer as the window does');
    await page.click('#more summary');
    // The section's toggle event, which shows the failure, comes as a task of its own.
    await page.waitForFunction(() => document.getElementById('failure').open);
    assert.equal(await dialogOpen(page), true, 'opening the section shows the failure');
    const first200 = ['出瞳直径=4.8780487804878 毫米', '每毫米口径放大倍率=0.205 倍', '集光力（相对7毫米瞳孔）=816.326530612245 倍'];
    assert.deepEqual(await figures(page), [...first200, FIGURES_100_41_52[3]]);
    await dismissFailure(page);

    // A failure in the five lines leaves the four as they were.
    await press(page, '100', '0', '52');
    assert.equal(await dialogOpen(page), true);
    assert.deepEqual((await figures(page)).slice(0, 3), first200);
    await dismissFailure(page);

    // Enter in the apparent field computes, like Enter in the other two.
    await typeInto(page, '#magnification', '41');
    await page.focus('#field');
    await page.keyboard.press('Enter');
    // The first figure is the one that changes (the fourth already shows 52°'s).
    await page.waitForFunction((figure) => document.getElementById('figure1').textContent === figure, {},
      FIGURES_100_41_52[0]);
    assert.deepEqual(await figures(page), FIGURES_100_41_52);
    await page.click('#more summary');
  });

  test('Enter in either input computes, and the focus stays there', async () => {
    for (const input of ['#aperture', '#magnification']) {
      await page.$$eval('.results textarea', (fields) => fields.forEach((field) => {
        field.value = '';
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

  test('Tab goes through the inputs, button, five results, the two sections, night mode and the link', async () => {
    const order = async (count) => {
      await page.focus('#aperture');
      const ids = [await page.evaluate(() => document.activeElement.id)];
      for (let i = 0; i < count; i += 1) {
        await page.keyboard.press('Tab');
        ids.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
      }
      return ids;
    };
    const lines = ['line1', 'line2', 'line3', 'line4', 'line5'];
    assert.deepEqual(await order(11), ['aperture', 'magnification', 'compute', ...lines, 'SUMMARY', 'SUMMARY', 'night',
      'A']);
    await page.click('#more summary');
    assert.deepEqual(await order(12), ['aperture', 'magnification', 'compute', ...lines, 'SUMMARY', 'field', 'SUMMARY',
      'night', 'A']);
    await page.click('#more summary');
  });

  test('every control has its accessible name', async () => {
    await page.$eval('#more', (more) => {
      more.open = true; // a closed section's contents are not in the tree
    });
    const names = await page.evaluate(async () => Array.from(
      document.querySelectorAll('input, textarea, button:not(#failure-ok), a'), (e) => e.id || e.tagName));
    const snapshot = await page.accessibility.snapshot({ interestingOnly: true });
    const flat = [];
    const walk = (node) => {
      flat.push(node);
      (node.children ?? []).forEach(walk);
    };
    walk(snapshot);
    const byName = flat.map((node) => `${node.role}:${node.name}`);
    // The figures are outputs, which the tree of interesting nodes leaves out.
    const { nodes } = await (await page.createCDPSession()).send('Accessibility.getFullAXTree');
    byName.push(...nodes.filter((node) => !node.ignored && node.role.value === 'status')
      .map((node) => `status:${node.name.value}`));
    for (const expected of ['textbox:有效口径 (毫米)', 'textbox:使用的倍率', 'button:计算', 'textbox:最大放大倍率',
      'textbox:最小放大倍率', 'textbox:目视极限星等', 'textbox:分辨角', 'textbox:照相底片上一毫米代表的天空',
      'DisclosureTriangle:更多结果', 'textbox:目镜视场 (度, 可不填)', 'status:出瞳直径', 'status:每毫米口径放大倍率',
      'status:集光力 (相对7毫米瞳孔)', 'status:真视场', 'button:夜间模式', 'link:来自: http://yoxa.example.com/']) {
      assert.ok(byName.includes(expected), `${expected} among ${byName.join(', ')}`);
    }
    assert.equal(names.length, 11);
    const readOnly = await page.$$eval('.results textarea', (fields) => fields.every((field) => field.readOnly));
    assert.ok(readOnly);
    await page.$eval('#more', (more) => {
      more.open = false;
    });
  });

  test('inputs take at most 4096 characters and refuse a longer paste whole', async () => {
    const limits = await page.$$eval('#aperture, #magnification, #field', (inputs) => inputs.map((i) => i.maxLength));
    assert.deepEqual(limits, [4096, 4096, 4096]);
    const outcomes = await page.evaluate(() => ['aperture', 'magnification', 'field'].map((id) => {
      const input = document.getElementById(id);
      input.value = '12';
      input.setSelectionRange(2, 2);
      const paste = (text) => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
        return input.dispatchEvent(event); // false: refused
      };
      return { fits: paste('3'.repeat(4094)), tooLong: paste('3'.repeat(4095)) };
    }));
    assert.deepEqual(outcomes, Array(3).fill({ fits: true, tooLong: false }));
  });

  test('inputs ask phones for the decimal keypad and use 16 px text', async () => {
    const inputs = await page.$$eval('input, textarea', (all) => all.map((i) => ({
      mode: i.readOnly ? 'decimal' : i.inputMode,
      size: parseFloat(getComputedStyle(i).fontSize),
    })));
    for (const input of inputs) {
      assert.equal(input.mode, 'decimal');
      assert.ok(input.size >= 16);
    }
  });

  // Closed, the page fits one screen; open, it grows downwards only, and a
  // figure too wide for a phone wraps rather than being cut.
  for (const [name, viewport] of [['a 360×740 phone', PHONE], ['a desktop', DESKTOP]]) {
    test(`fits one screen on ${name}, and its width with the section open`, async () => {
      const other = await openPage(served.browser, served.site.url, viewport);
      const measure = () => other.evaluate(() => ({
        height: document.documentElement.scrollHeight,
        width: document.documentElement.scrollWidth,
        lines: Array.from(document.querySelectorAll('.results textarea'),
          (l) => l.scrollWidth <= l.clientWidth && l.scrollHeight <= l.clientHeight),
        figures: Array.from(document.querySelectorAll('.figure'), (o) => o.scrollWidth <= o.clientWidth),
      }));
      await other.$eval('#more', (more) => {
        more.open = false; // as another test may have left it
      });
      await press(other, '100', '41');
      const closed = await measure();
      assert.ok(closed.height <= viewport.height, `height ${closed.height}`);
      assert.ok(closed.width <= viewport.width, `width ${closed.width}`);
      assert.deepEqual(closed.lines, [true, true, true, true, true], 'every line shows whole');

      await other.click('#more summary');
      await press(other, '100', '41', '52');
      assert.deepEqual(await figures(other), FIGURES_100_41_52);
      const open = await measure();
      assert.ok(open.width <= viewport.width, `open: width ${open.width}`);
      assert.deepEqual(open.lines, [true, true, true, true, true], 'open: every line shows whole');
      assert.deepEqual(open.figures, [true, true, true, true], 'open: every figure shows whole');
      await other.close();
    });
  }

  // Narrower screens: each line whole, wrapped where it must be, the page
  // never wider than the screen, and the dialog within it.
  const narrow = [
    { name: 'a 320 px phone', viewport: { ...PHONE, width: 320, height: 568 }, aperture: '100', magnification: '41' },
    { name: 'a 360 px phone, a large result', viewport: PHONE, aperture: '1269.302', magnification: '0.001' },
    { name: 'a 360 px phone at 200 % zoom', viewport: { ...PHONE, width: 180, height: 370, deviceScaleFactor: 2 },
      aperture: '1269.302', magnification: '0.001' },
  ];
  for (const { name, viewport, aperture, magnification } of narrow) {
    test(`on ${name}, no line is cut and nothing scrolls sideways`, async () => {
      const other = await openPage(served.browser, served.site.url, viewport);
      const measure = () => other.evaluate(() => ({
        width: document.documentElement.scrollWidth,
        cut: Array.from(document.querySelectorAll('.results textarea, .figure'))
          .filter((l) => l.scrollWidth > l.clientWidth || l.scrollHeight > l.clientHeight).map((l) => l.id),
      }));
      await other.$eval('#more', (more) => {
        more.open = true;
      });
      await press(other, aperture, magnification, '52');
      assert.equal((await resultLines(other)).filter(Boolean).length, 5);
      assert.deepEqual(await measure(), { width: viewport.width, cut: [] });
      // Computed on the screen turned, the lines wrap again once it turns
      // back (and the page has seen it).
      const resize = async (size) => {
        await other.evaluate(() => {
          window.quorrinResized = new Promise((done) => {
            addEventListener('resize', () => done(), { once: true });
          });
        });
        await other.setViewport(size);
        await other.evaluate(() => window.quorrinResized);
      };
      await resize({ ...viewport, width: viewport.height, height: viewport.width });
      await press(other, aperture, magnification, '52');
      await resize(viewport);
      assert.deepEqual(await measure(), { width: viewport.width, cut: [] }, 'computed turned, then turned back');

      await press(other, aperture, 'abc');
      const dialog = await other.$eval('#failure', (d) => {
        const box = d.getBoundingClientRect();
        return { open: d.open, left: box.left >= 0, right: box.right <= innerWidth };
      });
      assert.deepEqual(dialog, { open: true, left: true, right: true });
      assert.equal((await measure()).width, viewport.width, 'with the dialog open');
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
    const origin = new URL(served.site.url).origin;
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

// A real browser whose JIT is off has no WebAssembly (what a planted fault
// shows in every engine: engines.test.mjs), and is told so, not to upgrade.
test('with the JavaScript JIT off, the page says that WebAssembly is switched off and how to switch it on', async () => {
  const site = await startSite();
  const browser = await launch({ args: ['--js-flags=--jitless'] });
  try {
    const page = await openPage(browser, site.url);
    assert.equal(await page.evaluate(() => typeof WebAssembly), 'undefined');
    assert.match(await page.$eval('#status', (line) => (line.hidden ? '' : line.textContent)),
      /^计算器无法启动: 此浏览器关闭了 WebAssembly .*请在浏览器的设置中为本站打开它/);
  } finally {
    await browser.close();
    await site.close();
  }
});
