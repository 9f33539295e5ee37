// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Night mode: deep red on black in every state of the page, no pixel with
// green or blue above 0x20; remembered across a reload and applied before
// the first paint; the theme colour follows it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { DESKTOP, PHONE, openPage, press } from '../support/browser.mjs';
import { servedInChromium } from './fixture.mjs';
import { NIGHT_LIMIT, brightestGreenAndBlue } from './png.mjs';

// Waits until the moving copy of the name has taken its next step.
function creditStep(page) {
  return page.evaluate(() => new Promise((done) => {
    const copy = document.getAnimations().find((animation) => animation.animationName === 'credit-step');
    const step = () => Math.floor(copy.currentTime / (copy.effect.getComputedTiming().duration / 8));
    const first = step();
    const frame = () => (step() !== first ? done() : requestAnimationFrame(frame));
    requestAnimationFrame(frame);
  }));
}

describe('night mode', () => {
  const served = servedInChromium();

  for (const [name, viewport] of [['phone', PHONE], ['desktop', DESKTOP]]) {
    test(`keeps green and blue at or below 0x20 in every state (${name})`, async () => {
      const page = await openPage(served.browser, served.site.url, viewport);
      await page.evaluate(() => localStorage.clear());
      await page.reload({ waitUntil: 'load' });
      assert.equal(await page.$eval('#night', (b) => b.getAttribute('aria-pressed')), 'false');
      await page.click('#night');
      assert.equal(await page.$eval('#night', (b) => b.getAttribute('aria-pressed')), 'true');

      const states = {
        'just switched on, the toggle focused': async () => {},
        'toggle hovered': () => page.hover('#night'),
        'lines written': () => press(page, '100', '41'),
        'caret in an input': async () => {
          await page.focus('#aperture');
        },
        'text selected in an input': () => page.$eval('#aperture', (i) => {
          i.focus();
          i.select();
        }),
        'text selected on the page': () => page.evaluate(() => {
          const range = document.createRange();
          range.selectNodeContents(document.querySelector('main'));
          getSelection().removeAllRanges();
          getSelection().addRange(range);
        }),
        'focus ring on the button': async () => {
          await page.evaluate(() => getSelection().removeAllRanges());
          await page.focus('#magnification');
          await page.keyboard.press('Tab');
        },
        'focus ring on a result': () => page.keyboard.press('Tab'),
        'focus ring on the link, hovered': async () => {
          await page.focus('#night');
          await page.keyboard.press('Tab');
          await page.hover('a');
        },
        'section of more figures opened, its summary focused, the placeholder shown': () => page.click('#more summary'),
        'the four figures written, scrolled to them': async () => {
          await press(page, '100', '41', '52');
          await page.$eval('#more', (more) => more.scrollIntoView());
        },
        'button held down': async () => {
          await page.hover('#compute');
          await page.mouse.down();
        },
        'failure dialog': async () => {
          await page.mouse.up();
          await press(page, 'abc', '41');
        },
        'failure dialog, its button hovered': () => page.hover('#failure-ok'),
      };
      for (const [state, reach] of Object.entries(states)) {
        await reach();
        // Twice, the credit copy a step further the second time.
        assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT, `${state}: green or blue above 0x20`);
        await creditStep(page);
        assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT, `${state}, a step on: green or blue above 0x20`);
      }
      await page.keyboard.press('Escape');
      await page.close();
    });
  }

  test('is remembered across a reload, applied before the first paint, and sets the theme colour', async () => {
    const page = await openPage(served.browser, served.site.url);
    await page.evaluate(() => localStorage.clear());
    await page.reload({ waitUntil: 'load' });
    assert.equal(await page.$eval('meta[name="theme-color"]', (m) => m.content), '#f0f0f0');
    await page.click('#night');
    assert.equal(await page.$eval('meta[name="theme-color"]', (m) => m.content), '#000000');

    // Whether night mode is on when the body first exists, before anything is painted.
    await page.evaluateOnNewDocument(() => {
      new MutationObserver((changes, observer) => {
        if (document.body) {
          window.quorrinNightAtBody = document.documentElement.classList.contains('night');
          observer.disconnect();
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await page.reload({ waitUntil: 'load' });
    assert.equal(await page.evaluate(() => window.quorrinNightAtBody), true);
    assert.equal(await page.$eval('#night', (b) => b.getAttribute('aria-pressed')), 'true');
    assert.equal(await page.$eval('meta[name="theme-color"]', (m) => m.content), '#000000');
    assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT);

    await page.click('#night');
    await page.reload({ waitUntil: 'load' });
    assert.equal(await page.evaluate(() => window.quorrinNightAtBody), false);
    assert.equal(await page.$eval('meta[name="theme-color"]', (m) => m.content), '#f0f0f0');
    assert.ok(await brightestGreenAndBlue(page) > NIGHT_LIMIT, 'the day page is measured as bright');
    await page.close();
  });

  // Forced colours (Windows' contrast themes) replace every background, so
  // the pressed state must show in a colour of the system's own.
  test('its pressed state shows in forced colours', async () => {
    const page = await openPage(served.browser, served.site.url);
    await page.evaluate(() => localStorage.clear());
    const session = await page.createCDPSession(); // puppeteer's own call knows no forced-colors
    await session.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    try {
      assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
      await page.reload({ waitUntil: 'load' });
      const shot = async () => {
        await page.mouse.move(0, 0);
        await page.evaluate(() => document.activeElement.blur());
        const box = await (await page.$('#night')).boundingBox();
        return Buffer.from(await page.screenshot({ clip: box }));
      };
      const off = await shot();
      await page.click('#night');
      assert.equal(await page.$eval('#night', (b) => b.getAttribute('aria-pressed')), 'true');
      assert.notDeepEqual(await shot(), off, 'pressed looks unlike not pressed');
    } finally {
      await page.close();
    }
  });
});
