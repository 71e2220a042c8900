// A hidden page stops the game's clock, and coming back goes on from there: no burst of the
// ticks that fell while nobody looked, whether the page said it was hidden (a background tab) or
// was only held up without a word (a suspended tab, a machine asleep).
import {checker, open_page} from './harness.mjs';

const t = checker('web_hidden');
await t.run(async ({server, browser}) => {
  const page = await open_page(browser, server.url);
  // Headless chromium never hides a page itself: the page is told so as a browser tells it.
  async function set_visibility(state) {
    await page.evaluate((s) => {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => s});
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => s === 'hidden'});
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
  }
  // Ticks run up to two frames after the page runs again.
  const two_frames = () => page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(window.orvane.ticks())));
  }));
  const cases = [
    {name: 'hidden for 4 s', hide: true, ms: 4000},
    {name: 'stalled for 3 s without a word', hide: false, ms: 3000},
  ];
  for (const c of cases) {
    await page.waitForTimeout(300);
    const before = await page.evaluate(() => window.orvane.ticks());
    if (c.hide) await set_visibility('hidden');
    if (c.hide) {
      // Headless chromium goes on running the page's frames: the clock stands still all the same.
      await page.waitForTimeout(c.ms);
      const while_hidden = await page.evaluate(() => window.orvane.ticks());
      t.check(while_hidden - before <= 2, `${c.name}: no tick runs while hidden`, `${while_hidden - before} ticks`);
      await set_visibility('visible');
    } else {
      // No frame for that long: the page's thread held, as a suspended tab's is.
      await page.evaluate((ms) => {
        const until = performance.now() + ms;
        while (performance.now() < until) {}
      }, c.ms);
    }
    // A couple of ticks for the frames around the pause, never the seconds missed.
    const after = await two_frames();
    t.check(after - before <= 8, `${c.name}: coming back runs no burst`,
            `${after - before} ticks across the pause (${c.ms / 20} were missed)`);
    const start = await page.evaluate(() => [window.orvane.ticks(), performance.now()]);
    await page.waitForTimeout(1000);
    const end = await page.evaluate(() => [window.orvane.ticks(), performance.now()]);
    const rate = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
    t.check(rate > 40 && rate < 60, `${c.name}: the game goes on at its pace afterwards`, `${rate.toFixed(1)} ticks a second`);
  }
});
