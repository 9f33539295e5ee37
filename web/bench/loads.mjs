// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page benchmarks share: the site served beside its anchor, a
// fresh load, and the median.
import { cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PHONE, inLocale } from '../support/browser.mjs';
import { startSite } from '../support/site.mjs';

// A copy of the site in `siteDir` with the bare page (bare.html) beside it,
// served until close(), which also removes the copy.
export async function servedWithBare(siteDir) {
  const dir = await mkdtemp(join(tmpdir(), 'quorrin-bench-site-'));
  await cp(siteDir, dir, { recursive: true });
  await cp(new URL('./bare.html', import.meta.url), join(dir, 'bare.html'));
  const site = await startSite(dir);
  return {
    url: site.url,
    close: async () => {
      await site.close();
      await rm(dir, { recursive: true, force: true });
    },
  };
}

// A new page in a browser context of its own, as a first visit on a phone
// finds it: in zh-CN, at 360×740, with nothing cached.
export async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await inLocale(page, 'zh-CN');
  await page.setViewport(PHONE);
  await page.setCacheEnabled(false);
  return page;
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
