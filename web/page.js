// The page around the game: the loading screen, the canvas's size, the
// phone conventions (audio on the first touch, Back, the banner and the
// store link as the activity's functions), the pack streamed in while the
// game runs, and the end of the game.
'use strict';
window.dressupPageStarted = true;

(function () {
  var BANNER_HEIGHT = 50;      // CSS pixels kept below the game for the banner strip
  var TALLEST = 16 / 9;        // the tallest screen the art was made for
  var DESIGN_ASPECT = 3 / 4;   // the landscape column's width over height
  var DESIGN = {w: 768, h: 1024};
  var DOUBLE_PACK_SCALE = 1.25;  // drawn larger than this, pictures come from the double pack
  var MARK_DELAY_MS = 250;     // a wait shorter than this shows no progress mark
  var PANEL_DELAY_MS = 400;    // a start from the worker's copy shorter than this shows no loading panel
  // What the engine asks WebGL for (SDL's EGL configuration of the game's
  // surface). The page's check that WebGL works makes the game's own context
  // with them, and the engine's request is handed that context: one context
  // made, not a second one only to look (30 ms at 4x CPU slowdown).
  var GL_ATTRIBUTES = {alpha: true, depth: true, stencil: true, antialias: false};

  var build = window.DRESSUP_BUILD || {files: {}, sums: {}, packs: {}};
  var canvas = document.getElementById('canvas');
  var banner = document.getElementById('banner');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var status = document.getElementById('status');
  var mark = document.getElementById('arriving');
  var markText = document.getElementById('arriving-text');
  var state = 'loading';       // loading, starting, running, ended, failed
  var launchSize = null;       // the canvas's CSS size when the game started

  function show(text, button) {
    loading.hidden = true;
    mark.hidden = true;
    document.getElementById('message').hidden = false;
    document.getElementById('message-text').textContent = text;
    var b = document.getElementById('message-button');
    b.hidden = !button;
    if (button) b.onclick = function () { location.reload(); };
  }

  function fail(text) {
    if (state === 'failed' || state === 'ended') return;
    state = 'failed';
    console.error('dressup: ' + text);
    show(text, true);
  }

  // --- the canvas's size ---

  // The box the game may fill: the viewport less the banner's strip, no
  // taller than 9:16, and a portrait column when the window is landscape.
  function gameBox() {
    var w = window.innerWidth, h = Math.max(1, window.innerHeight - BANNER_HEIGHT);
    if (w > h) w = Math.round(h * DESIGN_ASPECT);
    else if (h / w > TALLEST) h = Math.round(w * TALLEST);
    return {w: Math.max(1, w), h: Math.max(1, h)};
  }

  // Before launch the canvas takes the box; afterwards the game's size is
  // fixed, so the canvas keeps its shape and is scaled to fit the new box.
  function layOut() {
    var box = gameBox(), w = box.w, h = box.h;
    if (launchSize) {
      var s = Math.min(box.w / launchSize.w, box.h / launchSize.h);
      w = Math.floor(launchSize.w * s);
      h = Math.floor(launchSize.h * s);
    }
    // Whole pixels, so that at ratio 1 each canvas pixel is one screen pixel.
    var left = Math.floor((window.innerWidth - w) / 2);
    var top = Math.max(0, Math.floor((window.innerHeight - h - BANNER_HEIGHT) / 2));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    banner.style.width = w + 'px';
    banner.style.left = left + 'px';
    banner.style.top = (top + h) + 'px';
    mark.style.left = (left + w / 2) + 'px';
    mark.style.top = (top + 8) + 'px';
  }
  window.addEventListener('resize', layOut);
  window.addEventListener('orientationchange', layOut);
  layOut();

  // --- the activity's four methods, unless the host page has its own ---

  var activityLog = window.dressupActivityLog = [];
  function record(name, arg) {
    activityLog.push(arg === undefined ? [name] : [name, arg]);
    console.log('activity ' + name + (arg === undefined ? '' : ' ' + arg));
  }
  function offer(name, body) {
    if (typeof window[name] !== 'function') window[name] = body;
  }
  offer('loadAdmob', function () { record('loadAdmob'); });
  offer('showAd', function () { record('showAd'); banner.classList.add('shown'); });
  offer('hideAd', function () { record('hideAd'); banner.classList.remove('shown'); });
  // Called in the frame after the tap that asked, still within its activation.
  offer('showMoreApps', function (link) {
    record('showMoreApps', link);
    window.open(link, '_blank', 'noopener,noreferrer');
  });

  // --- sound: browsers let audio start on touchend, pointerup and click ---

  // Sound waits for the first touch on every browser, also on those that
  // would let it start at once: a context made before any gesture is held.
  var NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  function touched() { return navigator.userActivation ? navigator.userActivation.hasBeenActive : false; }
  if (NativeAudioContext) {
    var HeldAudioContext = function (options) {
      var context = new NativeAudioContext(options);
      if (!touched()) context.suspend();
      return context;
    };
    HeldAudioContext.prototype = NativeAudioContext.prototype;
    window.AudioContext = HeldAudioContext;
    if (window.webkitAudioContext) window.webkitAudioContext = HeldAudioContext;
  }

  function resumeAudio() {
    var sdl = window.Module && window.Module.SDL2;
    var context = sdl && sdl.audioContext;
    if (state === 'running' && context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'click', 'keyup'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  // --- Back: the page keeps history entries of its own ---

  // A few entries above the page's own, each marked with its depth: Backs
  // that come faster than the page can restore an entry (two within a
  // millisecond) still land on the game's own entries, never off the page.
  // They are made once the title is shown: each is a navigation within the
  // page, 10-13 ms of the start at 4x CPU slowdown; before that, Back leaves
  // the page, as it does from any page still loading.
  var GUARD_DEPTH = 4;
  function guardHistory() {
    history.replaceState({dressup: 'page', depth: 0}, '');
    for (var d = 1; d <= GUARD_DEPTH; ++d) history.pushState({dressup: 'game', depth: d}, '');
  }
  window.addEventListener('popstate', function (e) {
    var depth = e.state && e.state.dressup ? e.state.depth || 0 : -1;
    if (state !== 'running') {
      // Once the game has ended, Back leaves the page past its own entries.
      if (depth > 0) history.go(-depth);
      return;
    }
    if (depth < 0) return;  // an entry not of the page's making
    window.Module._web_back();
    for (var d = depth + 1; d <= GUARD_DEPTH; ++d) history.pushState({dressup: 'game', depth: d}, '');
  });

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // --- what the game tells the page ---

  var titleShown;          // resolves at the game's first frame
  var titleShownNow = null;
  titleShown = new Promise(function (resolve) { titleShownNow = resolve; });

  if (loading.classList.contains('later'))
    setTimeout(function () { loading.classList.remove('later'); }, PANEL_DELAY_MS);

  function onFirstFrame() {
    titleShownNow();
    loading.classList.remove('later');
    window.dressupFirstFrameMs = performance.now();
    performance.mark('dressup-first-frame');
    console.log('dressup: ready');
    loading.hidden = true;
    canvas.focus();
    setTimeout(guardHistory, 0);
  }

  function onGameEnded() {
    state = 'ended';
    var context = window.Module.SDL2 && window.Module.SDL2.audioContext;
    if (context && context.state !== 'closed') context.close();
    show('You have left the game. Thank you for playing!', true);
  }

  // --- the pack: which one, and each file's place in its bundles ---

  // As the game reads it: the canvas's CSS size times min(devicePixelRatio, 2).
  function visibleSize() {
    var r = canvas.getBoundingClientRect();
    var ratio = Math.min(2, Math.max(1, window.devicePixelRatio || 1));
    return {w: Math.round(r.width * ratio), h: Math.round(r.height * ratio)};
  }
  // The double pack where pictures are drawn larger than 1.25 times their
  // design size, as on the desktop.
  function choosePack() {
    var v = visibleSize();
    var big = v.w / DESIGN.w > DOUBLE_PACK_SCALE || v.h / DESIGN.h > DOUBLE_PACK_SCALE;
    return big && build.packs['2'] ? '2' : '1';
  }
  var packId = choosePack();
  var pack = build.packs[packId] || {bundles: [], files: []};
  var FILE_PATH = 0, FILE_BUNDLE = 1, FILE_AT = 2, FILE_SIZE = 3, FILE_WIDTH = 4, FILE_HEIGHT = 5, FILE_SUM = 6;

  // FNV-1a, as the build wrote it: damage on the way shows.
  function checksum(bytes) {
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193);
    return h >>> 0;
  }

  // --- the game's files: written as they arrive, the game told of each ---

  var written = {};        // path -> true
  var held = [];           // [path, bytes] that came before the game's files could be written
  var canWrite = false;    // from the game's preRun on
  var canTell = false;     // from the end of main on

  function write(path, bytes) {
    if (!canWrite) {
      held.push([path, bytes]);
      return;
    }
    window.Module.FS.writeFile(path, bytes);
    written[path] = true;
    if (canTell) window.Module.ccall('web_file_arrived', null, ['string'], [path]);
  }

  // The files still to come, as the game's index reads them.
  function arrivingIndex() {
    return pack.files.filter(function (f) { return !written[f[FILE_PATH]]; }).map(function (f) {
      return f[FILE_PATH] + ' ' + f[FILE_SIZE] + ' ' + f[FILE_WIDTH] + ' ' + f[FILE_HEIGHT];
    }).join('\n');
  }

  // --- downloads: each file once, from the page's own copy when it has one ---

  // What the page downloaded, kept under the build's version: the service
  // worker takes it over instead of downloading it again.
  var keepName = 'dressup-' + build.version;
  var keep = (window.caches && window.isSecureContext ? caches.open(keepName) : Promise.resolve(null))
    .catch(function () { return null; });

  function contentType(name) {
    if (/\.wasm$/.test(name)) return 'application/wasm';
    if (/\.js$/.test(name)) return 'text/javascript';
    return 'application/octet-stream';
  }

  // Resolves to {response, kept}: the kept copy, else the network's.
  function open(name) {
    return keep.then(function (k) {
      return k ? k.match(name).catch(function () { return undefined; }) : undefined;
    }).then(function (hit) {
      if (hit) return {response: hit, kept: true};
      return fetch(name).catch(function () {
        throw new Error('Could not download ' + name + ': the network is unreachable.');
      }).then(function (response) {
        if (!response.ok) throw new Error('Could not download ' + name + ' (the server said ' + response.status + ').');
        return {response: response, kept: false};
      });
    });
  }

  function damaged(name) {
    keep.then(function (k) { if (k) k.delete(name); });
    return new Error('The download of ' + name + ' arrived damaged. Try again; if it happens again, the page is ' +
                     'being updated: wait a minute.');
  }

  // Reads a body to its end into one array of the file's known size,
  // telling onBytes how much has come; checks its size, and what came from
  // the network its checksum too (`whole`: of the file as one, else its
  // parts check themselves), then keeps it. A kept copy was checked when it
  // was kept.
  function readBody(name, body, kept, onBytes, whole) {
    var size = build.files[name] || 0;
    var bytes = new Uint8Array(size), length = 0;
    var reader = body.getReader();
    function pump() {
      return reader.read().then(function (r) {
        if (r.done) return;
        if (length + r.value.byteLength > size) {
          reader.cancel();
          throw damaged(name);
        }
        bytes.set(r.value, length);
        length += r.value.byteLength;
        if (onBytes) onBytes(length, bytes);
        return pump();
      });
    }
    return pump().catch(function (e) {
      if (/damaged/.test(e.message)) throw e;
      throw new Error('The download of ' + name + ' broke off. Check the connection and try again.');
    }).then(function () {
      if (length !== size || (!kept && whole !== false && checksum(bytes) !== build.sums[name])) throw damaged(name);
      if (!kept) {
        keep.then(function (k) {
          if (k) return k.put(name, new Response(bytes, {headers: {'Content-Type': contentType(name)}}));
        }).catch(function () {});
      }
      return bytes;
    });
  }

  function download(name, onBytes) {
    return open(name).then(function (got) { return readBody(name, got.response.body, got.kept, onBytes); });
  }

  // The game's script: its bytes, or its address when the page's kept copy
  // is what the service worker answers with (it answers from the same
  // cache): the browser then reads and compiles it itself, and can keep the
  // compiled code, instead of the page reading it into a Blob each visit.
  function downloadScript(onBytes) {
    var worker = navigator.serviceWorker && navigator.serviceWorker.controller;
    return open(build.code).then(function (got) {
      if (!got.kept || !worker) return readBody(build.code, got.response.body, got.kept, onBytes);
      // Asked for now, while the title's bundle is read: in by the time the
      // game starts, instead of fetched from the worker only then.
      var ahead = document.createElement('link');
      ahead.rel = 'preload';
      ahead.as = 'script';
      ahead.href = build.code;
      document.head.appendChild(ahead);
      onBytes(build.files[build.code] || 0);
      return build.code;
    });
  }

  // The wasm is compiled as it streams in, from the response itself: with
  // its address, the browser can keep the compiled code for the next visit.
  // A server that does not call it application/wasm gets it compiled from
  // the bytes instead.
  function downloadCode(onBytes) {
    return open(build.wasm).then(function (got) {
      var response = got.response;
      var streaming = typeof WebAssembly.compileStreaming === 'function' && response.clone;
      // The page's own copy needs neither counting nor keeping: compiled alone.
      if (streaming && got.kept) {
        onBytes(build.files[build.wasm] || 0);
        var kept = WebAssembly.compileStreaming(response);
        return {bytes: kept.then(function () { return null; }), compiled: kept};
      }
      var copy = streaming ? response.clone() : response;
      var bytes = readBody(build.wasm, copy.body, got.kept, onBytes);
      var fromBytes = function () { return bytes.then(function (b) { return WebAssembly.compile(b); }); };
      var compiled = streaming ? WebAssembly.compileStreaming(response).catch(fromBytes) : fromBytes();
      return {bytes: bytes, compiled: compiled};
    });
  }

  // A bundle's files, handed to the game as each one is whole and checked.
  function downloadBundle(index) {
    var name = pack.bundles[index][0];
    var files = pack.files.filter(function (f) { return f[FILE_BUNDLE] === index; });
    var next = 0;
    return open(name).then(function (got) {
      // A kept copy of a later bundle is read after the title's first frame:
      // reading it is main-thread work the game's start would wait behind,
      // and it comes in at once anyway. The network's is read as it comes.
      return index > 0 && got.kept ? titleShown.then(function () { return got; }) : got;
    }).then(function (got) {
      return readBody(name, got.response.body, got.kept, counter(name, function (length, bytes) {
        for (; next < files.length && files[next][FILE_AT] + files[next][FILE_SIZE] <= length; ++next) {
          var f = files[next];
          if (written[f[FILE_PATH]]) continue;
          var part = bytes.slice(f[FILE_AT], f[FILE_AT] + f[FILE_SIZE]);
          if (!got.kept && checksum(part) !== f[FILE_SUM]) throw damaged(name);
          write(f[FILE_PATH], part);
        }
      }), false);
    });
  }

  // --- the progress: the loading bar until the title, then the mark ---

  function megabytes(n) { return (n / 1048576).toFixed(1) + ' MB'; }

  var counted = {};        // name -> bytes come so far
  function counter(name, then) {
    return function (length, bytes) {
      counted[name] = length;
      if (then) then(length, bytes);
      progress();
    };
  }
  function share(names) {
    var total = 0, done = 0;
    names.forEach(function (n) { total += build.files[n] || 0; done += counted[n] || 0; });
    return {total: total, done: done, part: total ? Math.min(1, done / total) : 1};
  }
  var firstNames = [build.code, build.wasm].concat(pack.bundles.slice(0, 1).map(function (b) { return b[0]; }));
  var packNames = pack.bundles.map(function (b) { return b[0]; });
  function progress() {
    if (state === 'loading' || loading.classList.contains('over-game')) {
      var s = state === 'loading' ? share(firstNames) : share(packNames);
      fill.style.width = (s.part * 100).toFixed(1) + '%';
      bar.setAttribute('aria-valuenow', Math.round(s.part * 100));
      status.textContent = (state === 'loading' ? 'Loading ' : 'Loading the pictures: ') + megabytes(s.done) +
                           ' of ' + megabytes(s.total);
    }
    if (!mark.hidden && !mark.classList.contains('stopped'))
      markText.textContent = Math.floor(share(packNames).part * 100) + ' %';
  }

  // While pictures in view are still on their way: the small mark over the
  // game for a few of them; for most of the screen, which would stand empty,
  // the loading panel again, letting touches through to the game.
  var markTimer = 0, waitLevel = 0;
  function onArriving(level) {
    clearTimeout(markTimer);
    // Kept where tests and measurements can read it.
    level = waitLevel = window.dressupWaitLevel = Number(level);
    if (level === 0) {
      loading.hidden = true;
      loading.classList.remove('over-game');
      if (!mark.classList.contains('stopped')) mark.hidden = true;
      return;
    }
    markTimer = setTimeout(function () {
      if (state !== 'running') return;
      var most = level === 2 && !mark.classList.contains('stopped');
      loading.classList.toggle('over-game', most);
      loading.hidden = !most;
      mark.hidden = most && !mark.classList.contains('stopped');
      progress();
    }, MARK_DELAY_MS);
  }

  // --- starting ---

  function checkBrowser() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return 'This browser cannot run the game: it has no WebAssembly. Try a recent Chrome, Firefox or Safari.';
    if (typeof fetch !== 'function' || typeof ReadableStream !== 'function')
      return 'This browser cannot download the game as it plays. Try a recent Chrome, Firefox or Safari.';
    return null;
  }

  function makeDrawingContext() {
    // The drawing buffer made at the size the game gives it, not at 300 by
    // 150 and again when the game starts (25 ms at 4x CPU slowdown).
    var v = visibleSize();
    canvas.width = v.w;
    canvas.height = v.h;
    var gl = null;
    try { gl = canvas.getContext('webgl', GL_ATTRIBUTES); } catch (e) { gl = null; }
    if (!gl)
      return 'This browser cannot draw the game: WebGL is switched off or missing. ' +
             'Turn on hardware acceleration, or try another browser.';
    return null;
  }

  function start(code, compiled) {
    if (state !== 'loading') return;
    state = 'starting';
    status.textContent = 'Starting…';
    window.Module = {
      canvas: canvas,
      dressupPack: Number(packId),
      instantiateWasm: function (imports, receive) {
        compiled.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
        }).catch(function (e) { fail('The game could not start: ' + e.message + '.'); });
        return {};
      },
      print: function (text) { console.log(text); },
      // The platform's log: the entry point's debug line is not a fault.
      printErr: function (text) {
        if (/^main: /.test(text)) console.log(text);
        else console.error(text);
      },
      preRun: [function () {
        performance.mark('dressup-runtime-ready');
        var r = canvas.getBoundingClientRect();
        launchSize = {w: r.width, h: r.height};
        var fs = window.Module.FS;
        fs.mkdir('/assets');
        fs.mkdir('/assets-2x');
        canWrite = true;
        held.splice(0).forEach(function (f) { write(f[0], f[1]); });
      }],
      postRun: [function () {
        canTell = true;
        held.splice(0).forEach(function (f) { write(f[0], f[1]); });
      }],
      onRuntimeInitialized: function () { state = 'running'; },
      onFirstFrame: onFirstFrame,
      onGameEnded: onGameEnded,
      onArriving: onArriving,
      onLaunchFailed: function (why) { fail('The game could not start: ' + why + '.'); },
      onAbort: function (what) { fail('The game stopped with an error: ' + what); }
    };
    // Read by the game when it starts: what has not arrived by then.
    Object.defineProperty(window.Module, 'dressupArriving', {get: arrivingIndex});
    var script = document.createElement('script');
    script.src = typeof code === 'string' ? code :
                 URL.createObjectURL(new Blob([new TextDecoder().decode(code)], {type: 'text/javascript'}));
    script.onerror = function () { fail('Could not start ' + build.code + '.'); };
    document.body.appendChild(script);
  }

  // An error thrown by the game's script before it runs is a failed start.
  window.addEventListener('error', function (e) {
    if (state === 'starting' && e.filename && (/^blob:/.test(e.filename) || e.filename.slice(-build.code.length) === build.code))
      fail('The game could not start: ' + e.message + '.');
  });

  // The rest of the pack, behind the title. A download that breaks off can
  // be taken up again: only what has not arrived is written.
  function downloadRest() {
    var done = Promise.resolve();
    pack.bundles.forEach(function (bundle, index) {
      if (index === 0) return;
      done = done.then(function () { return downloadBundle(index); });
    });
    return done;
  }

  function restStopped(e) {
    console.warn('dressup: ' + e.message);
    mark.classList.add('stopped');
    mark.hidden = false;
    loading.hidden = true;
    loading.classList.remove('over-game');
    markText.textContent = (/damaged/.test(e.message) ? 'Download damaged' : 'Download stopped') + ' · Retry';
    mark.onclick = function () {
      mark.onclick = null;
      mark.classList.remove('stopped');
      mark.hidden = true;
      onArriving(waitLevel);
      downloadRest().then(finished, restStopped);
    };
  }

  // Everything is in: the worker may keep it for play with no network.
  function finished() {
    performance.mark('dressup-pack-in');
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('dressup: no offline copy: ' + e);
    });
  }

  // A visit the worker answers has its files kept here: the context is
  // made once the kept copies are asked for, and the browser reads them
  // meanwhile (the context is 30-40 ms of the main thread at 4x CPU
  // slowdown). Otherwise nothing is downloaded for a browser that cannot
  // draw the game.
  var fromKept = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
  var problem = checkBrowser() || (fromKept ? null : makeDrawingContext());
  if (problem) {
    fail(problem);
    return;
  }
  progress();
  var failed = function (e) { fail(e.message); };
  var code = downloadScript(counter(build.code));
  var wasm = downloadCode(counter(build.wasm));
  var title = pack.bundles.length ? downloadBundle(0) : Promise.resolve();
  // After the callbacks that ask for the kept copies, which `keep` runs first.
  var drawing = (fromKept ? keep.then(function () {}).then(makeDrawingContext) : Promise.resolve(null))
    .then(function (why) { if (why) throw new Error(why); });
  var wasmBytes = wasm.then(function (w) {
    w.compiled.catch(function () {});  // reported where it is used
    return w.bytes;
  });
  Promise.all([code, title, wasm, drawing]).then(function (got) {
    performance.mark('dressup-title-downloaded');
    start(got[0], got[2].compiled);
  }).catch(failed);
  Promise.all([code, title, wasmBytes, drawing]).then(function () {
    performance.mark('dressup-code-downloaded');
    return downloadRest().then(finished, restStopped);
  }).catch(function (e) {
    if (state !== 'failed') fail(e.message);
  });
})();
