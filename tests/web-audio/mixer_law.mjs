// The browser's volume and pan law against the native mixer's output: every sound mixer_probe
// played, as the ALSA file capture recorded it, must come out of audio.js's law within a step of
// the 16-bit output.
//
//   node mixer_law.mjs CAPTURE.raw PROBE_LINES AUDIO_JS
import {readFileSync} from 'node:fs';
import vm from 'node:vm';

const [capture_path, lines_path, audio_js] = process.argv.slice(2);
const LEVEL = 8192;     // mixer_probe's constant sample
const TOLERANCE = 2;    // the mixer truncates; a step either way for the rest

// audio.js as a page runs it, with nothing of the page around it.
const page = {
  document: {readyState: 'complete', getElementById: () => null, addEventListener: () => {}},
  localStorage: {getItem: () => null, setItem: () => {}},
  console,
};
page.window = page;
vm.runInNewContext(readFileSync(audio_js, 'utf8'), page);
const audio = page.OrvaneAudio;

// The capture: unsigned 16-bit little-endian, left then right; the sounds are the runs of frames
// that are not silent.
const raw = readFileSync(capture_path);
const frames = Math.floor(raw.length / 4);
const side = (i, c) => raw.readUInt16LE(4 * i + 2 * c) - 32768;
const runs = [];
for (let i = 0; i < frames;) {
  if (side(i, 0) === 0 && side(i, 1) === 0) {
    i++;
    continue;
  }
  const start = i;
  while (i < frames && (side(i, 0) !== 0 || side(i, 1) !== 0)) i++;
  const middle = Math.floor((start + i) / 2);
  runs.push({frames: i - start, left: side(middle, 0), right: side(middle, 1)});
}

const played = readFileSync(lines_path, 'utf8').trim().split('\n').map((l) => l.split(' '));
let failed = 0;
if (runs.length !== played.length) {
  console.log(`FAIL the capture holds ${runs.length} sounds, the probe played ${played.length}`);
  process.exit(1);
}
played.forEach(([kind, a, b], k) => {
  const run = runs[k];
  let want, what;
  if (kind === 'sample') {
    want = audio.law(Number(a), Number(b)).map((g) => g * LEVEL);
    what = `sample at volume ${a}, pan ${b}`;
  } else {
    want = [Number(a) * audio.music_gain[0], Number(b) * audio.music_gain[1]];
    what = `music stream of ${a}, ${b}`;
  }
  const ok = Math.abs(run.left - want[0]) <= TOLERANCE && Math.abs(run.right - want[1]) <= TOLERANCE;
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}: native ${run.left} ${run.right}, browser ${want.map((x) => x.toFixed(1)).join(' ')}`);
});
console.log(`mixer law: ${played.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
