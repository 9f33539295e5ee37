// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's way into the observer's kit, quorrin_kit, answers as
// `quorrin-calc --kit FILE [--telescope NAME] --json` does, byte for byte:
// the same JSON Lines, or the same one message for a refused file. And
// quorrin_parse_number reads what the page's number fields take.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { describe, test } from 'node:test';
import { openPage } from '../support/browser.mjs';
import { paths, runProgram } from '../support/site.mjs';
import { servedInChromium } from './fixture.mjs';

// quorrin-calc's answer in quorrin_kit's form: "ok\n" and the JSON Lines, or
// "error\n" and the message without the program's and the file's names.
async function calcAnswer(kit, telescope) {
  const args = ['--kit', '-', '--json', ...(telescope ? ['--telescope', telescope] : [])];
  const { code, out, err } = await runProgram(paths.quorrinCalc, kit, args);
  return code === 0 ? `ok\n${out}` : `error\n${err.replace(/^quorrin-calc: -: /, '').replace(/\n$/, '')}`;
}

const example = await readFile(new URL('../../docs/kit-example.json', import.meta.url), 'utf8');
const hostile = JSON.stringify({
  quorrin_equipment: 1,
  telescopes: [{ name: '\u001b[31m红\u009b', aperture_mm: 80, focal_length_mm: 480 },
    { name: '<img src=x onerror=alert(1)>', aperture_mm: 287, focal_length_mm: 4920 }],
  eyepieces: [{ name: '广角 9', focal_length_mm: 9, apparent_field_deg: 82 },
    { name: 'PL 10', focal_length_mm: 10, apparent_field_deg: 52, field_stop_mm: 9.1 }],
  barlows: [{ name: '0.63× 减焦', factor: 0.63 }],
  cameras: [{ name: 'c', pixel_um: 2.9, width_px: 1920, height_px: 1080 }],
});
const cases = [
  { kit: example, telescope: '' },
  { kit: example, telescope: '102 折射' },
  { kit: hostile, telescope: '' },
  { kit: hostile, telescope: '<img src=x onerror=alert(1)>' },
  { kit: hostile, telescope: 'none such' },
  { kit: example.replace('"factor": 2', '"factor": -2'), telescope: '' },
  { kit: '{"quorrin_equipment": 1, "telescopes": [', telescope: '' },
  { kit: '', telescope: '' },
];

describe('the page\'s ways into calc/', () => {
  const served = servedInChromium();

  test('quorrin_kit answers as quorrin-calc --kit --json does', async () => {
    const expected = await Promise.all(cases.map(({ kit, telescope }) => calcAnswer(kit, telescope)));
    const page = await openPage(served.browser, served.site.url);
    const answers = await page.evaluate(async (all) => {
      const module = await window.createQuorrin({ onResultLine() {}, onObservingFigure() {} });
      const utf8 = (text) => {
        const size = module.lengthBytesUTF8(text) + 1;
        const address = module._malloc(size);
        module.stringToUTF8(text, address, size);
        return address;
      };
      return all.map(({ kit, telescope }) => {
        const kitAddress = utf8(kit);
        const nameAddress = utf8(telescope);
        const answer = module.UTF8ToString(module._quorrin_kit(kitAddress, nameAddress));
        module._free(kitAddress);
        module._free(nameAddress);
        return answer;
      });
    }, cases);
    // The refusals name what they refuse; the rest table something.
    assert.match(expected[4], /^error\nno telescope is named 'none such'$/);
    assert.match(expected[5], /^error\nbarlows\[0\]\.factor: must be a number above 0$/);
    assert.deepEqual(answers, expected);
  });

  test('quorrin_parse_number reads full-width digits, "。" and the decimal separator; NaN for no number', async () => {
    const page = await openPage(served.browser, served.site.url);
    const values = await page.evaluate(async () => {
      const module = await window.createQuorrin({ onResultLine() {}, onObservingFigure() {} });
      const read = (text, separator) => {
        const address = module._malloc(Math.max(2, text.length * 2));
        for (let i = 0; i < text.length; i += 1) module.HEAPU16[(address >> 1) + i] = text.charCodeAt(i);
        const value = module._quorrin_parse_number(address, text.length, separator.charCodeAt(0));
        module._free(address);
        return String(value);
      };
      return [read('１０２。５', '.'), read('80,5', ','), read(' 25 ', '.'), read('80,5', '.'), read('', '.'),
        read('1e309', '.'), read('abc', '.')];
    });
    assert.deepEqual(values, ['102.5', '80.5', '25', 'NaN', 'NaN', 'NaN', 'NaN']);
  });
});
