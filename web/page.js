// The page around the game: the loading screen, the canvas's size, the phone
// conventions (audio on the first touch, Back, the banner and the store link
// as the activity's functions) and the end of the game.
'use strict';

(function () {
  var BANNER_HEIGHT = 50;      // CSS pixels kept below the game for the banner strip
  var TALLEST = 16 / 9;        // the tallest screen the art was made for
  var DESIGN_ASPECT = 3 / 4;   // the landscape column's width over height

  var build = window.DRESSUP_BUILD || {files: {}};
  var canvas = document.getElementById('canvas');
  var banner = document.getElementById('banner');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var status = document.getElementById('status');
  var state = 'loading';       // loading, running, ended, failed
  var launchSize = null;       // the canvas's CSS size when the game started

  function show(text, button) {
    loading.hidden = true;
    document.getElementById('message').hidden = false;
    document.getElementById('message-text').textContent = text;
    var b = document.getElementById('message-button');
    b.hidden = !button;
    if (button) b.onclick = function () { location.reload(); };
  }

  function fail(text) {
    if (state === 'failed') return;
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

  // --- Back: the page keeps one history entry of its own ---

  history.replaceState({dressup: 'page'}, '');
  history.pushState({dressup: 'game'}, '');
  window.addEventListener('popstate', function () {
    if (state !== 'running') return;
    window.Module._web_back();
    history.pushState({dressup: 'game'}, '');
  });

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // --- what the game tells the page ---

  function onFirstFrame() {
    window.dressupFirstFrameMs = performance.now();
    performance.mark('dressup-first-frame');
    console.log('dressup: ready');
    loading.hidden = true;
    canvas.focus();
  }

  function onGameEnded() {
    state = 'ended';
    var context = window.Module.SDL2 && window.Module.SDL2.audioContext;
    if (context && context.state !== 'closed') context.close();
    show('You have left the game. Thank you for playing!', true);
  }

  // --- loading ---

  function megabytes(n) { return (n / 1048576).toFixed(1) + ' MB'; }

  function checkBrowser() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return 'This browser cannot run the game: it has no WebAssembly. Try a recent Chrome, Firefox or Safari.';
    var probe = document.createElement('canvas');
    var gl = null;
    try { gl = probe.getContext('webgl') || probe.getContext('experimental-webgl'); } catch (e) { gl = null; }
    if (!gl)
      return 'This browser cannot draw the game: WebGL is switched off or missing. ' +
             'Turn on hardware acceleration, or try another browser.';
    return null;
  }

  // Fetches every file, counting bytes for the bar; rejects naming the file.
  function fetchAll(names) {
    var total = 0, done = 0;
    names.forEach(function (n) { total += build.files[n] || 0; });
    function progress() {
      var share = total ? Math.min(1, done / total) : 0;
      fill.style.width = (share * 100).toFixed(1) + '%';
      bar.setAttribute('aria-valuenow', Math.round(share * 100));
      status.textContent = 'Loading ' + megabytes(done) + ' of ' + megabytes(total);
    }
    progress();
    return Promise.all(names.map(function (name) {
      return fetch(name).catch(function () {
        throw new Error('Could not download ' + name + ': the network is unreachable.');
      }).then(function (response) {
        if (!response.ok) throw new Error('Could not download ' + name + ' (the server said ' + response.status + ').');
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function (b) { done += b.byteLength; progress(); return b; });
        }
        var reader = response.body.getReader(), chunks = [], length = 0;
        function pump() {
          return reader.read().then(function (r) {
            if (r.done) return;
            chunks.push(r.value);
            length += r.value.byteLength;
            done += r.value.byteLength;
            progress();
            return pump();
          });
        }
        return pump().then(function () {
          var bytes = new Uint8Array(length), at = 0;
          chunks.forEach(function (c) { bytes.set(c, at); at += c.byteLength; });
          return bytes.buffer;
        }, function () {
          throw new Error('The download of ' + name + ' broke off. Check the connection and try again.');
        });
      });
    }));
  }

  function start(code, wasm, data) {
    window.Module = {
      canvas: canvas,
      wasmBinary: wasm,
      getPreloadedPackage: function () { return data; },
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
      }],
      onRuntimeInitialized: function () { state = 'running'; },
      onFirstFrame: onFirstFrame,
      onGameEnded: onGameEnded,
      onLaunchFailed: function (why) { fail('The game could not start: ' + why + '.'); },
      onAbort: function (what) { fail('The game stopped with an error: ' + what); }
    };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    script.onerror = function () { fail('Could not start ' + build.code + '.'); };
    document.body.appendChild(script);
  }

  var problem = checkBrowser();
  if (problem) {
    fail(problem);
    return;
  }
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('dressup: no offline copy: ' + e);
      });
    });
  }
  fetchAll([build.code, build.wasm, build.data]).then(function (files) {
    performance.mark('dressup-downloaded');
    status.textContent = 'Starting…';
    start(new TextDecoder().decode(files[0]), files[1], files[2]);
  }, function (e) {
    fail(e.message);
  });
})();
