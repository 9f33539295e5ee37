// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's behaviour: the compute command over calc/ in WebAssembly, the
// failure dialog, the input length limit, night mode and the service worker.
'use strict';
(() => {
  // As many characters as the window's input fields take.
  const MAX_INPUT_LENGTH = 4096;
  const LINE_COUNT = 5;

  const aperture = document.getElementById('aperture');
  const magnification = document.getElementById('magnification');
  const form = document.getElementById('inputs');
  const results = Array.from({ length: LINE_COUNT }, (_, i) => document.getElementById(`line${i + 1}`));
  const dialog = document.getElementById('failure');
  const nightToggle = document.getElementById('night');

  // Each line is written into its field the moment calc/ hands it over.
  const core = createQuorrin({
    onResultLine(index, text) {
      results[index].value = text;
    },
  });

  // The locale's decimal separator, which the inputs accept besides ".".
  function decimalSeparator() {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    const decimal = parts.find((part) => part.type === 'decimal');
    return decimal && decimal.value.length === 1 ? decimal.value.charCodeAt(0) : 0x2e;
  }

  // Copies a text into the module's memory as UTF-16 and passes its address on.
  function withText(module, text, use) {
    const address = module._malloc(Math.max(2, text.length * 2));
    const units = module.HEAPU16; // read after malloc, which may grow the memory
    for (let i = 0; i < text.length; i += 1) units[(address >> 1) + i] = text.charCodeAt(i);
    try {
      return use(address, text.length);
    } finally {
      module._free(address);
    }
  }

  let focusBeforeDialog = null;

  function showFailure() {
    focusBeforeDialog = document.activeElement;
    dialog.showModal();
    document.getElementById('failure-ok').focus();
  }

  dialog.addEventListener('close', () => {
    if (focusBeforeDialog && focusBeforeDialog.isConnected) focusBeforeDialog.focus();
    focusBeforeDialog = null;
  });

  // One press: the five lines in order; at the first failure the lines before
  // it stay written, the later fields keep what they showed, and the dialog
  // opens. A press before the module has loaded runs as soon as it has.
  async function compute() {
    const module = await core;
    const shown = withText(module, aperture.value, (apertureText, apertureLength) =>
      withText(module, magnification.value, (magnificationText, magnificationLength) =>
        module._quorrin_compute(apertureText, apertureLength, magnificationText, magnificationLength,
          decimalSeparator())));
    if (shown < LINE_COUNT) showFailure();
  }

  // The button, and Enter in an input, submit the form.
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    compute();
  });

  // Typing stops at the limit (maxlength); a paste that would go past it is
  // refused whole rather than cut short.
  for (const input of [aperture, magnification]) {
    input.addEventListener('paste', (event) => {
      const pasted = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
      const kept = input.value.length - (input.selectionEnd - input.selectionStart);
      if (kept + pasted.length > MAX_INPUT_LENGTH) event.preventDefault();
    });
  }

  function showNightState() {
    nightToggle.setAttribute('aria-pressed', String(window.quorrinTheme.isNight()));
  }
  nightToggle.addEventListener('click', () => {
    window.quorrinTheme.choose(!window.quorrinTheme.isNight());
    showNightState();
  });
  showNightState();

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {
        // No offline copy (file:// or an insecure origin); the page still works.
      });
    });
  }
})();
