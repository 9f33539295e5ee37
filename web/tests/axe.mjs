// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// axe-core (pinned in web/package-lock.json) over a puppeteer page: WCAG 2.1
// A and AA, and best practices. The page must bypass its security policy,
// since axe comes in as an inline script.
import { createRequire } from 'node:module';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

// axe's violations as one line each: rule, element, and axe's reason.
export async function axeViolations(page) {
  await page.addScriptTag({ path: AXE });
  const violations = await page.evaluate((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } })
    .then((results) => results.violations), AXE_TAGS);
  return violations.flatMap((violation) => violation.nodes.map((node) =>
    `${violation.id} at ${node.target.join(' ')}: ${node.failureSummary.replace(/\s+/g, ' ')}`));
}
