// The speed button and the tick rate by the page's clock: 50 ticks a second, 150 in fast mode,
// each within 1 % over 10 s; the button switches back again.
import {checker, click_screen, open_page} from './harness.mjs';

const t = checker('web_speed');
await t.run(async ({server, browser}) => {
  const page = await open_page(browser, server.url);
  // Ticks and the page's clock read in an animation frame, after the game's pass of that frame.
  const sample = () => page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame((now) => resolve([window.orvane.ticks(), now]))));
  async function rate_over(ms) {
    const [t0, c0] = await sample();
    await page.waitForTimeout(ms);
    const [t1, c1] = await sample();
    return {rate: (t1 - t0) / ((c1 - c0) / 1000), seconds: (c1 - c0) / 1000};
  }
  const run = await page.evaluate(() => window.orvane.button('run'));
  // A board must exist for the button to switch the speed: start the level as loaded (its run
  // ends at once or rolls on; either way the board stays, and so does the speed).
  await click_screen(page, run[0], run[1]);
  await page.waitForFunction(() => window.orvane.state() !== 'editing');
  for (const [fast, want] of [[false, 50], [true, 150]]) {
    if (fast) {
      await click_screen(page, run[0], run[1]);
      await page.waitForFunction(() => window.orvane.fast());
    }
    const {rate, seconds} = await rate_over(10000);
    const error = Math.abs(rate - want) / want;
    t.check(seconds >= 10 && error <= 0.01,
            `${want} ticks a second ${fast ? 'in fast mode' : 'at normal speed'} (${rate.toFixed(2)} over ${seconds.toFixed(2)} s)`);
  }
  await click_screen(page, run[0], run[1]);
  await page.waitForFunction(() => !window.orvane.fast(), null, {timeout: 5000}).catch(() => {});
  t.check(!(await page.evaluate(() => window.orvane.fast())), 'the speed button switches fast mode off again');
  const {rate} = await rate_over(2000);
  t.check(Math.abs(rate - 50) < 3, 'and the rate is back to 50', rate.toFixed(2));
});
