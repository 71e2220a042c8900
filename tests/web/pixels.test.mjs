// The browser's frames are the desktop game's, byte for byte: every state orvane-shots draws and
// every frame of a shipped level's solved run (the first stored solution of 300 ticks or more),
// drawn by the page's own raster, held against orvane-frames' dumps of the same states drawn
// through Allegro.
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {SOURCE_DIR, WEB_DIR, checker, open_page} from './harness.mjs';

const FRAMES_TOOL = process.env.ORVANE_FRAMES_TOOL || join(SOURCE_DIR, 'build/tools/shots/orvane-frames');
const SOLUTIONS = join(SOURCE_DIR, 'tests/levels-tools/solutions.txt');

const t = checker('web_pixels');
await t.run(async ({server, browser, scratch}) => {
  const native = join(scratch, 'native');
  const names = readdirSync(native).filter((f) => f.endsWith('.raw') && f !== 'run.raw').map((f) => f.slice(0, -4)).sort();
  t.check(names.length >= 9, `orvane-frames dumped the screenshot states (${names.join(', ')})`);
  const page = await open_page(browser, server.url);
  const report = await page.evaluate(([base, shots]) => window.orvane.test_frames(base, shots), ['/native', names]);
  if (!t.check(!report.error, 'the page drew every state', report.error)) return;
  t.check(JSON.stringify([...report.shots].sort()) === JSON.stringify(names), 'the page drew the same screenshot states',
          report.shots.join(', '));
  t.check(report.run_frames >= 300 && report.run_frames === report.run_frames_in_dump,
          `the run has as many frames as the desktop's (${report.run_frames}, at least 300)`,
          `${report.run_frames} in the page, ${report.run_frames_in_dump} in the dump`);
  const shown = report.differences.slice(0, 5).map((d) =>
    `${d.name}${d.name === 'run' ? ` frame ${d.index}` : ''}: ${d.why || `first at ${d.x},${d.y} (${d.got} for ${d.want}), ${d.pixels} pixels`}`);
  t.check(report.differences.length === 0, `all ${report.frames} frames equal the desktop's byte for byte`,
          `${report.differences.length} differ: ${shown.join('; ')}`);
}, (scratch) => {
  // The reference frames, made before the server starts, from the very data file the page loads.
  const native = join(scratch, 'native');
  mkdirSync(native);
  execFileSync(FRAMES_TOOL, ['--dat', join(WEB_DIR, 'orvane.dat'), '--levels', join(SOURCE_DIR, 'assets/levels.txt'),
                             '--solutions', SOLUTIONS, native], {stdio: ['ignore', 'ignore', 'inherit']});
  copyFileSync(SOLUTIONS, join(native, 'solutions.txt'));
  return {'/native/': native};
});
