// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the tests find the built site and the desktop programs
// (tools/test-web.sh sets these), and the site served on localhost.
import { spawn } from 'node:child_process';
import { readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { serve } from '../serve.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));

export const paths = {
  site: process.env.QUORRIN_WEB_DIR ?? `${root}build/web`,
  quorrinCalc: process.env.QUORRIN_CALC ?? `${root}build/test/app/quorrin-calc`,
  calcLines: process.env.QUORRIN_CALC_LINES ?? `${root}build/test/tests/calc-lines`,
  stampServiceWorker: `${root}web/stamp-sw.sh`,
};

// Serves `dir` on a free port of 127.0.0.1 until close(); `hold` as in
// web/serve.mjs.
export async function startSite(dir = paths.site, { hold } = {}) {
  const server = await serve(dir, 0, { hold });
  const url = `http://localhost:${server.address().port}/`;
  const close = () => new Promise((done) => {
    server.closeAllConnections();
    server.close(done);
  });
  return { url, server, close };
}

// Runs a program with `input` on its standard input; resolves to its exit
// status and its two outputs, as text.
export function runProgram(program, input, args = []) {
  return new Promise((done, fail) => {
    const child = spawn(program, args);
    let out = '';
    let err = '';
    child.stdout.setEncoding('utf8').on('data', (chunk) => {
      out += chunk;
    });
    child.stderr.setEncoding('utf8').on('data', (chunk) => {
      err += chunk;
    });
    child.on('error', fail);
    child.on('close', (code) => done({ code, out, err }));
    child.stdin.end(input);
  });
}

// The same, for a program that must succeed; resolves to its output.
export async function runWithInput(program, input, args = []) {
  const { code, out, err } = await runProgram(program, input, args);
  if (code !== 0) throw new Error(`${program} exited ${code}: ${err}`);
  return out;
}

// The site's weight as a browser fetches it compressed: every file of `dir`
// compressed with zlib at level 9 (what gzip -9 does), in bytes, summed.
export async function siteWeight(dir) {
  let total = 0;
  for (const name of await readdir(dir)) total += gzipSync(await readFile(join(dir, name)), { level: 9 }).length;
  return total;
}
