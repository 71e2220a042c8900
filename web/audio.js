// The game's sound in the browser. The game's code calls in here (src/shell/web/audio.cpp): the
// effects play through Web Audio at the volume and pan law of the native mixer, the music comes
// from DUMB in the game's wasm through an AudioWorklet, and the mute button silences both.
'use strict';

window.OrvaneAudio = (function () {
  // The native mixer's law, measured on its output: a voice at volume v (0-255) and pan p (0 left,
  // 255 right) reaches the left channel at 2v(255-p)/255^2 and the right at 2vp/255^2, each at
  // most at full scale; so a centred voice at volume 255 plays at full level on both sides.
  function side_gain(volume, side) {
    return Math.min(1, 2 * volume * side / (255 * 255));
  }
  function law(volume, pan) {
    return [side_gain(volume, 255 - pan), side_gain(volume, pan)];
  }
  // DUMB's Allegro player streams the music on one stereo voice at volume 255, pan 128.
  const MUSIC_GAIN = law(255, 128);
  // Queued in the worklet: about 1.5 s at 4096 frames a block, so that the page's thread can be
  // held up for a second (a long frame, a tab brought back) without a gap in the music.
  const MUSIC_AHEAD_BLOCKS = 16;

  const samples = {};            // data-file object -> AudioBuffer
  const live = new Set();        // effect voices still playing
  let context = null, master = null, effects = null, music_bus = null;
  let music = null;              // the worklet node, while the music plays
  let music_source = null;       // {rate, block, render(), pcm(frames)} from the game
  let gaps = 0, blocks_fed = 0;
  let muted = false;

  try {
    muted = window.localStorage.getItem('orvane.muted') === '1';
  } catch (e) {
    // storage can be off; the button still works for this page
  }

  function show_mute() {
    const button = document.getElementById('mute');
    if (!button) return;
    button.textContent = muted ? 'Sound: off' : 'Sound: on';
    button.setAttribute('aria-pressed', muted ? 'true' : 'false');
    button.title = muted ? 'Sound and music are off' : 'Sound and music are on';
  }

  function set_muted(on) {
    muted = on;
    if (master) master.gain.value = muted ? 0 : 1;
    try {
      window.localStorage.setItem('orvane.muted', muted ? '1' : '0');
    } catch (e) {
      // see above
    }
    show_mute();
  }

  function wire_mute() {
    const button = document.getElementById('mute');
    if (!button) return;
    button.addEventListener('click', () => set_muted(!muted));
    show_mute();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire_mute);
  else wire_mute();

  // A sample of the data file, kept until the game ends: 8- or 16-bit unsigned PCM as Allegro
  // stores it, channels interleaved.
  function load_sample(object, bits, channels, rate, frames, bytes) {
    if (rate < 3000 || rate > 768000 || frames <= 0) return;  // what an AudioBuffer can hold
    const buffer = new AudioBuffer({length: frames, numberOfChannels: channels, sampleRate: rate});
    for (let c = 0; c < channels; c++) {
      const out = buffer.getChannelData(c);
      for (let i = 0; i < frames; i++) {
        const k = i * channels + c;
        out[i] = bits === 8 ? (bytes[k] - 128) / 128 : ((bytes[2 * k] | bytes[2 * k + 1] << 8) - 32768) / 32768;
      }
    }
    samples[object] = buffer;
  }

  // One voice: the sample through a gain for each side. rate 0 keeps the sample's own pitch.
  function voice(object, rate, volume, pan) {
    const buffer = samples[object];
    if (!context || !buffer) return null;
    const source = new AudioBufferSourceNode(context, {buffer: buffer});
    if (rate) source.playbackRate.value = rate / buffer.sampleRate;
    const sides = [255 - pan, pan];
    const gains = law(volume, pan).map((gain) => new GainNode(context, {gain: gain}));
    const merger = new ChannelMergerNode(context, {numberOfInputs: 2});
    if (buffer.numberOfChannels === 1) {
      gains.forEach((g) => source.connect(g));
    } else {
      const split = new ChannelSplitterNode(context, {numberOfOutputs: 2});
      source.connect(split);
      gains.forEach((g, c) => split.connect(g, c));
    }
    gains.forEach((g, c) => g.connect(merger, 0, c));
    merger.connect(effects);
    const v = {source: source, gains: gains, sides: sides, merger: merger};
    source.onended = () => {
      merger.disconnect();
      live.delete(v);
    };
    live.add(v);
    source.start();
    return v;
  }

  function sample(object, volume, pan) {
    voice(object, 0, volume, pan);
  }

  // The volume falls in a straight line to 0 over fade_ms; where the law caps a side at full scale,
  // that side stays there until the falling volume comes under the cap.
  function tone(object, freq, volume, pan, fade_ms) {
    const v = voice(object, freq, volume, pan);
    if (!v) return;
    const now = context.currentTime, fade = fade_ms / 1000;
    v.gains.forEach((g, c) => {
      const full = 2 * volume * v.sides[c] / (255 * 255);
      g.gain.setValueAtTime(Math.min(1, full), now);
      if (full > 1) g.gain.setValueAtTime(1, now + fade * (1 - 1 / full));
      g.gain.linearRampToValueAtTime(0, now + fade);
    });
    v.source.stop(now + fade);
  }

  function feed(count) {
    if (!music || !music_source) return;
    for (let k = 0; k < count; k++) {
      const frames = music_source.render();
      const pcm = music_source.pcm(frames);
      const l = new Float32Array(frames), r = new Float32Array(frames);
      for (let i = 0; i < frames; i++) {
        l[i] = pcm[2 * i] / 32768 * MUSIC_GAIN[0];
        r[i] = pcm[2 * i + 1] / 32768 * MUSIC_GAIN[1];
      }
      music.port.postMessage({l: l, r: r}, [l.buffer, r.buffer]);
      if (frames) blocks_fed++;
    }
  }

  function start_music(source) {
    music_source = source;
    const ours = context;
    context.audioWorklet.addModule('audio-worklet.js').then(() => {
      if (context !== ours || !music_source || music) return;  // ended meanwhile
      music = new AudioWorkletNode(context, 'orvane-music', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
        processorOptions: {block: source.block, ahead: MUSIC_AHEAD_BLOCKS * source.block},
      });
      music.port.onmessage = (e) => {
        if (e.data.need) feed(e.data.need);
        if (e.data.gaps !== undefined) gaps = e.data.gaps;
      };
      music.connect(music_bus);
    }).catch((e) => console.warn('Orvane: no music, the audio worklet did not load: ' + e));
  }

  // The first gesture: the context is made inside it, as browsers ask; then the music starts.
  function start(source) {
    if (!context) {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      try {
        context = new AC({sampleRate: source.rate, latencyHint: 'interactive'});
      } catch (e) {
        context = new AC();  // a browser that cannot run at the music's rate resamples it
      }
      master = new GainNode(context, {gain: muted ? 0 : 1});
      effects = new GainNode(context);
      music_bus = new GainNode(context);
      effects.connect(master);
      music_bus.connect(master);
      master.connect(context.destination);
    }
    context.resume();
    gaps = 0;
    blocks_fed = 0;
    if (source.block) start_music(source);
  }

  // The game ended: the music stops and every voice is silenced at once.
  function stop() {
    music_source = null;
    if (music) {
      music.port.postMessage('stop');
      music.disconnect();
      music = null;
    }
    live.forEach((v) => {
      v.source.onended = null;
      try {
        v.source.stop();
      } catch (e) {
        // not started yet
      }
      v.merger.disconnect();
    });
    live.clear();
  }

  return {
    load_sample: load_sample,
    sample: sample,
    tone: tone,
    start: start,
    stop: stop,
    set_muted: set_muted,
    // For the tests: the law, where to listen, and how the music has gone.
    law: law,
    music_gain: MUSIC_GAIN,
    nodes: () => ({context: context, master: master, music: music_bus, effects: effects}),
    state: () => ({
      running: !!context && context.state === 'running',
      muted: muted,
      music: !!music,
      blocks: blocks_fed,
      gaps: gaps,
      voices: live.size,
    }),
  };
})();
