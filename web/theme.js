// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Applies the remembered colour mode before the first paint: it runs from
// <head>, before the body exists, so a night-mode page never flashes white.
'use strict';
(() => {
  const KEY = 'quorrin-night';
  const COLOURS = { day: '#f0f0f0', night: '#000000' };

  function remembered() {
    try {
      return localStorage.getItem(KEY) === '1';
    } catch {
      return false; // storage may be switched off; day mode then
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
    try {
      localStorage.setItem(KEY, night ? '1' : '0');
    } catch {
      // not remembered, but still applied
    }
  }

  apply(remembered());
  window.quorrinTheme = { isNight: () => document.documentElement.classList.contains('night'), choose };
})();
