// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page remembers on the device, applied before the first paint: the
// colour mode at once, from <head>, before the body exists, so a night-mode
// page never flashes white; and whether the sections of more figures (#more)
// and of the observer's kit (#kit) were left open, as soon as the body is
// parsed, so that they do not open under the user's eyes.
'use strict';
(() => {
  const KEY = 'quorrin-night';
  const SECTION_KEYS = { more: 'quorrin-more', kit: 'quorrin-kit-open' };
  const COLOURS = { day: '#f0f0f0', night: '#000000' };

  // Storage may be switched off: then nothing is remembered (day mode, the
  // sections closed), and the page works as ever.
  function remembered(key) {
    try {
      return localStorage.getItem(key) === '1';
    } catch {
      return false;
    }
  }

  function remember(key, on) {
    try {
      localStorage.setItem(key, on ? '1' : '0');
    } catch {
      // not remembered, but still applied
    }
  }

  function apply(night) {
    document.documentElement.classList.toggle('night', night);
    const meta = document.querySelector('meta[name="theme-color"]');
    if (meta) meta.content = night ? COLOURS.night : COLOURS.day;
    const scheme = document.querySelector('meta[name="color-scheme"]');
    if (scheme) scheme.content = night ? 'dark' : 'light';
  }

  function choose(night) {
    apply(night);
    remember(KEY, night);
  }

  apply(remembered(KEY));

  // The document turns interactive in the task that ends its parsing, before
  // the deferred scripts, which wait for the network, have run.
  document.addEventListener('readystatechange', () => {
    for (const [id, key] of Object.entries(SECTION_KEYS)) {
      const section = document.getElementById(id);
      if (!section) continue;
      section.open = remembered(key);
      section.addEventListener('toggle', () => remember(key, section.open));
    }
  }, { once: true });
  window.quorrinTheme = { isNight: () => document.documentElement.classList.contains('night'), choose };
})();
