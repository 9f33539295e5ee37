// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared table (shared-table.json), which the page, quorrin-calc and the
// window's tests all compute, read once for the web tests.
import { readFile } from 'node:fs/promises';

export const table = JSON.parse(await readFile(new URL('./shared-table.json', import.meta.url), 'utf8'));

// 100 mm at 41x: the row "typical".
export const LINES_100_41 = table.find((row) => row.name === 'typical').expected;
