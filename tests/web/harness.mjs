// What the browser tests share: the built page served on a free port of 127.0.0.1, Debian's
// chromium headless with its files in the test's own scratch folder, the page opened and the game
// waited for, and a test's verdicts printed and counted.
import {mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {serve} from '../../scripts/serve-web.mjs';

export const SOURCE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The built page: ORVANE_WEB_DIR, as the test command's fixture builds it, else scripts/web.sh's.
export const WEB_DIR = process.env.ORVANE_WEB_DIR || join(SOURCE_DIR, 'build-web');

// A fresh folder of the test's own, under TMPDIR (ctest's scratch), removed when the test passes.
export function scratch_dir(name) {
  const base = process.env.TMPDIR || tmpdir();
  mkdirSync(base, {recursive: true});
  return mkdtempSync(join(base, `orvane-web-${name}-`));
}

// The page, with the stored solutions beside it under /solutions/ and any more folders of the
// test's own (mounts, as serve-web.mjs takes them).
export function start_server(mounts = {}) {
  return serve(WEB_DIR, 0, '127.0.0.1', {'/solutions/': join(SOURCE_DIR, 'tests/levels-tools'), ...mounts});
}

// Chromium's profile goes into scratch: playwright makes it in the test process's temporary
// folder. Chromium's own temporary files (its singleton socket among them, whose path must stay
// short) go into a fresh folder of their own under /tmp, removed when the browser closes.
// Nothing but 127.0.0.1 is reached.
export async function launch_browser(scratch, extra_args = []) {
  process.env.TMPDIR = scratch;
  const own_tmp = mkdtempSync('/tmp/orvane-chromium-');
  const browser = await chromium.launch({
    executablePath: process.env.ORVANE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    env: {...process.env, TMPDIR: own_tmp, HOME: scratch, XDG_CONFIG_HOME: scratch, XDG_CACHE_HOME: scratch},
    args: ['--no-sandbox', '--disable-gpu',
           '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-features=Translate,MediaRouter', ...extra_args],
  }).catch((e) => {
    rmSync(own_tmp, {recursive: true, force: true});
    throw e;
  });
  browser.on('disconnected', () => rmSync(own_tmp, {recursive: true, force: true}));
  return browser;
}

// A page at url, with the game running (or the page's notice up, when wait_running is false).
// Running means a tick has read the mouse: the game takes a button down at its first tick for one
// held since before the start, so a click before that would be no click.
export async function open_page(browser, url, {wait_running = true, viewport = {width: 1000, height: 760}} = {}) {
  const context = await browser.newContext({viewport});
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.goto(url);
  if (wait_running) {
    await page.waitForFunction(() => window.orvane && window.orvane.running() && window.orvane.ticks() > 0, null,
                               {timeout: 20000});
  }
  return page;
}

// The game's screen pixel (x, y) on the page, at the middle of the canvas pixel.
export async function screen_point(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return {x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480};
}

// A real click of the mouse at the game's pixel (x, y).
export async function click_screen(page, x, y, options = {}) {
  const p = await screen_point(page, x, y);
  await page.mouse.click(p.x, p.y, options);
}

// Waits until the game has run n more ticks.
export async function wait_ticks(page, n) {
  const until = (await page.evaluate(() => window.orvane.ticks())) + n;
  await page.waitForFunction((t) => window.orvane.ticks() >= t, until, {timeout: 30000 + n * 40});
}

// Verdicts: each check prints one line; run() prints the summary, cleans up and sets the status.
export function checker(test_name) {
  let failed = 0, passed = 0;
  return {
    check(ok, what, detail = '') {
      if (ok) passed++;
      else failed++;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? `: ${detail}` : ''}`);
      return ok;
    },
    async run(body, mounts = {}) {
      const scratch = scratch_dir(test_name);
      const server = await start_server(typeof mounts === 'function' ? mounts(scratch) : mounts);
      const browser = await launch_browser(scratch);
      try {
        await body({server, browser, scratch});
      } catch (e) {
        failed++;
        console.log(`FAIL ${test_name}: ${e.stack || e}`);
      } finally {
        await browser.close();
        await server.close();
      }
      console.log(`${test_name}: ${passed} passed, ${failed} failed`);
      if (failed === 0) rmSync(scratch, {recursive: true, force: true});
      else console.log(`${test_name}: scratch kept in ${scratch}`);
      process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
    },
  };
}
