// The page's sound in headless chromium: the music plays without gaps, even with the page's thread
// held up for a second, and is not silent; a click
// on the reset button adds the click sound panned by the pointer's x by the native mixer's law,
// the selection tone sounds at its pitch and fades out, and the mute button silences everything
// while the music goes on, and is remembered.
//
// What the page sends to the speakers is recorded by a worklet tapped on its master output and on
// its music alone; their difference is what the effects add.
import {checker, click_screen, open_page} from '../web/harness.mjs';

// Sums of squares per channel of the master output, the music alone, and their difference; and
// how often the difference (left plus right) changes sign while it sounds, for its pitch.
const TAP = `
class OrvaneTap extends AudioWorkletProcessor {
  constructor() {
    super();
    this.reset();
    this.port.onmessage = () => { this.port.postMessage(this.sums); this.reset(); };
  }
  reset() {
    this.sums = {frames: 0, master: [0, 0], music: [0, 0], effects: [0, 0], crossings: 0, sounding: 0};
    this.last = 0;
  }
  process(inputs) {
    const [master, music] = inputs;
    if (!master.length) return true;
    const n = master[0].length;
    for (let c = 0; c < 2; c++) {
      const a = master[c], m = music.length ? music[c] : null;
      for (let i = 0; i < n; i++) {
        const x = a[i], y = m ? m[i] : 0;
        this.sums.master[c] += x * x;
        this.sums.music[c] += y * y;
        this.sums.effects[c] += (x - y) * (x - y);
      }
    }
    for (let i = 0; i < n; i++) {
      const e = master[0][i] + master[1][i] - (music.length ? music[0][i] + music[1][i] : 0);
      if (Math.abs(e) < 1e-4) continue;
      this.sums.sounding++;
      if (this.last && Math.sign(e) !== this.last) this.sums.crossings++;
      this.last = Math.sign(e);
    }
    this.sums.frames += n;
    return true;
  }
}
registerProcessor('orvane-tap', OrvaneTap);`;

// RMS in 16-bit units, per channel.
function rms(sums, what) {
  return sums[what].map((s) => Math.sqrt(s / Math.max(1, sums.frames)) * 32768);
}

const t = checker('web_audio');
await t.run(async ({server, browser}) => {
  const page = await open_page(browser, server.url);
  const state = () => page.evaluate(() => OrvaneAudio.state());

  t.check(!(await state()).running, 'no sound before the first gesture');
  // The first click, on the level number, where it does nothing but start the sound.
  await click_screen(page, 560, 472);
  await page.waitForFunction(() => OrvaneAudio.state().running && OrvaneAudio.state().blocks > 2, null, {timeout: 10000});
  await page.evaluate(async (source) => {
    const {context, master, music} = OrvaneAudio.nodes();
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
    const tap = new AudioWorkletNode(context, 'orvane-tap',
      {numberOfInputs: 2, numberOfOutputs: 1, channelCount: 2, channelCountMode: 'explicit'});
    master.connect(tap, 0, 0);
    music.connect(tap, 0, 1);
    const sink = new GainNode(context, {gain: 0});  // pulls the tap along with the output
    tap.connect(sink);
    sink.connect(context.destination);
    window.read_tap = () => new Promise((done) => {
      tap.port.onmessage = (e) => done(e.data);
      tap.port.postMessage('read');
    });
  }, TAP);
  const read = () => page.evaluate(() => window.read_tap());
  const record = async (ms) => {
    await read();
    await page.waitForTimeout(ms);
    return read();
  };

  const quiet = await record(1500);
  const music = rms(quiet, 'music'), alone = rms(quiet, 'effects');
  console.log(`music alone: RMS left ${music[0].toFixed(1)} right ${music[1].toFixed(1)} over ${quiet.frames} frames`);
  t.check(quiet.frames > 44100, 'the audio runs', `${quiet.frames} frames in 1.5 s`);
  t.check(music[0] > 50 && music[1] > 50, 'the music is not silent', music.join(' '));
  t.check(alone[0] < 0.01 && alone[1] < 0.01, 'only the music plays before the click', alone.join(' '));

  // The reset button clicks at pan 256 * 610 / 640 = 244: the left side at 2*128*11/255^2 and
  // the right one at 2*128*244/255^2, so the right is 244 / 11 times as loud.
  await click_screen(page, 610, 440);
  const click = await record(800);
  const effects = rms(click, 'effects');
  console.log(`click: RMS left ${effects[0].toFixed(2)} right ${effects[1].toFixed(2)}`);
  t.check(effects[1] > 100, 'a click adds the click sound', effects.join(' '));
  const ratio = effects[1] / effects[0];
  t.check(Math.abs(ratio / (244 / 11) - 1) < 0.01, "the click's sides are 244 : 11", `${ratio.toFixed(2)} : 1`);

  // The tone of tile kind 12 is an octave above kind 0's, and both have faded out after 300 ms.
  // Called as the game's tone hook calls it.
  const tone = async (freq, volume, pan) => {
    await read();
    await page.evaluate(([f, v, p]) => OrvaneAudio.tone(78, f, v, p, 300), [freq, volume, pan]);
    await page.waitForTimeout(200);
    const sounding = await read();
    await page.waitForTimeout(300);
    await read();
    await page.waitForTimeout(300);
    return [sounding, await read()];
  };
  const [low, low_after] = await tone(22050, 255, 8);
  const [high, high_after] = await tone(44100, 127, 200);
  const pitch = (x) => x.crossings / Math.max(1, x.sounding);
  console.log(`tone: ${(pitch(low) * 44100).toFixed(0)} and ${(pitch(high) * 44100).toFixed(0)} sign changes a second`);
  t.check(low.sounding > 4410 && high.sounding > 4410, 'the tone sounds', `${low.sounding} ${high.sounding} frames`);
  t.check(Math.abs(pitch(high) / pitch(low) - 2) < 0.05, 'kind 12 sounds an octave above kind 0',
          `${(pitch(high) / pitch(low)).toFixed(3)} times as high`);
  t.check([low_after, high_after].every((x) => rms(x, 'effects').every((v) => v < 0.01)), 'the tone fades out in 300 ms');

  // The page's thread held up for a second, as by a long frame: the worklet plays what it holds.
  await page.evaluate(() => {
    const until = performance.now() + 1000;
    while (performance.now() < until) {}
  });
  await page.waitForTimeout(300);
  t.check((await state()).gaps === 0, 'the music had no gaps, the page held up for 1 s included',
          `${(await state()).gaps} render quanta without music`);

  // Muted, the output is silent while the music goes on underneath.
  await page.click('#mute');
  const before = (await state()).blocks;
  const muted = await record(600);
  const now = await state();
  t.check(await page.textContent('#mute') === 'Sound: off' && await page.getAttribute('#mute', 'aria-pressed') === 'true',
          'the mute button says so');
  t.check(now.muted && now.blocks > before, 'the music goes on while muted', `${now.blocks - before} blocks`);
  t.check(rms(muted, 'master').every((x) => x === 0), 'muted, the page is silent', rms(muted, 'master').join(' '));
  await page.click('#mute');
  t.check(await page.textContent('#mute') === 'Sound: on', 'the mute button turns the sound back on');
  // A player's choice is kept for the next visit.
  await page.click('#mute');
  await page.reload();
  await page.waitForFunction(() => window.orvane && window.orvane.running(), null, {timeout: 20000});
  t.check(await page.textContent('#mute') === 'Sound: off' && (await state()).muted, 'the page remembers the sound off');
});
