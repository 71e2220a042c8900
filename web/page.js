// The page around the game: fetches the data and level files beside it, starts the wasm shell,
// drives it from animation frames, passes it the mouse and keys, shows its frames on the canvas
// scaled by whole multiples, and offers a player's own level file or a level from the address.
//
// window.orvane, for the tests and for curious players (all read-only but the last):
//   running(), ended()        the game runs; the game has ended (Esc or quit)
//   frames(), ticks()         frames shown; logic ticks run (the game's logic_time)
//   fast(), level()           fast mode on; the level number shown
//   level_code()              the level being played as a link's code
//   clock()                   the page's clock in ms, as the game's ticks are counted from it
//   notice(), status()        the text of the message shown ('' when none); the bar's status
//   first_frame()             ms from the navigation's start to the first frame on the canvas
//   bench_frame(n)            the benchmark's frame timing (scripts/measure-web.sh)
//   state()                   'editing', 'running', 'failed', 'solved', 'credits' or 'none'
//   buffer()                  a copy of the last frame's 640x480 palette indices
//   solution_clicks(url, n)   the screen points that solve level n by the solutions file at url
//   button(name)              the middle of a button: run, reset, prev, next, quit, board
//   test_frames(base, names)  draws the states of the desktop's frame dumps through the page's
//                             own raster and holds each against base + '/' + name + '.raw' and
//                             base + '/run.raw' byte for byte; resolves to what differs
'use strict';

(function () {
  const W = 640, H = 480;
  const MAX_LEVEL_FILE = 4 << 20;  // far beyond any level file; a bigger file is no level file
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const notice_text = document.getElementById('notice-text');
  const ended_panel = document.getElementById('ended');
  const drop_panel = document.getElementById('drop');

  let opened = false;      // the data files are in and the shell has loaded them
  let running = false, has_ended = false;
  let frames = 0;
  let first_frame_ms = null;  // when the first frame was on the canvas, from the navigation's start
  let gesture_seen = false;
  let captured = null;     // the shell's printed lines, while collecting them
  let restart = null;      // how the game now running was started, for "Start again"
  let wasm_ready;
  const wasm_started = new Promise((resolve) => { wasm_ready = resolve; });

  window.Module = {
    print: (text) => (captured ? captured.push(text) : console.log(text)),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => wasm_ready(),
  };

  async function fetch_bytes(name) {
    try {
      const response = await fetch(name);
      if (!response.ok) return null;
      return new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      return null;
    }
  }
  const fetched = Promise.all(['orvane.dat', 'orvane-raster.dat', 'levels.txt'].map(fetch_bytes));

  function call(name, types, args) {
    return Module.ccall(name, 'number', types, args);
  }

  function show_notice(text, offer_shipped) {
    notice_text.textContent = text;
    document.getElementById('notice-shipped').hidden = !offer_shipped;
    notice.hidden = false;
  }
  function hide_notice() {
    notice.hidden = true;
    notice_text.textContent = '';
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const k = Math.max(1, Math.floor(Math.min(box.width * ratio / W, box.height * ratio / H)));
    canvas.style.width = W * k / ratio + 'px';
    canvas.style.height = H * k / ratio + 'px';
  }

  // The rows that changed go onto the canvas; the rest of it shows them already.
  function present() {
    const rows = Module._web_changed_rows();
    if (rows >= 0) {
      const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, Module._web_rgba(), W * H * 4);
      const first = rows >> 16, last = rows & 0xffff;
      context.putImageData(new ImageData(pixels, W, H), 0, 0, 0, first, W, last - first + 1);
    }
    if (first_frame_ms === null) first_frame_ms = performance.now();
    frames++;
  }

  function started(how, label) {
    running = true;
    has_ended = false;
    gesture_seen = false;
    restart = how;
    status.textContent = label;
    ended_panel.hidden = true;
    present();
    canvas.focus();
  }

  function start_shipped() {
    hide_notice();
    if (!opened) return;
    if (call('web_start_file', ['string', 'string'], ['/levels.txt', 'levels.txt']) > 0)
      started(start_shipped, "The game's levels");
    else
      show_notice(Module.UTF8ToString(Module._web_message()), false);
  }

  function start_code(code) {
    hide_notice();
    if (!opened) return;
    if (call('web_start_code', ['string'], [code]) > 0) {
      started(() => start_code(code), 'A level from a link');
    } else {
      show_notice('This link does not hold a level: ' + Module.UTF8ToString(Module._web_message()) + '.', true);
    }
  }

  // The player's file goes through the game's own loader, under the name the player knows; when
  // no level loads, the game's message and the level check's reason.
  function start_player_file(name, bytes) {
    hide_notice();
    if (!opened) return;
    const path = '/player/' + name.replace(/[\/\0]/g, '_');
    try {
      Module.FS.mkdir('/player');
    } catch (e) {
      // already there
    }
    Module.FS.writeFile(path, bytes);
    const n = call('web_start_file', ['string', 'string'], [path, name]);
    if (n > 0) {
      started(() => start_player_file(name, bytes), `${name}: ${n} ${n === 1 ? 'level' : 'levels'}`);
      return;
    }
    const text = Module.UTF8ToString(Module._web_message());
    captured = [];
    call('web_check_file', ['string'], [path]);
    const reasons = captured.filter((line) => line.startsWith(path + ':'))
      .map((line) => name + line.slice(path.length));
    captured = null;
    show_notice(text + (reasons.length ? '\n' + reasons.join('\n') : ''), !running);
  }

  async function open_file(file) {
    if (!file) return;
    if (file.size > MAX_LEVEL_FILE) {
      show_notice('Unable to load any levels from ' + file.name + '\nThe file is ' +
                  (file.size / 1048576).toFixed(1) + ' MB, far too large for a level file.', !running);
      return;
    }
    start_player_file(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  function link_code() {
    const match = /^#level=(.*)$/.exec(window.location.hash);
    return match ? decodeURIComponent(match[1]) : null;
  }

  function start_from_address() {
    const code = link_code();
    if (code !== null) start_code(code);
    else start_shipped();
  }

  function on_ended() {
    running = false;
    has_ended = true;
    status.textContent = '';
    ended_panel.hidden = false;
    document.getElementById('again').focus();
  }

  function loop(now) {
    // Rescheduled first, so that the loop goes on whatever happens below.
    window.requestAnimationFrame(loop);
    if (!running) return;
    const result = Module._web_frame(now);
    if (result >= 1) present();
    if (result === 2) on_ended();
  }

  // The mouse, in the game's pixels.
  function move(event) {
    if (!opened) return;
    const box = canvas.getBoundingClientRect();
    Module._web_mouse_move(Math.floor((event.clientX - box.left) * W / box.width),
                           Math.floor((event.clientY - box.top) * H / box.height));
  }
  const BUTTON_BITS = [1, 4, 2];  // the page's left, middle, right as the game's bits
  function gesture() {
    if (gesture_seen || !running) return;
    gesture_seen = true;
    Module._web_gesture();
  }
  canvas.addEventListener('pointermove', move);
  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    move(event);
    gesture();
    if (running && event.button < 3) Module._web_mouse_button(BUTTON_BITS[event.button], 1);
  });
  canvas.addEventListener('pointerup', (event) => {
    move(event);
    if (running && event.button < 3) Module._web_mouse_button(BUTTON_BITS[event.button], 0);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('pointerdown', gesture);
  window.addEventListener('keydown', (event) => {
    if (!running || event.target instanceof HTMLInputElement) return;
    gesture();
    // The desktop game's key buffer: Esc's scancode quits, every other key is read and dropped.
    if (event.key === 'Escape') {
      event.preventDefault();
      Module._web_key(59, 27);
    } else if (event.key.length === 1) {
      Module._web_key(0, event.key.charCodeAt(0) & 255);
    }
  });

  document.addEventListener('visibilitychange', () => {
    if (opened) Module._web_visible(document.hidden ? 0 : 1, performance.now());
  });
  window.addEventListener('resize', fit);
  window.addEventListener('hashchange', () => {
    if (link_code() !== null) start_code(link_code());
  });

  document.getElementById('open').addEventListener('change', (event) => {
    open_file(event.target.files[0]);
    event.target.value = '';
  });
  document.getElementById('shipped').addEventListener('click', start_shipped);
  document.getElementById('link').addEventListener('click', () => {
    const code = running ? Module.UTF8ToString(Module._web_level_code()) : '';
    if (!code) return;
    const address = window.location.href.replace(/#.*$/, '') + '#level=' + code;
    show_notice('The address of this level:\n' + address, false);
    if (navigator.clipboard) navigator.clipboard.writeText(address).catch(() => {});
  });
  document.getElementById('notice-shipped').addEventListener('click', start_shipped);
  document.getElementById('notice-close').addEventListener('click', hide_notice);
  document.getElementById('again').addEventListener('click', () => {
    if (restart) restart();
    gesture();
  });
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop_panel.hidden = false;
  });
  window.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) drop_panel.hidden = true;
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    drop_panel.hidden = true;
    if (event.dataTransfer && event.dataTransfer.files.length) open_file(event.dataTransfer.files[0]);
  });

  async function boot() {
    fit();
    const [dat, raster, levels] = await fetched;
    await wasm_started;
    const FS = Module.FS;
    if (dat) FS.writeFile('/orvane.dat', dat);
    if (raster) FS.writeFile('/orvane-raster.dat', raster);
    if (levels) FS.writeFile('/levels.txt', levels);
    if (!call('web_open', ['string', 'string'], ['/orvane.dat', '/orvane-raster.dat'])) {
      show_notice(Module.UTF8ToString(Module._web_message()), false);
      return;
    }
    opened = true;
    start_from_address();
    window.requestAnimationFrame(loop);
  }
  boot();

  // Test hook: see the top of this file.
  async function test_frames(base, names) {
    const native = {};
    for (const name of names.concat(['run'])) {
      native[name] = await fetch_bytes(base + '/' + name + '.raw');
      if (!native[name]) return {error: 'no ' + name + '.raw'};
    }
    const report = {frames: 0, shots: [], run_frames: 0, differences: []};
    const size = W * H;
    Module.onTestFrame = (kind, name, index, pointer) => {
      const got = Module.HEAPU8.subarray(pointer, pointer + size);
      const want = kind === 0 ? native[name] : native.run.subarray(index * size, (index + 1) * size);
      report.frames++;
      if (kind === 0) report.shots.push(name);
      else report.run_frames++;
      if (want.length !== size) {
        report.differences.push({name, index, why: 'the desktop dump has no such frame'});
        return;
      }
      for (let i = 0; i < size; i++)
        if (got[i] !== want[i]) {
          let count = 0;
          for (let j = i; j < size; j++) if (got[j] !== want[j]) count++;
          report.differences.push({name, index, x: i % W, y: Math.floor(i / W), got: got[i], want: want[i], pixels: count});
          return;
        }
    };
    running = false;
    const handed = call('web_test_frames', ['string', 'string', 'number'], ['/levels.txt', '/solutions.txt', 300]);
    Module.onTestFrame = null;
    if (handed < 0) report.error = Module.UTF8ToString(Module._web_message());
    report.run_frames_in_dump = native.run.length / size;
    return report;
  }

  window.orvane = {
    running: () => running,
    ended: () => has_ended,
    frames: () => frames,
    ticks: () => (opened ? Module._web_logic_time() : 0),
    fast: () => (opened && Module._web_fast() === 1),
    level: () => (opened ? Module._web_level_number() : 0),
    level_code: () => (opened ? Module.UTF8ToString(Module._web_level_code()) : ''),
    state: () => ['none', 'editing', 'running', 'failed', 'solved', 'credits'][(opened ? Module._web_state() : -1) + 1],
    // The screen points that solve level n by the solutions file at url (fetched into the page).
    solution_clicks: async (url, n) => {
      Module.FS.writeFile('/solutions.txt', await fetch_bytes(url));
      const json = Module.UTF8ToString(call('web_test_solution_clicks', ['string', 'number'], ['/solutions.txt', n]));
      return json ? JSON.parse(json) : null;
    },
    button: (name) => {
      const p = call('web_test_button_point', ['string'], [name]);
      return p < 0 ? null : [p >> 16, p & 0xffff];
    },
    clock: () => performance.now(),
    notice: () => (notice.hidden ? '' : notice_text.textContent),
    status: () => status.textContent,
    first_frame: () => first_frame_ms,
    // Mean microseconds of a busy board's frame, from the game's tick to the canvas: loops of
    // ticks with their frames, less the same ticks alone. Ends the game.
    bench_frame: (frames) => {
      running = false;
      const loop = (draw) => {
        if (!Module._web_bench_begin()) return NaN;
        const t0 = performance.now();
        for (let i = 0; i < frames; i++) {
          Module._web_bench_frame(draw);
          if (draw) present();
        }
        return performance.now() - t0;
      };
      const with_frames = loop(1), ticks_alone = loop(0);
      return (with_frames - ticks_alone) * 1000 / frames;
    },
    buffer: () => Module.HEAPU8.slice(Module._web_pixels(), Module._web_pixels() + W * H),
    test_frames: async (base, names) => {
      const solutions = await fetch_bytes(base + '/solutions.txt');
      if (solutions) Module.FS.writeFile('/solutions.txt', solutions);
      return test_frames(base, names);
    },
  };
})();
