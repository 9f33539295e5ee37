// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The web edition against a bare HTML page with the same texts
// (web/bench/bare.html), in headless Chromium at 360×740: the site's weight
// (each file compressed with gzip -9, summed), the first contentful paint of
// each, and how long the page takes to show the five lines of 100 and 41
// typed as soon as the inputs exist and pressed as soon as the page can take
// the press. Each run loads the page, the bare page, then the page again with
// the typing script injected, which does work of its own while the page is
// parsed: the first paints are taken from the loads with nothing injected.
// Every load is in a fresh browser context with an empty cache. Prints
// key=value lines of medians and ranges.
// Usage: node web/bench/page.mjs [SITE_DIR] [RUNS]   (build/web, 11)
import { launch } from '../support/browser.mjs';
import { paths, siteWeight } from '../support/site.mjs';
import { freshPage, median, servedWithBare } from './loads.mjs';

const siteDir = process.argv[2] ?? paths.site;
const runs = Number(process.argv[3] ?? 11);

// Fills the inputs the moment they exist and presses the button once the
// page's scripts have run (DOMContentLoaded); records when a frame first
// shows the fifth line.
function pressAsSoonAsPossible() {
  const typed = new MutationObserver(() => {
    const aperture = document.getElementById('aperture');
    const magnification = document.getElementById('magnification');
    if (aperture && magnification) {
      aperture.value = '100';
      magnification.value = '41';
      typed.disconnect();
    }
  });
  typed.observe(document, { childList: true, subtree: true });
  document.addEventListener('DOMContentLoaded', () => {
    document.getElementById('compute').click();
    const watch = () => {
      if (document.getElementById('line5').value !== '') window.quorrinLinesShown = performance.now();
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
}

async function measure(browser, url, { press }) {
  const page = await freshPage(browser);
  if (press) await page.evaluateOnNewDocument(pressAsSoonAsPossible);
  await page.goto(url, { waitUntil: 'load' });
  const fcp = await page.evaluate(() => new Promise((done) => {
    new PerformanceObserver((list, observer) => {
      const entry = list.getEntriesByName('first-contentful-paint')[0];
      if (entry) {
        observer.disconnect();
        done(entry.startTime);
      }
    }).observe({ type: 'paint', buffered: true });
  }));
  let lines = null;
  if (press) {
    await page.waitForFunction(() => window.quorrinLinesShown !== undefined, { polling: 10 });
    lines = await page.evaluate(() => window.quorrinLinesShown);
  }
  await page.browserContext().close();
  return { fcp, lines };
}

const range = (values) => `${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)}`;

const site = await servedWithBare(siteDir);
const browser = await launch();
try {
  const page = { fcp: [], lines: [] };
  const bare = { fcp: [] };
  await measure(browser, site.url, { press: true }); // warm-up of each
  await measure(browser, `${site.url}bare.html`, { press: false });
  for (let i = 0; i < runs; i += 1) {
    page.fcp.push((await measure(browser, site.url, { press: false })).fcp);
    bare.fcp.push((await measure(browser, `${site.url}bare.html`, { press: false })).fcp);
    page.lines.push((await measure(browser, site.url, { press: true })).lines);
  }
  console.log(`web_weight_gzip_bytes=${await siteWeight(siteDir)}`);
  console.log(`web_fcp_ms=${median(page.fcp).toFixed(2)}`);
  console.log(`bare_fcp_ms=${median(bare.fcp).toFixed(2)}`);
  console.log(`web_lines_ms=${median(page.lines).toFixed(2)}`);
  console.log(`web_fcp_range_ms=${range(page.fcp)}`);
  console.log(`bare_fcp_range_ms=${range(bare.fcp)}`);
  console.log(`web_lines_range_ms=${range(page.lines)}`);
  console.log(`web_runs=${runs}`);
} finally {
  await browser.close();
  await site.close();
}
