// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Lighthouse (pinned in web/package-lock.json) over a page, in Debian's
// Chromium started as the other tests start it; Lighthouse drives it through
// its debugging port. Mobile preset, Lighthouse's default.
import lighthouse from 'lighthouse';
import { launch } from './browser.mjs';

// Resolves to { CATEGORY: { score, failing: [{ id, score, value }] } } for
// the given Lighthouse categories ('performance', 'accessibility', ...).
export async function audit(url, categories) {
  const browser = await launch();
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(url, { port, logLevel: 'error', output: 'json', onlyCategories: categories });
    if (lhr.runtimeError) throw new Error(`Lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
    return Object.fromEntries(Object.entries(lhr.categories).map(([id, category]) => [id, {
      score: category.score,
      failing: category.auditRefs.map((ref) => lhr.audits[ref.id])
        .filter((result) => result.score !== null && result.score < 1)
        .map((result) => ({ id: result.id, score: result.score, value: result.displayValue ?? '' })),
    }]));
  } finally {
    await browser.close();
  }
}
