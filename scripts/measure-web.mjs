// The browser edition's figures, in headless chromium against the page served on 127.0.0.1:
// a busy board's frame in the page beside the desktop's off-screen frame in the same run, the
// time from navigation to the first frame, what the page transfers compressed, and the memory
// over minutes of play. node scripts/measure-web.mjs WEB_DIR NATIVE_BUILD [MINUTES]
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync, brotliCompressSync} from 'node:zlib';
import {click_screen, launch_browser, open_page, scratch_dir, start_server}
  from '../tests/web/harness.mjs';

const [web_dir, native, minutes_arg] = process.argv.slice(2);
const minutes = Number(minutes_arg || 10);
process.env.ORVANE_WEB_DIR = web_dir;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;

const scratch = scratch_dir('measure');
const server = await start_server();
const browser = await launch_browser(scratch);
try {
  // 1. A frame of the busy board: the page (wasm raster to RGBA, then the canvas) and the desktop
  // (Allegro off-screen, and the native raster), one after the other in this run.
  const rounds = [];
  for (let round = 0; round < 3; round++) {
    const page = await open_page(browser, server.url);
    // The engine compiles the wasm fast first and optimises what runs hot: one round unmeasured.
    await page.evaluate(() => window.orvane.bench_frame(2000));
    const web = await page.evaluate(() => window.orvane.bench_frame(2000));
    await page.close();
    const out = execFileSync(join(native, 'tools/measure/orvane-rastercost'),
      ['--dat', join(web_dir, 'orvane.dat'), '--raster', join(web_dir, 'orvane-raster.dat'),
       '--levels', join(web_dir, 'levels.txt'), '--frames', '2000'], {encoding: 'utf8'});
    const busy = /frame, busy run:\s+Allegro\s+([\d.]+) us\s+raster\s+([\d.]+) us/.exec(out);
    rounds.push({web_us: web, allegro_us: Number(busy[1]), native_raster_us: Number(busy[2])});
  }
  const web_us = median(rounds.map((r) => r.web_us));
  const allegro_us = median(rounds.map((r) => r.allegro_us)), raster_us = median(rounds.map((r) => r.native_raster_us));
  console.log(`frame, busy board (median of 3 rounds of 2000 frames):`);
  console.log(`  page: ${web_us.toFixed(0)} us (drawn, turned into the canvas's colours and put on it)`);
  console.log(`  desktop off-screen: Allegro ${allegro_us.toFixed(0)} us (native raster ${raster_us.toFixed(0)} us)`);
  console.log(`  page / desktop: ${(web_us / allegro_us).toFixed(2)}`);

  // 2. Navigation to the first frame on the canvas, a fresh browser context each time.
  const firsts = [];
  let transfer = null;
  for (let i = 0; i < 7; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.orvane && window.orvane.first_frame() !== null);
    firsts.push(await page.evaluate(() => window.orvane.first_frame()));
    // 3. What came over the wire, compressed by the server as static hosts do (gzip).
    transfer = await page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .map((e) => ({name: e.name.replace(/^.*\//, '') || 'index.html', bytes: e.transferSize, body: e.decodedBodySize})));
    await context.close();
  }
  console.log(`navigation to the first frame: median ${median(firsts).toFixed(0)} ms (${firsts.map((f) => f.toFixed(0)).join(', ')})`);
  const total = transfer.reduce((a, e) => a + e.bytes, 0), raw = transfer.reduce((a, e) => a + e.body, 0);
  console.log(`transfer, gzip as served: ${kb(total)} (${kb(raw)} uncompressed) in ${transfer.length} requests`);
  for (const e of transfer.sort((a, b) => b.bytes - a.bytes)) console.log(`  ${e.name}: ${kb(e.bytes)} of ${kb(e.body)}`);
  let gz9 = 0, br = 0;
  for (const f of readdirSync(web_dir)) {
    const bytes = readFileSync(join(web_dir, f));
    gz9 += gzipSync(bytes, {level: 9}).length;
    br += brotliCompressSync(bytes).length;
  }
  console.log(`  the folder as a whole: gzip -9 ${kb(gz9)}, brotli ${kb(br)}`);

  // 4. Minutes of play: the stored solutions clicked level after level, fast mode in each run,
  // the game started again after the last level or a stuck run; memory sampled every 30 s.
  const page = await open_page(browser, server.url);
  const cdp = await page.context().newCDPSession(page);
  const memory = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    return {js: heap.usedSize, wasm: await page.evaluate(() => Module.HEAPU8.length)};
  };
  const samples = [await memory()];
  const end = Date.now() + minutes * 60000;
  let next_sample = Date.now() + 30000, solved = 0;
  const run = await page.evaluate(() => window.orvane.button('run'));
  const board = await page.evaluate(() => window.orvane.button('board'));
  while (Date.now() < end) {
    const level = await page.evaluate(() => window.orvane.level());
    const clicks = await page.evaluate(([url, n]) => window.orvane.solution_clicks(url, n), [server.url + 'solutions/solutions.txt', level]);
    for (const [x, y] of clicks || []) {
      await click_screen(page, x, y);
      await page.waitForTimeout(80);
    }
    await page.waitForTimeout(150);
    await click_screen(page, run[0], run[1]);  // fast
    const done = await page.waitForFunction(() => ['solved', 'credits', 'failed'].includes(window.orvane.state()), null,
                                            {timeout: 60000}).then(() => true, () => false);
    const state = await page.evaluate(() => window.orvane.state());
    if (state === 'solved') {
      solved++;
      await click_screen(page, board[0], board[1]);
    } else {
      if (state === 'credits') solved++;
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.orvane.ended());
      await page.click('#again');
    }
    void done;
    await page.waitForTimeout(100);
    if (Date.now() >= next_sample) {
      samples.push(await memory());
      next_sample += 30000;
    }
  }
  samples.push(await memory());
  const js = samples.map((s) => s.js), wasm = samples.map((s) => s.wasm);
  console.log(`${minutes} minutes of play: ${solved} levels solved, ${await page.evaluate(() => window.orvane.frames())} frames`);
  console.log(`  JS heap after GC: first ${kb(js[0])}, last ${kb(js[js.length - 1])}, least ${kb(Math.min(...js))}, most ${kb(Math.max(...js))} (${samples.length} samples)`);
  console.log(`  wasm memory: first ${kb(wasm[0])}, last ${kb(wasm[wasm.length - 1])}, most ${kb(Math.max(...wasm))}`);
  // The first sample is the page before any play: what the first levels warm up is no leak.
  const warm = js.slice(1);
  console.log(`  JS heap from the first half minute of play on: ${kb(warm[0])} to ${kb(warm[warm.length - 1])}, least ${kb(Math.min(...warm))}, most ${kb(Math.max(...warm))}`);
  console.log(`  every sample (KB): ${js.map((b) => Math.round(b / 1024)).join(' ')}`);
} finally {
  await browser.close();
  await server.close();
}
