// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The service worker: the page works offline, and a new build takes over at
// the next load after it is found, each page served whole from one version,
// even a page still loading when the new build takes over, with the old
// cache deleted once no page uses it.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { launch, openPage, press, resultLines } from '../support/browser.mjs';
import { paths, startSite } from '../support/site.mjs';

const run = promisify(execFile);

// Which build the page shows: its HTML and its script each tell.
function shownBuild(page) {
  return page.evaluate(() => ({
    html: document.querySelector('meta[name="quorrin-build"]')?.content ?? '1',
    script: window.quorrinBuild ?? '1',
  }));
}

async function waitForCaches(page, expected) {
  await page.waitForFunction(async (names) => JSON.stringify((await caches.keys())
    .filter((name) => /^quorrin-[0-9a-f]{16}$/.test(name)).sort()) === JSON.stringify([...names].sort()),
  { polling: 100, timeout: 20000 }, expected);
}

// Waits until the newest worker has taken over: none installing or waiting.
async function waitForTakeOver(page) {
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration?.active?.state === 'activated' && !registration.installing && !registration.waiting;
  }, { polling: 100, timeout: 20000 });
}

// Copies the site into `dir` and serves it; resolves to the site and its build.
async function servedCopy(dir) {
  await cp(paths.site, dir, { recursive: true });
  const site = await startSite(dir);
  const version = (await readFile(join(dir, 'sw.js'), 'utf8')).match(/const VERSION = '(\w+)'/)[1];
  return { site, version };
}

// A rebuild that changes the page and its script; resolves to its build.
async function rebuild(dir) {
  const html = await readFile(join(dir, 'index.html'), 'utf8');
  await writeFile(join(dir, 'index.html'), html.replace('<title>', '<meta name="quorrin-build" content="2">\n<title>'));
  await appendFile(join(dir, 'app.js'), "window.quorrinBuild = '2';\n");
  const { stdout } = await run(paths.stampServiceWorker, [dir]);
  return stdout.trim();
}

test('update flow: build 1, rebuild, reload, reload; then offline', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'quorrin-site-'));
  let { site, version: first } = await servedCopy(dir);
  const browser = await launch();
  try {
    const page = await openPage(browser, site.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitForCaches(page, [`quorrin-${first}`]);
    await page.reload({ waitUntil: 'load' });
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker serves the page');

    const second = await rebuild(dir);
    assert.notEqual(second, first);

    // The next load still comes whole from build 1, and finds build 2, kept
    // beside build 1 while this page of build 1 is open...
    await page.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(page), { html: '1', script: '1' });
    await waitForCaches(page, [`quorrin-${first}`, `quorrin-${second}`]);
    await waitForTakeOver(page);
    // ...which serves the load after it, whole; build 1 then goes.
    await page.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(page), { html: '2', script: '2' });
    await waitForCaches(page, [`quorrin-${second}`]);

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
    await older.evaluate(() => navigator.serviceWorker.ready);
    await waitForCaches(older, [`quorrin-${first}`]);
    await older.reload({ waitUntil: 'load' }); // now served by the worker of build 1
    const second = await rebuild(dir);

    // Another page finds build 2, whose worker takes over at once...
    const newer = await openPage(browser, site.url);
    await waitForCaches(newer, [`quorrin-${first}`, `quorrin-${second}`]);
    await waitForTakeOver(newer);
    // ...while the older page has files still to load: they come from build 1.
    const late = await older.evaluate(async () => ({
      script: (await (await fetch('app.js')).text()).includes("quorrinBuild = '2'") ? '2' : '1',
      html: (await (await fetch('index.html')).text()).includes('quorrin-build') ? '2' : '1',
    }));
    assert.deepEqual(late, { html: '1', script: '1' });

    // Once no page of build 1 is left, its cache goes.
    await newer.close();
    await older.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(older), { html: '2', script: '2' });
    await waitForCaches(older, [`quorrin-${second}`]);
  } finally {
    await browser.close();
    await site.close();
    await rm(dir, { recursive: true, force: true });
  }
});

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
