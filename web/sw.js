// Keeps the game's files for play with no network.
//
// The cache's name is the build's version: a new build installs beside the
// old one, takes over and deletes it. Every file but the page itself has
// its content's hash in its name, and every file is checked against the
// build's own SHA-256 before the worker keeps it, so a cache never holds the
// files of two builds: a deploy that lands while the worker installs makes
// the install fail, leaving no cache behind, and the old worker (or none)
// goes on.
//
// Each byte is downloaded once: the page keeps what it downloads in this
// same cache, and the worker is registered once the page has it all; what
// the page fetched without keeping (the page, its script and style) comes
// from the browser's HTTP cache. The icons are only for the browser's tabs
// and home screen: each is kept the first time it passes through the worker.
'use strict';
var VERSION = '__VERSION__';
var HASHES = __HASHES__;   // file -> SHA-256 of its bytes
var PACKS = __PACKS__;     // pack -> its bundles; a visit needs one pack
var CACHE = 'dressup-' + VERSION;

var inPacks = {};
Object.keys(PACKS).forEach(function (id) { PACKS[id].forEach(function (b) { inPacks[b] = true; }); });
var ICON = /\.png$/;

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); })
    .join('');
}

function matches(name, bytes) {
  return crypto.subtle.digest('SHA-256', bytes).then(function (d) { return hex(d) === HASHES[name]; });
}

function contentType(name) {
  var types = {html: 'text/html; charset=utf-8', js: 'text/javascript', css: 'text/css', wasm: 'application/wasm',
               png: 'image/png', webmanifest: 'application/manifest+json'};
  return types[name.split('.').pop()] || 'application/octet-stream';
}

// The pack the page kept, else the one an older version kept, else the ordinary one.
function packToKeep(cache) {
  var ids = Object.keys(PACKS);
  return Promise.all(ids.map(function (id) {
    return Promise.all(PACKS[id].map(function (b) { return cache.match(b); })).then(function (hits) {
      return hits.every(Boolean);
    });
  })).then(function (complete) {
    var kept = ids.filter(function (id, i) { return complete[i]; })[0];
    if (kept) return kept;
    return caches.keys().then(function (keys) {
      return Promise.all(keys.filter(function (k) { return k.indexOf('dressup-') === 0 && k !== CACHE; })
        .map(function (k) { return caches.open(k).then(function (c) { return c.keys(); }); }));
    }).then(function (lists) {
      var urls = [].concat.apply([], lists).map(function (r) { return r.url; });
      var older = ids.filter(function (id) {
        return urls.some(function (u) { return u.indexOf('/title-' + id + '.') >= 0; });
      })[0];
      return older || ids[0];
    });
  });
}

// What a file is fetched as: the page also as the folder itself, which is
// how a visit usually names it.
function aliases(name) { return name === 'index.html' ? ['./', 'index.html'] : [name]; }

function fetchChecked(name, url, mode) {
  // Only-if-cached asks the HTTP cache alone; it fails when the copy is not there.
  return fetch(url, mode === 'only-if-cached' ? {cache: mode, mode: 'same-origin'} : {cache: mode}).then(function (response) {
    if (!response.ok) {
      if (mode === 'only-if-cached') return null;
      throw new Error(name + ': the server said ' + response.status);
    }
    return response.arrayBuffer().then(function (bytes) {
      return matches(name, bytes).then(function (ok) { return ok ? bytes : null; });
    });
  }, function (e) {
    if (mode === 'only-if-cached') return null;
    throw e;
  });
}

// Keeps one file, checked: what is kept already, else the HTTP cache's
// copy, else the network's.
function keepFile(cache, name) {
  return cache.match(name).then(function (hit) {
    return hit ? hit.arrayBuffer() : null;
  }).then(function (bytes) {
    return bytes ? matches(name, bytes) : false;
  }).then(function (good) {
    if (good) return;
    var tries = aliases(name).map(function (url) { return [url, 'only-if-cached']; }).concat([[name, 'reload']]);
    var next = function (i, found) {
      if (found || i === tries.length) return found;
      return fetchChecked(name, tries[i][0], tries[i][1]).then(function (bytes) { return next(i + 1, bytes); });
    };
    return next(0, null).then(function (bytes) {
      if (!bytes) throw new Error(name + ' is not the file of version ' + VERSION + ': the site changed meanwhile');
      return cache.put(name, new Response(bytes, {headers: {'Content-Type': contentType(name)}}));
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return packToKeep(cache).then(function (pack) {
      var names = Object.keys(HASHES).filter(function (n) { return !inPacks[n] && !ICON.test(n); }).concat(PACKS[pack]);
      return Promise.all(names.map(function (n) { return keepFile(cache, n); }));
    });
  }).then(function () {
    return self.skipWaiting();
  }, function (e) {
    // Nothing half kept is left behind.
    return caches.delete(CACHE).then(function () { throw e; });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('dressup-') === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// Answers only for the game's own page and its own files; anything else
// (a path deeper in the scope, another site) goes to the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate') {
    if (name !== '' && name !== 'index.html') return;
    name = 'index.html';
  } else if (!HASHES.hasOwnProperty(name)) {
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (hit) {
      if (hit || !ICON.test(name)) return hit || fetch(request);
      return fetch(request).then(function (response) {
        if (response.ok) cache.put(name, response.clone()).catch(function () {});
        return response;
      });
    });
  }));
});
