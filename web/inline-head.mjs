// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the page's style sheet and its theme script into the built
// index.html, each allowed by its hash in the Content-Security-Policy: a
// linked sheet or script in <head> holds the first paint back by a request
// to the server, which inline ones do not. Run by tools/build-web.sh.
// Usage: node web/inline-head.mjs SOURCE_DIR SITE_DIR
//   reads SOURCE_DIR/{index.html,style.css,theme.js}, writes SITE_DIR/index.html
import { createHash } from 'node:crypto';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

const [source, site] = process.argv.slice(2);
if (!source || !site) {
  console.error('usage: node web/inline-head.mjs SOURCE_DIR SITE_DIR');
  process.exit(2);
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// Replaces the one occurrence of `from` in `text`; anything else is a fault of the page.
function replaceOnce(text, from, to) {
  const at = text.indexOf(from);
  if (at < 0 || text.indexOf(from, at + 1) >= 0) throw new Error(`index.html: expected ${from} exactly once`);
  return text.slice(0, at) + to + text.slice(at + from.length);
}

let html = await readFile(join(source, 'index.html'), 'utf8');
const style = await readFile(join(source, 'style.css'), 'utf8');
const theme = await readFile(join(source, 'theme.js'), 'utf8');
if (/<\/style/i.test(style)) throw new Error('style.css: contains </style');
if (/<\/script|<!--/i.test(theme)) throw new Error('theme.js: contains </script or <!--');

html = replaceOnce(html, '<link rel="stylesheet" href="style.css">', `<style>${style}</style>`);
html = replaceOnce(html, '<script src="theme.js"></script>', `<script>${theme}</script>`);
html = replaceOnce(html, "style-src 'self';", `style-src ${hash(style)};`);
html = replaceOnce(html, "script-src 'self' 'wasm-unsafe-eval';", `script-src 'self' 'wasm-unsafe-eval' ${hash(theme)};`);
await writeFile(join(site, 'index.html'), html);
