// Keeps the game's files for play with no network. The cache's name is the
// build's content hash: a new build installs beside the old one, takes over
// and deletes it. Every file but the page itself has its hash in its name,
// so a page never mixes the files of two builds.
'use strict';
var VERSION = '__VERSION__';
var FILES = __FILES__;
var CACHE = 'dressup-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('dressup-') === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var key = request.mode === 'navigate' ? 'index.html' : request;
    return cache.match(key, {ignoreSearch: true}).then(function (hit) { return hit || fetch(request); });
  }));
});
