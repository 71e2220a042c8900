// The README's picture of the browser edition (docs/web.png): the page in headless chromium with
// a shipped level opened from its link and being solved by its stored solution, caught mid-run.
// node scripts/web-picture.mjs WEB_DIR NATIVE_BUILD OUT.png [LEVEL]
import {execFileSync} from 'node:child_process';
import {renameSync} from 'node:fs';
import {join} from 'node:path';
import {click_screen, launch_browser, open_page, scratch_dir, start_server, wait_ticks, SOURCE_DIR}
  from '../tests/web/harness.mjs';

const [web_dir, native, out, level_arg] = process.argv.slice(2);
if (!web_dir || !native || !out) {
  console.error('usage: node scripts/web-picture.mjs WEB_DIR NATIVE_BUILD OUT.png [LEVEL]');
  process.exit(2);
}
process.env.ORVANE_WEB_DIR = web_dir;
const level = Number(level_arg || 27);
const link = execFileSync(join(native, 'orvane-levels'), ['link', join(SOURCE_DIR, 'assets/levels.txt'), '--level',
                                                          String(level), '--base', '/'], {encoding: 'utf8'}).trim();
const server = await start_server();
const browser = await launch_browser(scratch_dir('picture'));
try {
  const page = await open_page(browser, server.url + link.slice(1), {viewport: {width: 760, height: 540}});
  const clicks = await page.evaluate(([url, n]) => window.orvane.solution_clicks(url, n),
                                     [server.url + 'solutions/solutions.txt', level]);
  for (const [x, y] of clicks) {
    await click_screen(page, x, y);
    await wait_ticks(page, 3);
  }
  await wait_ticks(page, 70);
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + box.width * 0.8, box.y + box.height * 0.7);
  await wait_ticks(page, 2);
  await page.screenshot({path: out + '.tmp.png'});
  renameSync(out + '.tmp.png', out);
  console.log(out);
} finally {
  await browser.close();
  await server.close();
}
