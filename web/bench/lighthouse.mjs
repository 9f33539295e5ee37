// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Lighthouse's performance score of the web edition (mobile preset, its
// simulated slow phone), the median of a few runs: too noisy for a test.
// Prints key=value lines.
// Usage: node web/bench/lighthouse.mjs [SITE_DIR] [RUNS]   (build/web, 3)
import { audit } from '../support/run-lighthouse.mjs';
import { paths, startSite } from '../support/site.mjs';
import { median } from './loads.mjs';

const siteDir = process.argv[2] ?? paths.site;
const runs = Number(process.argv[3] ?? 3);

const site = await startSite(siteDir);
try {
  const scores = [];
  for (let i = 0; i < runs; i += 1) {
    const { performance } = await audit(site.url, ['performance']);
    scores.push(performance.score);
    if (performance.score < 1) console.error(`lighthouse: performance ${performance.score}: ${JSON.stringify(performance.failing)}`);
  }
  console.log(`web_lighthouse_performance=${median(scores)}`);
  console.log(`web_lighthouse_performance_range=${Math.min(...scores)}-${Math.max(...scores)}`);
} finally {
  await site.close();
}
