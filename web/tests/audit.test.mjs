// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page audited from outside: axe-core (WCAG 2.1 A and AA, and best
// practices) finds nothing at 360×740 in day mode, in night mode, with the
// section of more figures open and with the failure dialog open; Lighthouse scores accessibility, best practices
// and SEO at 1. Lighthouse's performance score is a row of bench/run.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PHONE, dialogOpen, inLocale, press } from '../support/browser.mjs';
import { audit } from '../support/run-lighthouse.mjs';
import { axeViolations } from './axe.mjs';
import { servedInChromium } from './fixture.mjs';

describe('audit', () => {
  const served = servedInChromium();

  for (const night of [false, true]) {
    const mode = night ? 'night' : 'day';
    test(`axe finds no violation in ${mode} mode: fresh, with the lines and figures, with the dialog`, async () => {
      const page = await served.browser.newPage();
      // axe comes in as an inline script, which the page's policy refuses.
      await page.setBypassCSP(true);
      await inLocale(page, 'zh-CN');
      await page.setViewport(PHONE);
      await page.goto(served.site.url, { waitUntil: 'load' });
      if (night) await page.click('#night');
      const states = {
        fresh: async () => {},
        'lines written': () => press(page, '100', '41'),
        'section open, its field empty': () => page.click('#more summary'),
        'section open, the four figures written': () => press(page, '100', '41', '52'),
        'dialog open': () => press(page, '100', 'abc'),
      };
      for (const [state, reach] of Object.entries(states)) {
        await reach();
        assert.deepEqual(await axeViolations(page), [], `${mode} mode, ${state}`);
      }
      assert.equal(await dialogOpen(page), true, 'the dialog was audited open');
      await page.close();
    });
  }

  test('Lighthouse scores accessibility, best practices and SEO at 1', async () => {
    const categories = await audit(served.site.url, ['accessibility', 'best-practices', 'seo']);
    for (const [id, { score, failing }] of Object.entries(categories)) {
      assert.equal(score, 1, `${id}: ${JSON.stringify(failing)}`);
    }
    assert.deepEqual(Object.keys(categories).sort(), ['accessibility', 'best-practices', 'seo']);
  });
});
