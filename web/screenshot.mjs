// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes docs/web-day.png and docs/web-night.png from the real page on a
// 360×740 phone, 100 and 41 typed and computed, in day and in night mode:
// the top 700 px, which hold the whole page, since software centres show
// pictures of at most 1000×700 (data/org.example.Quorrin.metainfo.xml). The
// credit copy is held still (reduced motion), so the pictures do not depend
// on timing.
// Usage: node web/screenshot.mjs [SITE_DIR]   (after tools/build-web.sh)
import { fileURLToPath } from 'node:url';
import { launch, openPage, PHONE, press } from './support/browser.mjs';
import { startSite } from './support/site.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const clip = { x: 0, y: 0, width: PHONE.width, height: 700 };
const site = await startSite(process.argv[2] ?? `${root}build/web`);
const browser = await launch();
try {
  const page = await openPage(browser, site.url);
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await press(page, '100', '41');
  await page.focus('#aperture');
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: `${root}docs/web-day.png`, clip });
  await page.click('#night');
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: `${root}docs/web-night.png`, clip });
} finally {
  await browser.close();
  await site.close();
}
