// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One test body in each engine (Chromium, Firefox ESR, WebKitGTK): the page
// and quorrin-calc --more agree on the shared table, the five lines and the
// four figures of the section below them (opened, and so remembered, at the
// start), the failure dialog, night mode's pixels, an offline reload that still computes, and what the page
// says when it cannot compute. WebKit runs once more under LANG=C.UTF-8,
// where its navigator.language is "C", which is no valid language tag.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { ENGINES, launchEngine } from './engines.mjs';
import { NIGHT_LIMIT, brightestGreenAndBlue } from './png.mjs';
import { dialogOpen, dismissFailure, figures, press, resultLines } from '../support/browser.mjs';
import { paths, startSite } from '../support/site.mjs';
import { LINES_100_41, table } from './shared-table.mjs';

const run = promisify(execFile);

const LINE_COUNT = 5;
const UNTOUCHED = '\u2400';

// What quorrin-calc --more prints for a row: the five lines, the figures after
// them (with --field when the row gives an apparent field), and whether it
// failed. A language that is no valid tag gives "." as the decimal separator,
// as zh_CN does.
async function desktopOutput({ aperture, magnification, field }, lang) {
  const env = { ...process.env, LC_ALL: lang === 'de-DE' ? 'de_DE.UTF-8' : 'zh_CN.UTF-8', LANG: '' };
  const args = [...(field === undefined ? ['--more'] : ['--field', field]), '--', aperture, magnification];
  let printed;
  let failed = false;
  try {
    printed = (await run(paths.quorrinCalc, args, { env })).stdout;
  } catch (error) {
    assert.equal(error.code, 1, `quorrin-calc ${args.join(' ')}: ${error.stderr}`);
    assert.equal(error.stderr, '请输入正确的数据!\n');
    printed = error.stdout;
    failed = true;
  }
  const lines = printed.split('\n').filter(Boolean);
  return { lines: lines.slice(0, LINE_COUNT), figures: lines.slice(LINE_COUNT), failed };
}

// What the page shows for a row's press: the lines and figures this press
// wrote (the fields are marked first, so untouched ones are told apart), and
// whether the failure dialog opened. The dialog is closed again afterwards.
// An empty apparent field leaves no true field, and the page empties its
// output; quorrin-calc prints none.
async function pageOutput(page, { aperture, magnification, field }) {
  await page.evaluate((mark) => {
    document.querySelectorAll('.results textarea').forEach((field) => {
      field.value = mark;
    });
    document.querySelectorAll('.figure').forEach((output) => {
      output.textContent = mark;
    });
  }, UNTOUCHED);
  await press(page, aperture, magnification, field ?? '');
  const lines = (await resultLines(page)).filter((line) => line !== UNTOUCHED);
  const shown = (await figures(page)).filter((figure) => figure !== UNTOUCHED);
  const failed = await dialogOpen(page);
  if (failed) await dismissFailure(page);
  return { lines, figures: shown, failed };
}

function status(page) {
  return page.evaluate(() => {
    const line = document.getElementById('status');
    return line.hidden ? '' : line.textContent;
  });
}

// Copies of the site with one fault planted, each served on its own origin,
// and what the page says then (none: it computes). A planted script runs
// before the page's own; no service worker is offered.
const NO_COMPILER = "for (const name of ['compile', 'compileStreaming', 'instantiate', 'instantiateStreaming']) {"
  + " WebAssembly[name] = () => Promise.reject(new WebAssembly.CompileError('no compiler')); }";
const PLANTED = {
  'quorrin.wasm answered with 404': { remove: 'quorrin.wasm', said: /计算程序未能载入.*请检查网络/ },
  'WebAssembly blocked by the security policy': {
    policy: (p) => p.replace(" 'wasm-unsafe-eval'", ''), said: /未能编译计算程序/,
  },
  'no WebAssembly in a new browser (switched off)': {
    script: 'delete window.WebAssembly;', said: /关闭了 WebAssembly.*请在浏览器的设置中为本站打开它/,
  },
  'no WebAssembly in an old browser': {
    script: 'delete window.WebAssembly; delete window.structuredClone;', said: /不能运行 WebAssembly。请换用新版/,
  },
  'no WebAssembly compiler': { script: NO_COMPILER, said: /未能编译计算程序.*请在浏览器的设置中打开 WebAssembly/ },
  'quorrin.js answered with 404': { remove: 'quorrin.js', said: /计算程序未能载入.*请检查网络/ },
  'a language that is no valid tag': {
    script: "Object.defineProperty(Navigator.prototype, 'language', { get: () => 'C', configurable: true });",
  },
  'an exception in the page\'s own code': {
    script: "HTMLDialogElement.prototype.showModal = () => { throw new Error('planted'); };",
  },
};

async function plantFault(dir, { remove, policy, script }) {
  await cp(paths.site, dir, { recursive: true });
  await rm(join(dir, 'sw.js'));
  if (remove) await rm(join(dir, remove));
  let html = await readFile(join(dir, 'index.html'), 'utf8');
  if (policy) html = html.replace(/(http-equiv="Content-Security-Policy" content=")([^"]*)/, (_, head, p) => head + policy(p));
  if (script) {
    await writeFile(join(dir, 'fault.js'), `${script}\n`);
    html = html.replace('</head>', '<script src="fault.js"></script>\n</head>');
  }
  await writeFile(join(dir, 'index.html'), html);
}

const RUNS = ENGINES.flatMap((engine) => [
  { engine, lang: 'zh-CN', full: true },
  { engine, lang: 'de-DE' },
  ...(engine === 'webkit' ? [{ engine, lang: 'C.UTF-8' }] : []),
]);

for (const { engine: name, lang, full } of RUNS) {
  describe(`in ${name}, ${lang}`, () => {
    let site;
    let engine;
    let page;
    const tableLang = lang === 'de-DE' ? 'de-DE' : 'zh-CN';

    before(async () => {
      site = await startSite();
      engine = await launchEngine(name, { lang });
      page = await engine.open(site.url);
      await page.click('#more summary');
    });
    after(async () => {
      await engine?.close();
      await site?.close();
      // WebKit's work folder (profile, locale) is removed whole.
      if (engine?.folder) await assert.rejects(access(engine.folder), { code: 'ENOENT' });
    });

    const compare = async (rows) => {
      for (const row of rows) {
        const expected = await desktopOutput(row, tableLang);
        if (row.lines !== undefined) assert.equal(expected.lines.length, row.lines, row.name);
        if (row.figures !== undefined) assert.equal(expected.figures.length, row.figures, `${row.name}: figures`);
        if (row.field === undefined && expected.lines.length === LINE_COUNT) expected.figures.push('');
        const shown = await pageOutput(page, row);
        assert.deepEqual(shown, expected, `${row.name}: ${row.aperture} / ${row.magnification} / ${row.field}`);
      }
    };
    const rows = table.filter((r) => (r.lang ?? 'zh-CN') === tableLang);

    test('the page and quorrin-calc agree on the shared table', async () => {
      assert.equal(await page.evaluate(() => navigator.language), lang === 'C.UTF-8' ? 'C' : lang);
      assert.equal(await page.evaluate(() => document.getElementById('more').open), true);
      await compare(rows);
      assert.equal(await status(page), '');
    });

    if (!full) return;

    test('the failure dialog: its texts, its button and the focus', async () => {
      await press(page, '100', '');
      const dialog = await page.evaluate(() => {
        const d = document.getElementById('failure');
        return {
          open: d.open,
          title: d.querySelector('h2').textContent,
          message: d.querySelector('p').textContent,
          buttons: Array.from(d.querySelectorAll('button'), (b) => b.textContent),
          modal: d.matches(':modal'),
          focused: document.activeElement.id,
        };
      });
      assert.deepEqual(dialog, { open: true, title: 'Err', message: '请输入正确的数据!', buttons: ['确定'], modal: true,
        focused: 'failure-ok' });
      await dismissFailure(page);
      assert.equal(await dialogOpen(page), false);
      assert.deepEqual((await resultLines(page)).slice(0, 4), LINES_100_41.slice(0, 4));
    });

    test('night mode: no pixel with green or blue above 0x20, lines, focus and dialog included', async () => {
      await page.click('#night');
      try {
        assert.equal(await page.evaluate(() => document.documentElement.classList.contains('night')), true);
        await press(page, '100', '41', '52');
        assert.equal((await figures(page))[3], '真视场=1.26829268292683 度');
        assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT, 'lines written');
        await page.evaluate(() => document.getElementById('more').scrollIntoView());
        assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT, 'the four figures in view');
        await page.evaluate(() => scrollTo(0, 0));
        await page.evaluate(() => document.getElementById('aperture').focus());
        assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT, 'an input focused');
        await press(page, 'abc', '41');
        assert.equal(await dialogOpen(page), true);
        assert.ok(await brightestGreenAndBlue(page) <= NIGHT_LIMIT, 'failure dialog');
        await dismissFailure(page);
      } finally {
        await page.click('#night');
      }
      assert.ok(await brightestGreenAndBlue(page) > NIGHT_LIMIT, 'the day page is measured as bright');
    });

    test('an offline reload still computes', async () => {
      const own = await startSite();
      let offline = false;
      try {
        const other = await engine.open(own.url);
        // Ready once the worker has installed, and so has filled its cache.
        await other.evaluate(async () => {
          await navigator.serviceWorker.ready;
        });
        await other.reload();
        assert.equal(await other.evaluate(() => navigator.serviceWorker.controller !== null), true,
          'the worker serves the page');
        await own.close();
        offline = true;
        await other.reload();
        await press(other, '100', '41');
        assert.deepEqual(await resultLines(other), LINES_100_41);
        await other.close();
      } finally {
        if (!offline) await own.close();
      }
      page = await engine.open(site.url);
    });

    describe('says so in the page when it cannot compute, and a press says it again', () => {
      let work;
      before(async () => {
        work = await mkdtemp(join(tmpdir(), 'quorrin-faults-'));
      });
      after(async () => {
        await rm(work, { recursive: true, force: true });
      });

      for (const [fault, plant] of Object.entries(PLANTED)) {
        test(fault, async () => {
          const dir = join(work, fault.replace(/\W+/g, '-'));
          await plantFault(dir, plant);
          const faulty = await startSite(dir);
          let other;
          try {
            other = await engine.open(faulty.url);
            if (fault === 'a language that is no valid tag') {
              assert.equal(await other.evaluate(() => navigator.language), 'C');
              await press(other, '100', '41');
              assert.deepEqual(await resultLines(other), LINES_100_41, 'computes with "." as the decimal point');
              assert.equal(await status(other), '');
              return;
            }
            if (fault === 'an exception in the page\'s own code') {
              await press(other, 'abc', '41');
              assert.match(await status(other), /^计算器出错, 这次未能计算。请重新载入本页/);
              await press(other, '100', '41');
              assert.deepEqual(await resultLines(other), LINES_100_41, 'the next press computes');
              assert.equal(await status(other), '');
              return;
            }
            const said = await other.evaluate(async () => {
              const line = document.getElementById('status');
              if (line.hidden) {
                await new Promise((done) => {
                  new MutationObserver((changes, observer) => {
                    if (line.hidden) return;
                    observer.disconnect();
                    done();
                  }).observe(line, { attributes: true, attributeFilter: ['hidden'] });
                });
              }
              return line.textContent;
            });
            assert.match(said, /^计算器无法启动: .*请/, 'shown at once');
            assert.match(said, plant.said);
            await other.evaluate(() => {
              document.getElementById('status').hidden = true;
            });
            await press(other, '100', '41');
            assert.equal(await status(other), said, 'and again at a press');
            assert.deepEqual(await resultLines(other), ['', '', '', '', '']);
            assert.equal(await dialogOpen(other), false);
          } finally {
            await other?.close();
            await faulty.close();
          }
        });
      }
    });
  });
}
