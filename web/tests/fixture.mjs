// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The site served and Chromium started before the tests of the enclosing
// describe(), and both stopped after them. Inside the tests the returned
// object holds them: `served.site.url`, `served.browser`.
import { after, before } from 'node:test';
import { launch } from '../support/browser.mjs';
import { startSite } from '../support/site.mjs';

export function servedInChromium() {
  const served = {};
  before(async () => {
    served.site = await startSite();
    served.browser = await launch();
  });
  after(async () => {
    await served.browser?.close();
    await served.site?.close();
  });
  return served;
}
