// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The WebAssembly build of calc/ and the desktop's print the same lines,
// byte for byte, on many random texts, call by call. (The page against
// quorrin-calc on the shared table, in every engine: engines.test.mjs.)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launch, openPage } from '../support/browser.mjs';
import { paths, runWithInput, startSite } from '../support/site.mjs';

// A small deterministic generator (mulberry32), so that a failure can be replayed.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Texts of every kind the lines meet: numbers written in many ways, in every
// range, with full-width forms, blanks, commas and junk mixed in.
function randomText(next) {
  const pick = (items) => items[Math.floor(next() * items.length)];
  const magnitude = 10 ** (Math.floor(next() * 700) - 350);
  const value = (next() - 0.3) * magnitude;
  const whole = Math.floor(next() * 5000);
  let text = pick([
    () => String(value),
    () => value.toExponential(Math.floor(next() * 17)),
    () => value.toFixed(Math.floor(next() * 8)),
    () => String(whole),
    () => `${whole}.${Math.floor(next() * 1000)}`,
    () => `${Math.floor(next() * 3000)}.${String(Math.floor(next() * 1e6)).padStart(6, '0')}`,
    () => pick(['', ' ', '-0', '0', '1e309', '1e-400', '5e-324', 'abc', '1,5', '1.2.3', 'inf', '.5', '5.']),
    () => String.fromCharCode(...Array.from({ length: 1 + Math.floor(next() * 6) },
      () => pick([0x30 + Math.floor(next() * 10), 0xff10 + Math.floor(next() * 10), 0x2e, 0x2c, 0x65, 0x2d,
        0x20, 0x3000, 0x3002, 0xff0e, 0xd800, Math.floor(next() * 0x10000)]))),
  ])();
  if (next() < 0.15) text = text.replace(/[0-9]/g, (d) => String.fromCharCode(0xff10 + Number(d)));
  if (next() < 0.1) text = ` ${text}\u3000`;
  return text;
}

const hex = (text) => Array.from({ length: text.length }, (_, i) => text.charCodeAt(i).toString(16)).join(' ');

test('the WebAssembly build of calc/ and the desktop build agree call by call on 20,000 random texts', async () => {
  const count = 20000;
  const next = random(13);
  const separators = [0x2e, 0x2c];
  const inputs = Array.from({ length: count }, () => ({ separator: separators[Math.floor(next() * 2)],
    text: randomText(next) }));

  const records = inputs.map(({ separator, text }) => `${separator.toString(16)} ${hex(text)}`).join('\n');
  const stdout = await runWithInput(paths.calcLines, `${records}\n`);
  const desktop = stdout.split('\n').slice(0, count * 5);

  const site = await startSite();
  const browser = await launch();
  try {
    const page = await openPage(browser, site.url);
    const web = await page.evaluate(async (all) => {
      const lines = [];
      const module = await window.createQuorrin({
        onResultLine(index, text) {
          lines.push(text);
        },
      });
      const out = [];
      for (const { separator, text } of all) {
        const address = module._malloc(Math.max(2, text.length * 2));
        for (let i = 0; i < text.length; i += 1) module.HEAPU16[(address >> 1) + i] = text.charCodeAt(i);
        for (let index = 0; index < 5; index += 1) {
          lines.length = 0;
          const ok = module._quorrin_line(index, address, text.length, separator);
          out.push(ok ? Array.from({ length: lines[0].length }, (_, i) => lines[0].charCodeAt(i).toString(16)).join(' ') : '-');
        }
        module._free(address);
      }
      return out;
    }, inputs);
    assert.equal(web.length, desktop.length);
    let failures = 0;
    for (let i = 0; i < web.length; i += 1) {
      if (web[i] !== desktop[i]) {
        failures += 1;
        if (failures <= 5) {
          const { separator, text } = inputs[Math.floor(i / 5)];
          console.error(`line ${(i % 5) + 1} of ${JSON.stringify(text)} (separator ${separator}): web ${web[i]}, desktop ${desktop[i]}`);
        }
      }
    }
    assert.equal(failures, 0, `${failures} of ${web.length} calls differ`);
  } finally {
    await browser.close();
    await site.close();
  }
});
