// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The offline copy of the site. web/stamp-sw.sh fills in VERSION, a hash of
// every file of the build, and FILES, the files themselves, each with the
// SHA-256 of its content.
//
// Update flow: a new build has a new sw.js, which the browser finds when the
// page is next loaded. The new worker copies the whole new build into its own
// cache and takes over at once; from the next load on, pages come from the
// new cache. Each cache holds one whole build: a file goes in only when its
// hash is the build's own, so a deploy that lands during an install cannot
// mix two builds (the install fails, and the next load finds the newer
// worker). Every page gets all its files from the build that its HTML came
// from: the worker that serves a page notes which cache it used, and a newer
// worker that takes over while that page is still loading keeps serving it
// from there.
//
// Only `activate` deletes caches: the older builds that no open page uses,
// and none at all while a newer worker is installing or waiting, whose cache
// may be half filled. A worker that finds its own cache missing or
// incomplete fills it again.
'use strict';

const VERSION = '@VERSION@';
const FILES = new Map([/* @FILES@ */]);
const PREFIX = 'quorrin-';
const CACHE = `${PREFIX}${VERSION}`;
// Which build each page came from, by client id. A cache, not the worker's
// memory: it must outlive this worker, for the next one to read.
const PAGES = `${PREFIX}pages`;
// A page noted but not yet seen asking for its files may still be on its
// way; after this long it is taken as never having opened.
const UNSEEN_PAGE_MS = 60000;

function pageKey(clientId) {
  return new Request(new URL(`${PREFIX}page/${encodeURIComponent(clientId)}`, self.registration.scope));
}

async function notePage(clientId, cache) {
  const pages = await caches.open(PAGES);
  await pages.put(pageKey(clientId), new Response(JSON.stringify({ cache, seen: false, time: Date.now() })));
}

// The cache that the page `clientId` came from, when it still exists; this
// worker's own otherwise (requests without a page, and pages from before).
// A page that asks for its files is open: its note says so from then on.
async function cacheOfPage(clientId) {
  if (!clientId) return CACHE;
  const pages = await caches.open(PAGES);
  const note = await pages.match(pageKey(clientId));
  if (!note) return CACHE;
  const { cache, seen, time } = await note.json();
  if (!seen) await pages.put(pageKey(clientId), new Response(JSON.stringify({ cache, seen: true, time })));
  return (await caches.has(cache)) ? cache : CACHE;
}

// Forgets the notes of pages that are gone (at each new page, and when this
// worker takes over); resolves to the caches that the open pages, and those
// still opening, came from.
async function forgetClosedPages() {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  const pages = await caches.open(PAGES);
  const used = new Set();
  for (const key of await pages.keys()) {
    const id = decodeURIComponent(key.url.slice(key.url.lastIndexOf('/') + 1));
    const note = await (await pages.match(key)).json();
    if (open.has(id) || (!note.seen && Date.now() - note.time <= UNSEEN_PAGE_MS)) used.add(note.cache);
    else await pages.delete(key);
  }
  return used;
}

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The files of this build that its cache lacks.
async function missingFiles(cache) {
  const held = new Set((await cache.keys()).map((request) => new URL(request.url).pathname));
  const scope = new URL(self.registration.scope);
  return [...FILES.keys()].filter((file) => !held.has(new URL(file, scope).pathname));
}

// Puts every file that the cache lacks into it, straight from the server (an
// HTTP cache must not mix in older files), each only when its hash is this
// build's; fails when one cannot be had. One run at a time.
let filling = null;
function fillCache() {
  filling ??= (async () => {
    const cache = await caches.open(CACHE);
    await Promise.all((await missingFiles(cache)).map(async (file) => {
      const response = await fetch(new Request(file, { cache: 'reload' }));
      if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
      if (await sha256(response) !== FILES.get(file)) throw new Error(`${file}: not of build ${VERSION}`);
      await cache.put(file, response);
    }));
  })().finally(() => {
    filling = null;
  });
  return filling;
}

// Refills this build's cache when it is missing or incomplete (storage
// cleared, or a fill cut short); a server that has moved on to another build
// cannot fill it, so the browser is asked to look for that build's worker.
async function healCache() {
  try {
    await fillCache();
  } catch {
    await self.registration.update().catch(() => {});
  }
}

async function deleteOlderBuilds() {
  const registration = self.registration;
  if (registration.installing || registration.waiting) return; // the newer worker tidies up once it takes over
  const used = await forgetClosedPages();
  used.add(CACHE);
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== PAGES && !used.has(name))
    .map((name) => caches.delete(name)));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    await fillCache();
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await deleteOlderBuilds();
    await healCache();
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (request.mode === 'navigate' && url.pathname === scope.pathname) {
    event.respondWith((async () => {
      const page = await (await caches.open(CACHE)).match('index.html');
      if (!page) return fetch(request);
      // Noted before the page exists, so that no newer worker misses it.
      if (event.resultingClientId) await notePage(event.resultingClientId, CACHE);
      return page;
    })());
    event.waitUntil(Promise.all([healCache(), forgetClosedPages()]));
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(await cacheOfPage(event.clientId));
    return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
  })());
});
