// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The service worker: the page works offline, and a new build takes over at
// the next load after it is found, each page served whole from one version,
// even a page still loading when the new build takes over, with the old
// cache deleted once no page uses it.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, cp, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { launch, openPage, press, resultLines } from '../support/browser.mjs';
import { paths, startSite } from '../support/site.mjs';
import { ENGINES, launchEngine } from './engines.mjs';
import { LINES_100_41 } from './shared-table.mjs';

const run = promisify(execFile);

// Which build the page shows: its HTML and its script each tell.
function shownBuild(page) {
  return page.evaluate(() => ({
    html: document.querySelector('meta[name="quorrin-build"]')?.content ?? '1',
    script: window.quorrinBuild ?? '1',
  }));
}

// The caches of builds, by version.
function builds(page) {
  return page.evaluate(async () => (await caches.keys()).filter((name) => /^quorrin-[0-9a-f]{16}$/.test(name))
    .map((name) => name.slice('quorrin-'.length)).sort());
}

// The paths held in the cache of build `version`, sorted; none if it has no cache.
function cachedFiles(page, version) {
  return page.evaluate(async (cache) => (await caches.has(cache)
    ? (await (await caches.open(cache)).keys()).map((request) => new URL(request.url).pathname).sort() : []),
  `quorrin-${version}`);
}

// Waits until the newest worker has taken over: none installing or waiting,
// the active one activated. With `look`, asks the server for a newer worker
// first (a load looks for one too, but may not have done so yet).
function waitForTakeOver(page, { look = false } = {}) {
  return page.evaluate(async (lookFirst) => {
    const registration = await navigator.serviceWorker.ready; // once the page has registered its worker
    if (lookFirst) await registration.update();
    const stateChange = (worker) => new Promise((done) => {
      worker.addEventListener('statechange', done, { once: true });
    });
    for (let newest = registration.installing ?? registration.waiting; newest;
      newest = registration.installing ?? registration.waiting) {
      await stateChange(newest);
      if (newest.state === 'redundant') throw new Error('the new worker failed to install');
    }
    if (registration.active.state !== 'activated') await stateChange(registration.active);
    return registration.active.state;
  }, look);
}

// Copies the site into `dir` and serves it; resolves to the site and its build.
async function servedCopy(dir, options) {
  await cp(paths.site, dir, { recursive: true });
  const site = await startSite(dir, options);
  return { site, version: await versionOf(dir) };
}

async function versionOf(dir) {
  return (await readFile(join(dir, 'sw.js'), 'utf8')).match(/const VERSION = '(\w+)'/)[1];
}

// A rebuild that changes the page and its script into build `build`, and
// with `wasm` quorrin.wasm too (a custom section added); resolves to its
// version.
async function rebuild(dir, build = '2', { wasm = false } = {}) {
  if (wasm) await appendFile(join(dir, 'quorrin.wasm'), Buffer.from([0, 6, 4, ...Buffer.from('qbld'), build.charCodeAt(0)]));
  const html = (await readFile(join(dir, 'index.html'), 'utf8')).replace(/<meta name="quorrin-build"[^>]*>\n/, '');
  await writeFile(join(dir, 'index.html'), html.replace('<title>', `<meta name="quorrin-build" content="${build}">\n<title>`));
  await appendFile(join(dir, 'app.js'), `window.quorrinBuild = '${build}';\n`);
  const { stdout } = await run(paths.stampServiceWorker, [dir]);
  return stdout.trim();
}

// Holds back each request for `path` while shut, until opened again; with
// `workerOnly`, only those that bypass the HTTP cache, as a worker filling
// its cache asks (the page's own do not). arrived() resolves once one is held.
function gate(path, { workerOnly = false } = {}) {
  let shut = false;
  let arrive = () => {};
  let arrived = null;
  const waiting = [];
  return {
    hold(requested, headers) {
      if (!shut || requested !== path || (workerOnly && headers['cache-control'] !== 'no-cache')) return undefined;
      arrive();
      return new Promise((done) => {
        waiting.push(done);
      });
    },
    shut() {
      shut = true;
      arrived = new Promise((done) => {
        arrive = done;
      });
    },
    arrived: () => arrived,
    open() {
      shut = false;
      waiting.splice(0).forEach((go) => go());
    },
  };
}

test('update flow: build 1, rebuild, reload, reload; then offline', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'quorrin-site-'));
  let { site, version: first } = await servedCopy(dir);
  const browser = await launch();
  try {
    const page = await openPage(browser, site.url);
    await waitForTakeOver(page);
    assert.deepEqual(await builds(page), [first]);
    await page.reload({ waitUntil: 'load' });
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker serves the page');

    const second = await rebuild(dir);
    assert.notEqual(second, first);

    // The next load still comes whole from build 1, and finds build 2, kept
    // beside build 1 while this page of build 1 is open...
    await page.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(page), { html: '1', script: '1' });
    await waitForTakeOver(page, { look: true });
    assert.deepEqual(await builds(page), [first, second].sort());
    // ...which serves the load after it, whole.
    await page.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(page), { html: '2', script: '2' });

    // With the server gone the page still loads and computes.
    await site.close();
    site = null;
    await page.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(page), { html: '2', script: '2' });
    await press(page, '100', '41');
    assert.equal((await resultLines(page))[4], '照相底片上的一毫米代表天空的 100 角秒');
  } finally {
    await browser.close();
    if (site) await site.close();
    await rm(dir, { recursive: true, force: true });
  }
});

test('a page still loading when a new build takes over gets the rest of its files from its own build', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'quorrin-site-'));
  const { site, version: first } = await servedCopy(dir);
  const browser = await launch();
  try {
    const older = await openPage(browser, site.url);
    await waitForTakeOver(older);
    await older.reload({ waitUntil: 'load' }); // now served by the worker of build 1
    const second = await rebuild(dir);

    // Another page finds build 2, whose worker takes over at once...
    const newer = await openPage(browser, site.url);
    await waitForTakeOver(newer, { look: true });
    assert.deepEqual(await builds(newer), [first, second].sort());
    // ...while the older page has files still to load: they come from build 1.
    const late = await older.evaluate(async () => ({
      script: (await (await fetch('app.js')).text()).includes("quorrinBuild = '2'") ? '2' : '1',
      html: (await (await fetch('index.html')).text()).includes('quorrin-build') ? '2' : '1',
    }));
    assert.deepEqual(late, { html: '1', script: '1' });

    // Once no page of build 1 is left, the next build to take over deletes
    // its cache, and keeps the one of the page still open.
    await newer.close();
    await older.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(older), { html: '2', script: '2' });
    const third = await rebuild(dir, '3');
    await waitForTakeOver(older, { look: true });
    assert.deepEqual(await builds(older), [second, third].sort());
  } finally {
    await browser.close();
    await site.close();
    await rm(dir, { recursive: true, force: true });
  }
});

// Serves a copy of the site whose quorrin.wasm `wasm` may hold back, opens
// engine `name` and runs `update`, which resolves to a page once build 2 has
// taken over. Then, with the server gone, that page must load build 2 and
// compute.
async function updateThenOffline(name, wasm, update) {
  const dir = await mkdtemp(join(tmpdir(), 'quorrin-site-'));
  let { site, version: first } = await servedCopy(dir, { hold: wasm.hold });
  const engine = await launchEngine(name);
  try {
    const page = await update({ dir, engine, url: site.url, first });
    await site.close();
    site = null;
    await page.reload();
    assert.deepEqual(await shownBuild(page), { html: '2', script: '2' });
    await press(page, '100', '41');
    assert.deepEqual(await resultLines(page), LINES_100_41);
  } finally {
    wasm.open();
    await engine.close();
    if (site) await site.close();
    await rm(dir, { recursive: true, force: true });
  }
}

// The race of an update: while the new worker is still filling its cache
// (the server holds its quorrin.wasm back, as a slow network would), the page
// is reloaded and a second one opened. The new worker then takes over with
// its whole build.
for (const name of ENGINES) {
  test(`in ${name}: loads during an update's install leave its cache whole; offline it computes`, async () => {
    const wasm = gate('/quorrin.wasm');
    await updateThenOffline(name, wasm, async ({ dir, engine, url }) => {
      const page = await engine.open(url);
      await waitForTakeOver(page);
      await page.reload();
      const second = await rebuild(dir);
      wasm.shut();
      await page.reload(); // finds build 2, whose worker starts filling its cache
      await wasm.arrived();
      await page.reload();
      const other = await engine.open(url); // in WebKit, the same window again
      assert.deepEqual(await shownBuild(other), { html: '1', script: '1' }, 'served by build 1 meanwhile');
      wasm.open();
      await waitForTakeOver(page);
      const files = (await readdir(dir)).filter((file) => file !== 'sw.js').map((file) => `/${file}`).sort();
      assert.deepEqual(await cachedFiles(page, second), files, 'build 2 whole in its cache');
      if (other !== page) await other.close(); // a tab in the background draws nothing, and cannot be typed into
      return page;
    });
  });
}

// A deploy that lands while the first visit's worker fills its cache: the
// server answers it with the next build's quorrin.wasm. That worker keeps no
// file of another build and fails; the next load's worker then holds the
// new build whole.
for (const name of ENGINES) {
  test(`in ${name}: a deploy during the first install mixes no two builds in a cache`, async () => {
    const wasm = gate('/quorrin.wasm', { workerOnly: true });
    wasm.shut();
    await updateThenOffline(name, wasm, async ({ dir, engine, url, first }) => {
      const page = await engine.open(url);
      await wasm.arrived();
      const failed = page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const worker = registration.installing;
        const settled = () => ['redundant', 'activated'].includes(worker.state);
        if (!settled()) {
          await new Promise((done) => {
            worker.addEventListener('statechange', () => settled() && done());
          });
        }
        return worker.state;
      });
      const second = await rebuild(dir, '2', { wasm: true });
      wasm.open();
      assert.equal(await failed, 'redundant', 'the worker of build 1 gave up');
      const firstFiles = await cachedFiles(page, first);
      assert.ok(!firstFiles.includes('/quorrin.wasm'), 'build 1 keeps no quorrin.wasm of build 2');

      await page.reload();
      await waitForTakeOver(page);
      assert.deepEqual(await builds(page), [second], 'only build 2 is kept');
      return page;
    });
  });
}

test('the site declares an installable app', async () => {
  const site = await startSite();
  const browser = await launch();
  try {
    const page = await openPage(browser, site.url);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.lang, 'zh-CN');
    assert.match(manifest.short_name, /[\u4e00-\u9fff]/);
    for (const icon of manifest.icons) {
      const response = await page.evaluate(async (src) => {
        const r = await fetch(src);
        return { ok: r.ok, type: r.headers.get('content-type') };
      }, icon.src);
      assert.ok(response.ok, icon.src);
      assert.equal(response.type, icon.type);
    }
    const session = await page.createCDPSession();
    const { errors } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await site.close();
  }
});
