// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The service worker: the page works offline, and a new build takes over at
// the next load after it is found, each page served whole from one version,
// with the old cache deleted.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { launch, openPage, press, resultLines } from './browser.mjs';
import { paths, startSite } from './site.mjs';

const run = promisify(execFile);

// Which build the page shows: its HTML and its script each tell.
function shownBuild(page) {
  return page.evaluate(() => ({
    html: document.querySelector('meta[name="quorrin-build"]')?.content ?? '1',
    script: window.quorrinBuild ?? '1',
  }));
}

function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

async function waitForCaches(page, expected) {
  await page.waitForFunction(async (names) => JSON.stringify(await caches.keys()) === JSON.stringify(names),
    { polling: 100, timeout: 20000 }, expected);
}

test('update flow: build 1, rebuild, reload, reload; then offline', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'quorrin-site-'));
  await cp(paths.site, dir, { recursive: true });
  let site = await startSite(dir);
  const browser = await launch();
  try {
    const page = await openPage(browser, site.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = (await readFile(join(dir, 'sw.js'), 'utf8')).match(/const VERSION = '(\w+)'/)[1];
    await waitForCaches(page, [`quorrin-${first}`]);
    await page.reload({ waitUntil: 'load' });
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker serves the page');

    // A rebuild that changes the page and its script.
    const html = await readFile(join(dir, 'index.html'), 'utf8');
    await writeFile(join(dir, 'index.html'), html.replace('<title>', '<meta name="quorrin-build" content="2">\n<title>'));
    await appendFile(join(dir, 'app.js'), "window.quorrinBuild = '2';\n");
    const { stdout } = await run(paths.stampServiceWorker, [dir]);
    const second = stdout.trim();
    assert.notEqual(second, first);

    // The next load still comes whole from build 1, and finds build 2...
    await page.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(page), { html: '1', script: '1' });
    await waitForCaches(page, [`quorrin-${second}`]);
    // ...which serves the load after it, whole.
    await page.reload({ waitUntil: 'load' });
    assert.deepEqual(await shownBuild(page), { html: '2', script: '2' });
    assert.deepEqual(await cacheNames(page), [`quorrin-${second}`]);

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
