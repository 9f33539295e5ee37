// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes docs/web-day.png and docs/web-night.png from the real page on a
// 360×740 phone, 100 and 41 typed and computed, in day and in night mode:
// the top 700 px, which hold the whole page, since software centres show
// pictures of at most 1000×700 (data/org.example.Quorrin.metainfo.xml); then
// docs/web-kit-day.png and docs/web-kit-night.png: the section 我的器材 open
// with a small kit and a row tapped. The credit copy is held still (reduced
// motion), so the pictures do not depend on timing.
// Usage: node web/screenshot.mjs [SITE_DIR]   (after tools/build-web.sh)
import { fileURLToPath } from 'node:url';
import { launch, openPage, PHONE, press } from './support/browser.mjs';
import { startSite } from './support/site.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const clip = { x: 0, y: 0, width: PHONE.width, height: 700 };
const KIT = {
  quorrin_equipment: 1,
  telescopes: [{ name: '102 折射', aperture_mm: 102, focal_length_mm: 1300 }],
  eyepieces: [
    { name: 'PL 25', focal_length_mm: 25, apparent_field_deg: 52, field_stop_mm: 21.2 },
    { name: 'PL 6', focal_length_mm: 6, apparent_field_deg: 52 },
    { name: '超广 80', focal_length_mm: 80, apparent_field_deg: 82 },
  ],
  barlows: [{ name: '2× 巴洛', factor: 2 }],
  cameras: [{ name: 'APS-C', pixel_um: 3.76, width_px: 6248, height_px: 4176 }],
};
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

  await page.click('#night');
  await page.evaluate((kit) => localStorage.setItem('quorrin-kit', JSON.stringify(kit)), KIT);
  await page.click('#kit summary');
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('#kit-eyepieces tbody tr');
  await page.click('#kit-eyepieces tbody tr td');
  await page.waitForFunction(() => document.getElementById('line5').value !== '');
  await page.$eval('#kit', (kit) => kit.scrollIntoView());
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: `${root}docs/web-kit-day.png` });
  await page.click('#night');
  await page.evaluate(() => document.activeElement.blur());
  await page.$eval('#kit', (kit) => kit.scrollIntoView());
  // The tables scroll inside their own layer, which headless Chromium may
  // capture before it has repainted it in night colours.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({ path: `${root}docs/web-kit-night.png` });
} finally {
  await browser.close();
  await site.close();
}
