// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Lighthouse's performance score of the web edition (mobile preset, its
// simulated slow phone), the median of a few runs: too noisy for a test.
// Prints key=value lines.
// Usage: node web/bench/lighthouse.mjs [SITE_DIR] [RUNS]   (build/web, 3)
import { fileURLToPath } from 'node:url';
import { audit } from '../support/lighthouse.mjs';
import { startSite } from '../support/site.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const siteDir = process.argv[2] ?? `${root}build/web`;
const runs = Number(process.argv[3] ?? 3);

const site = await startSite(siteDir);
try {
  const scores = [];
  for (let i = 0; i < runs; i += 1) {
    const { performance } = await audit(site.url, ['performance']);
    scores.push(performance.score);
    if (performance.score < 1) console.error(`lighthouse: performance ${performance.score}: ${JSON.stringify(performance.failing)}`);
  }
  scores.sort((a, b) => a - b);
  console.log(`web_lighthouse_performance=${scores[runs >> 1]}`);
  console.log(`web_lighthouse_performance_range=${scores[0]}-${scores.at(-1)}`);
} finally {
  await site.close();
}
