// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Debian's Chromium, headless, driven by puppeteer-core; nothing is
// downloaded. Each launch gets a fresh profile, removed on close.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.QUORRIN_CHROMIUM ?? '/usr/bin/chromium';
export const PHONE = { width: 360, height: 740, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };

// Chromium is started in `lang`, and every page of it is put in that locale
// (headless Chromium ignores --lang for navigator.language and Intl); `args`
// are further command-line switches.
export async function launch({ lang = 'zh-CN', args = [] } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'quorrin-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', // CI runs as root
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      // Every new window (each browser context) otherwise starts a renderer
      // of Chromium's own address-bar popup, which runs its scripts while our
      // page loads and, on a two-core machine, took more processor time
      // before the first paint than the page itself.
      '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup',
      `--lang=${lang}`,
      ...args,
    ],
    env: { ...process.env, LANG: lang === 'zh-CN' ? 'zh_CN.UTF-8' : process.env.LANG ?? 'C.UTF-8' },
  });
  browser.quorrinLang = lang;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page at `url` in the given viewport, with the module loaded.
export async function openPage(browser, url, viewport = PHONE) {
  const page = await browser.newPage();
  await inLocale(page, browser.quorrinLang ?? 'zh-CN');
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

export async function inLocale(page, lang) {
  const session = await page.createCDPSession();
  await session.send('Emulation.setLocaleOverride', { locale: lang });
  await session.send('Network.setUserAgentOverride', {
    userAgent: await page.browser().userAgent(),
    acceptLanguage: lang,
  });
}

// Types into an input as a user does, replacing what it holds.
export async function typeInto(page, selector, text) {
  await page.evaluate((field) => {
    document.querySelector(field).value = '';
  }, selector);
  if (text !== '') await page.type(selector, text);
}

// What follows takes a puppeteer page or a page of web/tests/engines.mjs's
// drivers: both have evaluate(), click() and type().
export function resultLines(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('.results textarea'), (input) => input.value));
}

export function figures(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('.figure'), (output) => output.textContent));
}

export function dialogOpen(page) {
  return page.evaluate(() => document.getElementById('failure').open);
}

// Presses the failure dialog's 确定 and waits for its close event, after
// the page's own handler has given the focus back: before that, the next
// keys typed could land on the element it is about to focus.
export async function dismissFailure(page) {
  await page.evaluate(() => {
    window.quorrinDialogClosed = new Promise((done) => {
      document.getElementById('failure').addEventListener('close', () => done(), { once: true });
    });
  });
  await page.click('#failure-ok');
  await page.evaluate(() => window.quorrinDialogClosed);
}

// Presses the compute button with the inputs as they are and waits until the
// press has run: every press ends by renewing the live region #spoken, after
// the lines, the dialog or the status line.
async function submit(page) {
  await page.evaluate(() => {
    window.quorrinPressDone = new Promise((done) => {
      new MutationObserver((changes, observer) => {
        observer.disconnect();
        done();
      }).observe(document.getElementById('spoken'), { childList: true });
    });
  });
  await page.click('#compute');
  await page.evaluate(() => window.quorrinPressDone);
}

// Types the inputs and presses the compute button (see submit()). The
// apparent field is typed only when given (its section must then be open).
export async function press(page, aperture, magnification, apparentField) {
  await typeInto(page, '#aperture', aperture);
  await typeInto(page, '#magnification', magnification);
  if (apparentField !== undefined) await typeInto(page, '#field', apparentField);
  await submit(page);
}
