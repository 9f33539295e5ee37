// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the time before the first paint goes, the page beside the bare page
// (web/bench/bare.html): each load is traced in headless Chromium at 360×740,
// in a fresh browser context with an empty cache, alternating page and bare
// page. Prints, as medians over the loads, in milliseconds from the start of
// the navigation: when the document was asked for and when it was loaded and
// parsed, when the frame that first paints began and ended on the main
// thread, and the first contentful paint; then the renderer main thread's
// own time before the first paint by trace event, the largest differences
// first. A reading aid, with no target.
// Usage: node web/bench/first-paint.mjs [SITE_DIR] [RUNS]   (build/web, 9)
import { launch } from '../support/browser.mjs';
import { paths } from '../support/site.mjs';
import { freshPage, median, servedWithBare } from './loads.mjs';

const siteDir = process.argv[2] ?? paths.site;
const runs = Number(process.argv[3] ?? 9);
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'blink.user_timing', 'loading', 'toplevel', 'fonts'];

async function trace(browser, url) {
  const page = await freshPage(browser);
  // Told by the browser, so that nothing runs in the page to ask.
  const session = await page.createCDPSession();
  await session.send('Page.enable');
  await session.send('Page.setLifecycleEventsEnabled', { enabled: true });
  const painted = new Promise((done) => {
    session.on('Page.lifecycleEvent', (event) => event.name === 'firstContentfulPaint' && done());
  });
  await page.tracing.start({ categories: CATEGORIES });
  await page.goto(url, { waitUntil: 'load' });
  await painted;
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
  await page.browserContext().close();
  return trace.traceEvents;
}

// The milestones of one load and its main thread's self time by event name.
function readTrace(events, path) {
  const start = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame
    && e.args.data.documentLoaderURL?.endsWith(path));
  const paint = events.find((e) => e.name === 'firstContentfulPaint' && e.ts > start.ts);
  const ms = (ts) => (ts - start.ts) / 1000;
  const main = events.filter((e) => e.pid === paint.pid && e.tid === paint.tid && e.ph === 'X'
    && e.ts >= start.ts && e.ts < paint.ts).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const paintsIn = (frame) => main.some((e) => e.name === 'Paint' && e.ts >= frame.ts && e.ts <= frame.ts + frame.dur);
  const frame = main.filter((e) => e.name === 'WebFrameWidgetImpl::UpdateLifecycle' && paintsIn(e)).pop();
  const request = events.find((e) => e.name === 'ResourceSendRequest' && e.args?.data?.url?.endsWith(path));
  const loaded = events.find((e) => e.name === 'ResourceFinish' && e.args?.data?.requestId === request?.args.data.requestId);
  const self = {};
  const open = [];
  for (const e of main) {
    while (open.length && open.at(-1).end <= e.ts) open.pop();
    if (open.length) self[open.at(-1).name] -= e.dur / 1000;
    self[e.name] = (self[e.name] ?? 0) + e.dur / 1000;
    open.push({ end: e.ts + e.dur, name: e.name });
  }
  const milestones = {
    'document asked for': request && ms(request.ts),
    'document loaded': loaded && ms(loaded.ts),
    'painting frame begins': frame && ms(frame.ts),
    'painting frame ends': frame && ms(frame.ts + frame.dur),
    'first contentful paint': ms(paint.ts),
  };
  return { milestones, self };
}

const site = await servedWithBare(siteDir);
const browser = await launch();
try {
  const loads = { page: [], bare: [] };
  const pathOf = { page: '/', bare: '/bare.html' };
  for (let i = 0; i <= runs; i += 1) {
    for (const which of ['page', 'bare']) {
      const events = await trace(browser, `${site.url}${pathOf[which].slice(1)}`);
      if (i > 0) loads[which].push(readTrace(events, pathOf[which])); // the first of each warms up
    }
  }
  console.log(`${'milestone (ms)'.padEnd(28)}${'page'.padStart(8)}${'bare'.padStart(8)}`);
  for (const name of Object.keys(loads.page[0].milestones)) {
    const figure = (which) => median(loads[which].map((l) => l.milestones[name]).filter((v) => v !== undefined))
      .toFixed(1).padStart(8);
    console.log(`${name.padEnd(28)}${figure('page')}${figure('bare')}`);
  }
  const mean = (which, name) => loads[which].reduce((sum, l) => sum + (l.self[name] ?? 0), 0) / loads[which].length;
  const names = new Set(Object.values(loads).flat().flatMap((l) => Object.keys(l.self)));
  const rows = [...names].map((name) => [name, mean('page', name), mean('bare', name)])
    .sort((a, b) => Math.abs(b[1] - b[2]) - Math.abs(a[1] - a[2]));
  const total = (which) => rows.reduce((sum, row) => sum + row[which === 'page' ? 1 : 2], 0);
  console.log(`\nmain thread before the first paint, own time (ms, mean of ${runs})`);
  console.log(`${'all'.padEnd(60)}${total('page').toFixed(1).padStart(8)}${total('bare').toFixed(1).padStart(8)}`);
  for (const [name, page, bare] of rows.slice(0, 20)) {
    console.log(`${name.slice(0, 59).padEnd(60)}${page.toFixed(1).padStart(8)}${bare.toFixed(1).padStart(8)}`);
  }
} finally {
  await browser.close();
  await site.close();
}
