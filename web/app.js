// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's behaviour: the compute command over calc/ in WebAssembly, the
// failure dialog, the input length limit, night mode and the service worker.
// Whatever keeps the page from computing is said in the status line, at once
// and again at every press: a press never does nothing.
'use strict';
(() => {
  const status = document.getElementById('status');
  const STARTING = '正在载入计算程序…';
  // Why the calculator cannot start, each with what the user can do about it.
  const NO_WEBASSEMBLY = '计算器无法启动: 此浏览器不能运行 WebAssembly。请换用新版的 Chrome、Firefox 或 Safari。';
  const WEBASSEMBLY_OFF = '计算器无法启动: 此浏览器关闭了 WebAssembly (例如关闭了 JavaScript 的即时编译, 或开启了加强的安全模式)。'
    + '请在浏览器的设置中为本站打开它, 然后重新载入本页。';
  const NOT_COMPILED = '计算器无法启动: 此浏览器未能编译计算程序 (它的 WebAssembly 编译器可能被关闭了)。'
    + '请在浏览器的设置中打开 WebAssembly 或 JavaScript 的即时编译, 然后重新载入本页。';
  const NOT_LOADED = '计算器无法启动: 计算程序未能载入, 或被浏览器阻止。请检查网络后重新载入本页; 仍不行时请换用新版浏览器。';
  const PAGE_FAULT = '计算器出错, 这次未能计算。请重新载入本页; 仍不行时请换用新版浏览器。';

  // Shows `text` in the status line, or hides the line for ''. The text node
  // is replaced each time, so that screen readers announce it again.
  function say(text) {
    status.textContent = text;
    status.hidden = text === '';
  }

  // Why the calculator cannot start, once known; every press repeats it.
  let cannotStart = null;
  function failToStart(message, error) {
    if (!cannotStart) console.error('Quorrin cannot start:', error);
    cannotStart = message;
    say(message);
  }

  // An exception in the page's own code is said too; the next press tries
  // again. (Files that fail to load are reported by their loaders.)
  function fault(error) {
    console.error('Quorrin:', error);
    say(cannotStart ?? PAGE_FAULT);
  }
  window.addEventListener('error', (event) => fault(event.error ?? event.message));
  window.addEventListener('unhandledrejection', (event) => fault(event.reason));

  // As many characters as the window's input fields take.
  const MAX_INPUT_LENGTH = 4096;
  const LINE_COUNT = 5;
  const FIGURE_COUNT = 4;
  const TRUE_FIELD = 3; // the figure that needs the eyepiece's apparent field

  const aperture = document.getElementById('aperture');
  const magnification = document.getElementById('magnification');
  const form = document.getElementById('inputs');
  const results = Array.from({ length: LINE_COUNT }, (_, i) => document.getElementById(`line${i + 1}`));
  const apparentField = document.getElementById('field');
  const more = document.getElementById('more');
  const figures = Array.from({ length: FIGURE_COUNT }, (_, i) => document.getElementById(`figure${i + 1}`));
  const dialog = document.getElementById('failure');
  const spoken = document.getElementById('spoken');
  const nightToggle = document.getElementById('night');

  // A result field as tall as its text, which wraps at the field's width;
  // again whenever the width may have changed.
  function fitHeight(field) {
    field.style.height = 'auto';
    field.style.height = `${field.scrollHeight + field.offsetHeight - field.clientHeight}px`;
  }
  window.addEventListener('resize', () => results.forEach(fitHeight));

  // Each line is written into its field the moment calc/ hands it over.
  // Resolves to the module, or to null once the page has said why it cannot
  // start.
  function loadCore() {
    if (typeof WebAssembly !== 'object') {
      // A browser younger than WebAssembly that lacks it has it switched off.
      const young = typeof structuredClone === 'function';
      failToStart(young ? WEBASSEMBLY_OFF : NO_WEBASSEMBLY, new Error('no WebAssembly'));
      return Promise.resolve(null);
    }
    try {
      return createQuorrin({
        onResultLine(index, text) {
          results[index].value = text;
          fitHeight(results[index]);
        },
        onObservingFigure(index, text) {
          figures[index].textContent = text;
        },
        // Said by the page instead, in words a user can act on.
        printErr() {},
      }).catch(async (error) => {
        // A browser that compiles not even the smallest module could not
        // compile ours; otherwise ours did not arrive whole.
        failToStart(await compilesWebAssembly() ? NOT_LOADED : NOT_COMPILED, error);
        return null;
      });
    } catch (error) {
      // quorrin.js itself missing, or blocked, leaves no createQuorrin.
      failToStart(NOT_LOADED, error);
      return Promise.resolve(null);
    }
  }
  const core = loadCore();

  // Compiled and instantiated both: WebKit refuses the instance, not the
  // compiling, where the security policy forbids WebAssembly.
  async function compilesWebAssembly() {
    try {
      await WebAssembly.instantiate(new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]));
      return true;
    } catch {
      return false;
    }
  }

  // The locale's decimal separator, which the inputs accept besides ".";
  // "." when the browser's language is no valid tag (WebKit says "C" under
  // LANG=C.UTF-8) or Intl cannot format in it.
  function decimalSeparator() {
    try {
      const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
      const decimal = parts.find((part) => part.type === 'decimal');
      return decimal && decimal.value.length === 1 ? decimal.value.charCodeAt(0) : 0x2e;
    } catch {
      return 0x2e;
    }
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

  // One press: the five lines in order, then, when all five succeeded, the
  // four figures of the section below, open or closed, so that opening it
  // never shows figures of other inputs. At the first failure the fields
  // before it stay written, the later ones keep what they showed, and the
  // dialog opens; a failure among the four does so where they are seen: at
  // once when their section is open, else when it is next opened, so that a
  // press with it closed answers as the window does. An empty apparent field
  // is no failure: there is no true field then, and its field is emptied. A
  // press before the module has loaded says so, and runs as soon as it has;
  // a press on a page that cannot start says that again.
  let figuresFailed = false;
  more.addEventListener('toggle', () => {
    if (more.open && figuresFailed) {
      figuresFailed = false;
      showFailure();
    }
  });
  let loaded = false;
  // Resolves to whether the lines were computed (the dialog not shown).
  async function compute() {
    if (!loaded && !cannotStart) say(STARTING);
    const module = await core;
    loaded = true;
    if (!module) {
      say(cannotStart);
      return false;
    }
    if (!status.hidden) say('');
    const separator = decimalSeparator();
    const field = apparentField.value;
    const failedIn = withText(module, aperture.value, (apertureText, apertureLength) =>
      withText(module, magnification.value, (magnificationText, magnificationLength) => {
        const lines = module._quorrin_compute(apertureText, apertureLength, magnificationText, magnificationLength,
          separator);
        if (lines < LINE_COUNT) return 'lines';
        if (field === '') figures[TRUE_FIELD].textContent = '';
        const wanted = field === '' ? FIGURE_COUNT - 1 : FIGURE_COUNT;
        const shown = withText(module, field, (fieldText, fieldLength) =>
          module._quorrin_observing(apertureText, apertureLength, magnificationText, magnificationLength,
            fieldText, field === '' ? -1 : fieldLength, separator));
        return shown < wanted ? 'figures' : null;
      }));
    figuresFailed = failedIn === 'figures' && !more.open;
    if (failedIn && !figuresFailed) showFailure();
    return !failedIn || figuresFailed;
  }

  // After each press, screen readers read the lines out (and the figures
  // when their section is open), politely, from the live region #spoken; a
  // failure is read out by its dialog, and a page that cannot compute says
  // so in the status line, and the region is emptied so that it repeats no
  // older press. A new text node each time, so that the same results are
  // read again at the next press: every press ends there.
  function speakResults(computed) {
    const fields = computed ? [...results.map((field) => field.value),
      ...(more.open ? figures.map((figure) => figure.textContent) : [])] : [];
    spoken.replaceChildren(document.createTextNode(fields.filter((text) => text !== '').join('\n')));
  }

  // The button, and Enter in an input, submit the form.
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    compute().then(speakResults, (error) => {
      fault(error);
      speakResults(false);
    });
  });

  // Typing stops at the limit (maxlength); a paste that would go past it is
  // refused whole rather than cut short.
  for (const input of [aperture, magnification, apparentField]) {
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

  // The section 我的器材 has a script of its own, kit.js, fetched when the
  // section is first open, so that a closed section costs the page nothing.
  // It computes through this page's module and compute button.
  const KIT_NOT_LOADED = '器材部分未能载入。请检查网络后重新载入本页。';
  const kit = document.getElementById('kit');
  window.quorrinPage = { core, decimalSeparator, withText };
  function loadKit() {
    if (!kit.open || document.querySelector('script[src="kit.js"]')) return;
    const script = document.createElement('script');
    script.src = 'kit.js';
    script.addEventListener('error', () => {
      document.getElementById('kit-loading').textContent = KIT_NOT_LOADED;
    });
    document.head.append(script);
  }
  kit.addEventListener('toggle', loadKit);
  loadKit();

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {
        // No offline copy (file:// or an insecure origin); the page still works.
      });
    });
  }
})();
