// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The three browser engines that Debian ships, behind one small driver, so
// that one test body runs in each: Chromium (puppeteer-core over its own
// protocol), Firefox ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK
// (MiniBrowser through WebKitWebDriver, plain W3C WebDriver calls, on the
// X display the tests run under). Nothing is downloaded.
//
// launchEngine(name, { lang }) resolves to { open(url, viewport), close() }
// (and WebKit's to its work folder, `folder`, too, removed on close);
// a page has evaluate(fn, ...args), type(selector, text), click(selector),
// pressEnter(selector), screenshot() (a PNG Buffer), reload() and close().
// `lang` is the browser's language as the page sees it in navigator.language;
// for WebKit it is the LANG that MiniBrowser starts under ("C.UTF-8" gives "C").
import { execFile, spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';
import { PHONE, launch as launchChromium, openPage as openChromiumPage, typeInto } from '../support/browser.mjs';

const run = promisify(execFile);

const FIREFOX = process.env.QUORRIN_FIREFOX ?? '/usr/lib/firefox-esr/firefox-esr';
const MINIBROWSER = process.env.QUORRIN_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const WEBKIT_DRIVER = process.env.QUORRIN_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';

// A puppeteer page as a driver page.
function puppeteerPage(page) {
  return {
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    type: (selector, text) => typeInto(page, selector, text),
    click: (selector) => page.click(selector),
    pressEnter: async (selector) => {
      await page.focus(selector);
      await page.keyboard.press('Enter');
    },
    screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
    reload: () => page.reload({ waitUntil: 'load' }),
    close: () => page.close(),
  };
}

async function chromium({ lang }) {
  const browser = await launchChromium({ lang });
  return {
    open: async (url, viewport = PHONE) => puppeteerPage(await openChromiumPage(browser, url, viewport)),
    close: () => browser.close(),
  };
}

async function firefox({ lang }) {
  const profile = await mkdtemp(join(tmpdir(), 'quorrin-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      'intl.accept_languages': lang,
      'intl.locale.requested': lang,
      'browser.shell.checkDefaultBrowser': false,
      'app.update.enabled': false,
    },
  });
  return {
    open: async (url, viewport = PHONE) => {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      await page.goto(url, { waitUntil: 'load' });
      return puppeteerPage(page);
    },
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// Stops WebKitWebDriver and all that it started (MiniBrowser and WebKit's
// own processes, one process group): they all hold the driver's output
// pipes, which close once the last of them has exited, so that nothing
// writes into the work folder after it is removed.
function stopDriver(driver, allGone) {
  try {
    process.kill(-driver.pid, 'SIGTERM');
  } catch {
    // the group is gone already
  }
  return allGone;
}

// WebKit's language comes from the environment: "de-DE" is LANG=de_DE.UTF-8.
function posixLocale(lang) {
  return lang.includes('.') ? lang : `${lang.replace('-', '_')}.UTF-8`;
}

async function webkit({ lang }) {
  const work = await mkdtemp(join(tmpdir(), 'quorrin-webkit-'));
  let stop = async () => {};
  const cleanUp = async () => {
    await stop();
    await rm(work, { recursive: true, force: true });
  };
  try {
    // MiniBrowser draws on the X display that tools/test-web.sh gives the
    // tests (tools/run-under-xvfb.sh).
    if (!process.env.DISPLAY) throw new Error('WebKit needs an X display: run the tests under tools/run-under-xvfb.sh');
    const port = await freePort();
    // WebKit takes its language from setlocale(), so the locale must exist:
    // it is compiled into the work folder rather than into the system.
    const locale = posixLocale(lang);
    if (!/^(C|POSIX)(\.|$)/.test(locale)) {
      const [name, charset] = locale.split('.');
      await mkdir(join(work, 'locales'));
      await run('localedef', ['-i', name, '-f', charset, join(work, 'locales', locale)]);
    }
    const env = {
      ...process.env,
      LOCPATH: join(work, 'locales'),
      LANG: locale,
      LC_ALL: '',
      LANGUAGE: '',
      XDG_RUNTIME_DIR: work,
      HOME: work, // MiniBrowser's data and caches stay in the work folder
      GDK_BACKEND: 'x11',
      WAYLAND_DISPLAY: '',
      // No session bus: through one, the desktop's document portal would
      // mount itself at XDG_RUNTIME_DIR/doc, which then could not be removed.
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(work, 'no-session-bus')}`,
    };
    const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    const allGone = Promise.all([driver.stdout, driver.stderr].map((stream) => new Promise((done) => {
      stream.on('close', done).resume();
    })));
    stop = () => stopDriver(driver, allGone);
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, path, body) => {
      const response = await fetch(`${base}${path}`, {
        method,
        headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const { value } = await response.json();
      if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
      return value;
    };
    // The driver answers once it listens; it is asked again until then, for
    // as long as it runs.
    let driverExit = null;
    driver.on('exit', (code, signal) => {
      driverExit = `WebKitWebDriver exited (${signal ?? code}) before it answered`;
    });
    for (;;) {
      try {
        if ((await call('GET', '/status')).ready) break;
      } catch (error) {
        if (driverExit) throw new Error(driverExit, { cause: error });
      }
      if (driverExit) throw new Error(driverExit);
      await new Promise((done) => setTimeout(done, 100)); // between two questions, not a limit
    }
    const { sessionId } = await call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
        },
      },
    });
    const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
    const element = async (selector) => Object.values(await session('POST', '/element', {
      using: 'css selector',
      value: selector,
    }))[0];
    // Runs `fn(...args)` in the page and resolves to its (awaited) result.
    const evaluate = async (fn, ...args) => {
      const outcome = await session('POST', '/execute/async', {
        script: `const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
            .then((value) => done({ value }), (error) => done({ error: String(error) + ' ' + (error && error.stack) }));`,
        args,
      });
      if (outcome.error) throw new Error(`in the page: ${outcome.error}`);
      return outcome.value;
    };
    // The window is sized so that its page has the viewport's size; MiniBrowser
    // makes it no narrower than its tool bar (447 px when 360 are asked for).
    // The tests here check no layout, which Chromium's tests do.
    const resize = async ({ width, height }) => {
      let rect = { width, height };
      for (let attempt = 0; attempt < 3; attempt += 1) {
        await session('POST', '/window/rect', rect);
        const inner = await evaluate(() => [innerWidth, innerHeight]);
        if (inner[0] === width && inner[1] === height) return;
        const outer = await session('GET', '/window/rect');
        rect = { width: outer.width + width - inner[0], height: outer.height + height - inner[1] };
      }
    };
    const page = {
      evaluate,
      type: async (selector, text) => {
        const id = await element(selector);
        await session('POST', `/element/${id}/clear`, {});
        if (text !== '') await session('POST', `/element/${id}/value`, { text });
      },
      click: async (selector) => session('POST', `/element/${await element(selector)}/click`, {}),
      pressEnter: async (selector) => session('POST', `/element/${await element(selector)}/value`, { text: '\uE007' }),
      screenshot: async () => Buffer.from(await session('GET', '/screenshot'), 'base64'),
      reload: () => session('POST', '/refresh', {}),
      close: async () => {},
    };
    return {
      open: async (url, viewport = PHONE) => {
        await session('POST', '/url', { url: 'about:blank' });
        await resize(viewport);
        await session('POST', '/url', { url });
        return page;
      },
      close: async () => {
        await session('DELETE', '').catch(() => {});
        await cleanUp();
      },
      folder: work,
    };
  } catch (error) {
    await cleanUp();
    throw error;
  }
}

const LAUNCHERS = { chromium, firefox, webkit };
// The engines the tests run in: all of them, or those QUORRIN_ENGINES names
// (QUORRIN_ENGINES=chromium,webkit).
export const ENGINES = process.env.QUORRIN_ENGINES?.split(',') ?? Object.keys(LAUNCHERS);

export function launchEngine(name, { lang = 'zh-CN' } = {}) {
  return LAUNCHERS[name]({ lang });
}
