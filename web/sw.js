// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The offline copy of the site. tools/build-web.sh fills in VERSION, a hash
// of every file of the build, and FILES, the files themselves.
//
// Update flow: a new build has a new sw.js, which the browser finds when the
// page is next loaded. The new worker copies the whole new build into its own
// cache and takes over at once; from the next load on, pages come from the
// new cache. Each cache holds one whole build, and every page gets all its
// files from the build that its HTML came from: the worker that serves a
// page notes which cache it used, and a newer worker that takes over while
// that page is still loading keeps serving it from there. A build's cache is
// deleted once no page of it is left.
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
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

// Forgets the pages that are gone and deletes the builds that no page uses.
// Run when this worker takes over, at each new page, and at a page's files
// while an older build is still kept (the page that a reload replaces is
// gone only once the new one loads its files); one run at a time.
let deleting = null;
function deleteUnusedBuilds() {
  deleting ??= deleteUnused().finally(() => {
    deleting = null;
  });
  return deleting;
}

async function olderBuildKept() {
  return (await caches.keys()).some((name) => name.startsWith(PREFIX) && name !== PAGES && name !== CACHE);
}

async function deleteUnused() {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  const pages = await caches.open(PAGES);
  const used = new Set([CACHE]);
  for (const key of await pages.keys()) {
    const id = decodeURIComponent(key.url.slice(key.url.lastIndexOf('/') + 1));
    const note = await (await pages.match(key)).json();
    if (open.has(id)) {
      used.add(note.cache);
    } else if (note.seen || Date.now() - note.time > UNSEEN_PAGE_MS) {
      await pages.delete(key);
    } else {
      used.add(note.cache); // its page is still opening
    }
  }
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== PAGES && !used.has(name))
    .map((name) => caches.delete(name)));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server: an HTTP cache must not mix in older files.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(deleteUnusedBuilds());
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
    event.waitUntil(deleteUnusedBuilds());
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(await cacheOfPage(event.clientId));
    return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
  })());
  event.waitUntil((async () => {
    if (await olderBuildKept()) await deleteUnusedBuilds();
  })());
});
