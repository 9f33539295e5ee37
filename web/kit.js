// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The section 我的器材: the observer's telescopes, eyepieces, Barlows or
// reducers and cameras, kept on the device in the equipment file's format,
// and the tables of what each combination shows, from calc/ (quorrin_kit).
// calc/ judges every kit before it is kept or shown, so that the page keeps
// nothing that quorrin-calc would refuse. app.js loads this script when the
// section is first open, and lends it the module and its compute button.
'use strict';
(() => {
  const page = window.quorrinPage;
  const STORAGE_KEY = 'quorrin-kit';
  const FILE_NAME = 'quorrin-kit.json';
  // calc/ refuses a file above 1 MiB; one byte more is enough for it to say so.
  const MAX_FILE_BYTES = 1 << 20;
  const TEXT = {
    empty: '还没有器材: 在下面添加一架望远镜和至少一个目镜或相机 (或导入器材文件), 这里就会列出每种组合的倍率、出瞳、视场和每像素角秒。',
    notKept: '此浏览器不让本页在设备上保存数据: 器材在本次访问中照常可用, 但不会保留。要留下它, 请导出成文件。',
    noModule: '计算程序未能载入, 器材无法使用。请检查网络后重新载入本页。',
    storedRefused: '设备上保存的器材无法读取, 未使用: ',
    importRefused: '未能导入, 器材未变: ',
    imported: '已导入: ',
    name: '请填写名称。',
    nameTaken: (noun) => `已有同名的${noun}。`,
    number: '请输入大于 0 的数。',
    whole: '请输入大于 0 的整数。',
    above: '高于最大放大倍率',
    below: '低于最小放大倍率',
    none: '无',
  };
  // The four lists of the file, each with its fields after the name.
  const KINDS = [
    { list: 'telescopes', noun: '望远镜', fields: [
      { key: 'aperture_mm', label: '有效口径', unit: '毫米' },
      { key: 'focal_length_mm', label: '焦距', unit: '毫米' }] },
    { list: 'eyepieces', noun: '目镜', fields: [
      { key: 'focal_length_mm', label: '焦距', unit: '毫米' },
      { key: 'apparent_field_deg', label: '视场', unit: '度' },
      { key: 'field_stop_mm', label: '视场光阑', unit: '毫米', optional: true }] },
    { list: 'barlows', noun: '巴洛镜或减焦镜', fields: [
      { key: 'factor', label: '倍数', unit: '小于 1 为减焦镜' }] },
    { list: 'cameras', noun: '相机', fields: [
      { key: 'pixel_um', label: '像素', unit: '微米' },
      { key: 'width_px', label: '宽', unit: '像素', whole: true },
      { key: 'height_px', label: '高', unit: '像素', whole: true }] },
  ];
  // The flags next to the magnification, so that a phone shows them unscrolled.
  const EYEPIECE_COLUMNS = ['目镜', '倍率', '提示', '出瞳 (毫米)', '真视场 (度)'];
  const CAMERA_COLUMNS = ['相机', '焦比', '角秒/像素', '视场宽 (角分)', '视场高 (角分)'];

  function element(tag, properties = {}, children = []) {
    const node = Object.assign(document.createElement(tag), properties);
    node.append(...children);
    return node;
  }

  // --- calc/ through the module ---

  // Passes `bytes` (UTF-8) to calc/ as a C string; resolves the answer's text.
  function withUtf8(module, bytes, use) {
    const address = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, address);
    module.HEAPU8[address + bytes.length] = 0;
    try {
      return use(address);
    } finally {
      module._free(address);
    }
  }

  function textAt(module, address) {
    const heap = module.HEAPU8;
    let end = address;
    while (heap[end] !== 0) end += 1;
    return new TextDecoder().decode(heap.subarray(address, end));
  }

  // The combinations of a kit (the file's bytes or text) for one telescope
  // ('' for every one): { rows } or { refusal }, as calc/ answers.
  function combinations(module, file, telescope = '') {
    const bytes = typeof file === 'string' ? new TextEncoder().encode(file) : file;
    const answer = withUtf8(module, bytes, (kit) => withUtf8(module, new TextEncoder().encode(telescope),
      (name) => textAt(module, module._quorrin_kit(kit, name))));
    const [verdict, ...lines] = answer.split('\n');
    if (verdict !== 'ok') return { refusal: lines.join('\n').trim() };
    return { rows: lines.filter(Boolean).map((line) => ({ ...JSON.parse(line), text: numberTexts(line) })) };
  }

  // The numbers of one JSON line as calc/ wrote them, by key, so that the page
  // shows quorrin-calc's digits. Each string is matched whole from its opening
  // quote, so nothing inside a name is taken for a key.
  function numberTexts(line) {
    const texts = {};
    for (const [, key, number] of line.matchAll(/("(?:[^"\\]|\\.)*")(?:\s*:\s*(-?\d[\d.eE+-]*))?/g)) {
      if (number !== undefined) texts[JSON.parse(key)] = number;
    }
    return texts;
  }

  // A field's text read as the aperture and magnification fields read theirs;
  // NaN when it is no number.
  function parseNumber(module, text) {
    return page.withText(module, text, (address, length) =>
      module._quorrin_parse_number(address, length, page.decimalSeparator()));
  }

  // --- the kit and its keeping ---

  function emptyKit() {
    return { quorrin_equipment: 1, telescopes: [], eyepieces: [], barlows: [], cameras: [] };
  }

  // The file's lists with the keys this version knows, from a file calc/ took.
  function fromFile(file) {
    const kit = emptyKit();
    for (const { list, fields } of KINDS) {
      kit[list] = (file[list] ?? []).map((item) => {
        const entry = { name: item.name };
        for (const { key } of fields) if (item[key] !== undefined && item[key] !== null) entry[key] = item[key];
        return entry;
      });
    }
    return kit;
  }

  function storageUsable() {
    try {
      localStorage.setItem(`${STORAGE_KEY}-probe`, '1');
      localStorage.removeItem(`${STORAGE_KEY}-probe`);
      return true;
    } catch {
      return false;
    }
  }

  function readStored() {
    try {
      return localStorage.getItem(STORAGE_KEY);
    } catch {
      return null;
    }
  }

  function store(kit) {
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify(kit));
      return true;
    } catch {
      return false;
    }
  }

  // --- the section ---

  let module = null;
  let kit = emptyKit();
  const note = element('p', { className: 'kit-note', id: 'kit-note', hidden: true });
  const emptyLine = element('p', { className: 'kit-note', id: 'kit-empty', textContent: TEXT.empty });
  const telescopeChoice = element('select', { id: 'kit-telescope' });
  const opticChoice = element('select', { id: 'kit-optic' });
  const choices = element('div', { className: 'row kit-choice' }, [
    element('label', { htmlFor: 'kit-telescope', textContent: '望远镜:' }), telescopeChoice,
    element('label', { htmlFor: 'kit-optic', textContent: '附加镜:' }), opticChoice]);
  const eyepieceTable = table('kit-eyepieces', '目镜: 点按一行, 用它计算', EYEPIECE_COLUMNS);
  const cameraTable = table('kit-cameras', '相机', CAMERA_COLUMNS);
  const fileMessage = element('p', { className: 'kit-note', id: 'kit-file-message', hidden: true });
  fileMessage.setAttribute('role', 'status');

  // A table in a frame of its own that scrolls sideways when the table is
  // wider than a phone; the frame takes the focus, so that keys scroll it.
  function table(id, caption, columns) {
    const body = element('tbody');
    const frame = element('div', { className: 'kit-scroll', tabIndex: 0, hidden: true }, [
      element('table', { id }, [
        element('caption', { textContent: caption }),
        element('thead', {}, [element('tr', {}, columns.map((c) => element('th', { scope: 'col', textContent: c })))]),
        body])]);
    frame.setAttribute('role', 'region');
    frame.setAttribute('aria-label', caption);
    return { frame, body };
  }

  function say(line, text) {
    line.textContent = text;
    line.hidden = text === '';
  }

  // Keeps `next` as the kit, on the device when it can; says so when it cannot.
  function keep(next) {
    kit = next;
    if (!store(kit)) say(note, TEXT.notKept);
    render();
  }

  // What the two choices and the tables show, from the kit as it is.
  function render() {
    for (const editor of editors) editor.showList();
    const telescopeName = telescopeChoice.value;
    const opticName = opticChoice.value;
    telescopeChoice.replaceChildren(...kit.telescopes.map((t) => element('option', { value: t.name, textContent: t.name })));
    opticChoice.replaceChildren(element('option', { value: '', textContent: TEXT.none }),
      ...kit.barlows.map((b) => element('option', { value: b.name, textContent: `${b.name} (×${b.factor})` })));
    if (kit.telescopes.some((t) => t.name === telescopeName)) telescopeChoice.value = telescopeName;
    if (kit.barlows.some((b) => b.name === opticName)) opticChoice.value = opticName;
    const ready = kit.telescopes.length > 0 && (kit.eyepieces.length > 0 || kit.cameras.length > 0);
    emptyLine.hidden = ready;
    choices.hidden = !ready;
    showTables(ready);
  }

  function showTables(ready) {
    const { rows = [], refusal } = ready ? combinations(module, JSON.stringify(kit), telescopeChoice.value) : {};
    if (refusal !== undefined) say(note, refusal); // a kit that calc/ took once: not expected
    const optic = opticChoice.value === '' ? null : opticChoice.value;
    const chosen = rows.filter((row) => row.optic === optic);
    const eyepieces = chosen.filter((row) => 'eyepiece' in row);
    const cameras = chosen.filter((row) => 'camera' in row);
    eyepieceTable.body.replaceChildren(...eyepieces.map(eyepieceRow));
    cameraTable.body.replaceChildren(...cameras.map((row) => cells(row.camera, [row.text.focal_ratio,
      row.text.arcsec_per_pixel, row.text.field_width_arcmin, row.text.field_height_arcmin])));
    eyepieceTable.frame.hidden = eyepieces.length === 0;
    cameraTable.frame.hidden = cameras.length === 0;
  }

  function cells(name, numbers, label = element('span', { className: 'kit-row-name', textContent: name })) {
    return element('tr', {}, [element('th', { scope: 'row' }, [label]),
      ...numbers.map((n) => element('td', { textContent: n }))]);
  }

  // A row of the eyepiece table; a tap anywhere on it (or its button) fills
  // the calculator's inputs with this combination and computes.
  function eyepieceRow(row) {
    const flags = [row.above_max_useful && TEXT.above, row.below_min_useful && TEXT.below].filter(Boolean);
    const use = element('button', { type: 'button', className: 'kit-use', textContent: row.eyepiece });
    const line = cells(row.eyepiece, [row.text.magnification, flags.join(', '), row.text.exit_pupil_mm,
      row.text.true_field_deg], use);
    line.classList.add('kit-pick');
    line.addEventListener('click', () => useCombination(row));
    return line;
  }

  function useCombination(row) {
    const telescope = kit.telescopes.find((t) => t.name === row.telescope);
    const eyepiece = kit.eyepieces.find((e) => e.name === row.eyepiece);
    document.getElementById('aperture').value = String(telescope.aperture_mm);
    document.getElementById('magnification').value = row.text.magnification;
    document.getElementById('field').value = String(eyepiece.apparent_field_deg);
    document.getElementById('inputs').requestSubmit();
    document.querySelector('.results').scrollIntoView({ block: 'nearest' });
  }

  // --- adding, editing and removing ---

  // One kind's list and its form, which adds an entry or, after 编辑, saves it.
  function kindEditor({ list, noun, fields }) {
    const items = element('ul', { className: 'kit-items' });
    const all = [{ key: 'name', label: '名称', text: true }, ...fields];
    const inputs = {};
    const errors = {};
    const rows = all.map((field) => {
      const id = `kit-${list}-${field.key}`;
      const input = element('input', { id, autocomplete: 'off', spellcheck: false, maxLength: 4096 });
      if (!field.text) input.inputMode = 'decimal';
      const error = element('p', { id: `${id}-error`, className: 'kit-error', hidden: true });
      inputs[field.key] = input;
      errors[field.key] = error;
      const caption = field.text ? field.label : `${field.label} (${field.unit}${field.optional ? ', 可不填' : ''})`;
      return element('div', { className: 'kit-field' }, [element('label', { htmlFor: id, textContent: caption }),
        input, error]);
    });
    const submit = element('button', { type: 'submit', textContent: '添加' });
    const cancel = element('button', { type: 'button', textContent: '取消', hidden: true });
    const formError = element('p', { className: 'kit-error', hidden: true });
    const form = element('form', { className: 'kit-form', noValidate: true, autocomplete: 'off' },
      [...rows, element('div', { className: 'kit-buttons' }, [submit, cancel]), formError]);
    let editing = -1;

    function mark(key, text) {
      const input = inputs[key];
      say(errors[key], text);
      if (text) {
        input.setAttribute('aria-invalid', 'true');
        input.setAttribute('aria-describedby', errors[key].id);
      } else {
        input.removeAttribute('aria-invalid');
        input.removeAttribute('aria-describedby');
      }
    }

    function clear() {
      editing = -1;
      for (const { key } of all) {
        inputs[key].value = '';
        mark(key, '');
      }
      say(formError, '');
      submit.textContent = '添加';
      cancel.hidden = true;
    }

    function edit(index) {
      clear();
      editing = index;
      for (const { key } of all) inputs[key].value = kit[list][index][key] === undefined ? '' : String(kit[list][index][key]);
      submit.textContent = '保存';
      cancel.hidden = false;
      inputs.name.focus();
    }

    function remove(index) {
      const next = structuredClone(kit);
      next[list].splice(index, 1);
      clear();
      keep(next);
      inputs.name.focus();
    }

    // The entry the form holds, or null when a field is wrong: each wrong
    // field then says why, beside it.
    function entry() {
      const name = inputs.name.value.trim();
      const found = { name };
      mark('name', name === '' ? TEXT.name
        : kit[list].some((item, i) => i !== editing && item.name === name) ? TEXT.nameTaken(noun) : '');
      let good = name !== '' && !errors.name.textContent;
      for (const { key, optional, whole } of fields) {
        const text = inputs[key].value;
        if (optional && text.trim() === '') {
          mark(key, '');
          continue;
        }
        const value = parseNumber(module, text);
        const fits = Number.isFinite(value) && value > 0 && (!whole || Number.isInteger(value));
        mark(key, fits ? '' : whole ? TEXT.whole : TEXT.number);
        good &&= fits;
        found[key] = value;
      }
      return good ? found : null;
    }

    form.addEventListener('submit', (event) => {
      event.preventDefault();
      say(formError, '');
      const found = entry();
      const firstWrong = all.find(({ key }) => !errors[key].hidden);
      if (!found) {
        inputs[firstWrong.key].focus();
        return;
      }
      const next = structuredClone(kit);
      if (editing < 0) next[list].push(found);
      else next[list][editing] = found;
      // What calc/ refuses beyond the checks above (a name too long, too many
      // entries) is said with its own message, beside the field it names.
      const { refusal } = combinations(module, JSON.stringify(next));
      if (refusal !== undefined) {
        const place = refusal.match(/^(\w+)\[(\d+)\]\.(\w+): /);
        const index = editing < 0 ? next[list].length - 1 : editing;
        if (place && place[1] === list && Number(place[2]) === index && inputs[place[3]]) {
          mark(place[3], refusal);
          inputs[place[3]].focus();
        } else {
          say(formError, refusal);
        }
        return;
      }
      clear();
      keep(next);
      inputs.name.focus();
    });
    cancel.addEventListener('click', () => {
      clear();
      inputs.name.focus();
    });

    const editor = element('fieldset', { className: 'kit-kind' }, [element('legend', { textContent: noun }), items,
      form]);
    editor.clear = clear;
    editor.showList = () => {
      items.replaceChildren(...kit[list].map((item, index) => {
        const values = fields.filter(({ key }) => item[key] !== undefined)
          .map(({ key, label, unit, whole }) => `${label} ${item[key]}${whole || key === 'factor' ? '' : ` ${unit}`}`);
        const editButton = element('button', { type: 'button', textContent: '编辑' });
        const removeButton = element('button', { type: 'button', textContent: '删除' });
        editButton.setAttribute('aria-label', `编辑 ${item.name}`);
        removeButton.setAttribute('aria-label', `删除 ${item.name}`);
        editButton.addEventListener('click', () => edit(index));
        removeButton.addEventListener('click', () => remove(index));
        return element('li', {}, [element('span', { className: 'kit-name', textContent: item.name }),
          element('span', { className: 'kit-values', textContent: values.join(', ') }),
          element('span', { className: 'kit-buttons' }, [editButton, removeButton])]);
      }));
      items.hidden = kit[list].length === 0;
    };
    return editor;
  }

  const editors = KINDS.map(kindEditor);

  // --- the file ---

  function exportKit() {
    const blob = new Blob([`${JSON.stringify(kit, null, 2)}\n`], { type: 'application/json' });
    const link = element('a', { href: URL.createObjectURL(blob), download: FILE_NAME, hidden: true });
    document.body.append(link);
    link.click();
    link.remove();
    // Later, for the browsers that read the file only after the click.
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Takes a file's kit when calc/ takes the file; otherwise says calc/'s
  // message and leaves the kit as it was.
  async function importKit(file) {
    const bytes = new Uint8Array(await file.slice(0, MAX_FILE_BYTES + 1).arrayBuffer());
    const { refusal } = combinations(module, bytes);
    if (refusal !== undefined) {
      say(fileMessage, `${TEXT.importRefused}${refusal}`);
      return;
    }
    // An entry being edited is of the kit that the file replaces.
    for (const editor of editors) editor.clear();
    keep(fromFile(JSON.parse(new TextDecoder().decode(bytes))));
    say(fileMessage, `${TEXT.imported}${file.name}`);
  }

  const picker = element('input', { type: 'file', id: 'kit-file', accept: '.json,application/json', hidden: true });
  picker.addEventListener('change', () => {
    const [file] = picker.files;
    picker.value = '';
    if (file) importKit(file).catch((error) => say(fileMessage, `${TEXT.importRefused}${error.message}`));
  });
  const exportButton = element('button', { type: 'button', id: 'kit-export', textContent: '导出' });
  const importButton = element('button', { type: 'button', id: 'kit-import', textContent: '导入…' });
  exportButton.addEventListener('click', exportKit);
  importButton.addEventListener('click', () => picker.click());

  telescopeChoice.addEventListener('change', () => showTables(true));
  opticChoice.addEventListener('change', () => showTables(true));

  async function start() {
    module = await page.core;
    const loading = document.getElementById('kit-loading');
    if (!module) {
      loading.textContent = TEXT.noModule;
      return;
    }
    if (!storageUsable()) say(note, TEXT.notKept);
    const stored = readStored();
    if (stored !== null) {
      const { refusal } = combinations(module, stored);
      if (refusal === undefined) kit = fromFile(JSON.parse(stored));
      else say(note, `${TEXT.storedRefused}${refusal}`);
    }
    loading.replaceWith(note, emptyLine, choices, eyepieceTable.frame, cameraTable.frame, ...editors,
      element('div', { className: 'kit-buttons kit-file' }, [exportButton, importButton, picker]), fileMessage);
    render();
  }
  start();
})();
