// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The offline copy of the site. tools/build-web.sh fills in VERSION, a hash
// of every file of the build, and FILES, the files themselves.
//
// Update flow: a new build has a new sw.js, which the browser finds when the
// page is next loaded. The new worker copies the whole new build into its own
// cache and takes over at once; from the next load on, pages come from the
// new cache only, and the old caches are deleted. A page is never served
// from two versions: every file comes from the cache of the worker that
// serves it, and each cache holds one whole build.
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = `quorrin-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server: an HTTP cache must not mix in older files.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith('quorrin-') && name !== CACHE)
      .map((name) => caches.delete(name)));
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const scope = new URL(self.registration.scope);
    const isPage = request.mode === 'navigate' && url.pathname === scope.pathname;
    const cached = await cache.match(isPage ? 'index.html' : request, { ignoreSearch: true });
    return cached || fetch(request);
  })());
});
