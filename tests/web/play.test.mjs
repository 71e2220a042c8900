// A shipped level solved by real clicks on the canvas, from its stored solution, each click
// shorter than a tick; then on to the next level. On a window twice the game's size, so that the
// canvas is scaled and every click is mapped back. Then Esc and the quit button end the game, the
// music stops, and the page offers to start again.
import {checker, click_screen, open_page, wait_ticks} from './harness.mjs';

const LEVEL = 1;
const t = checker('web_play');
await t.run(async ({server, browser}) => {
  const page = await open_page(browser, server.url, {viewport: {width: 1400, height: 1100}});
  const look = await page.evaluate(() => {
    const s = getComputedStyle(document.getElementById('screen'));
    return {width: s.width, height: s.height, cursor: s.cursor, rendering: s.imageRendering};
  });
  t.check(look.width === '1280px' && look.height === '960px', 'the canvas is scaled by a whole multiple to fit',
          JSON.stringify(look));
  t.check(look.cursor === 'none' && ['pixelated', 'crisp-edges'].includes(look.rendering), 'crisp pixels, and no system cursor over the canvas',
          JSON.stringify(look));

  const clicks = await page.evaluate(([url, n]) => window.orvane.solution_clicks(url, n),
                                     [server.url + 'solutions/solutions.txt', LEVEL]);
  if (!t.check(clicks && clicks.length >= 3, `level ${LEVEL} has a stored solution`)) return;
  for (const [x, y] of clicks) {
    await click_screen(page, x, y);  // press and release at once: well within one tick
    // The page may take the events in after the next frame: a few ticks for each.
    await wait_ticks(page, 3);
  }
  await page.waitForFunction(() => window.orvane.state() !== 'editing', null, {timeout: 5000}).catch(() => {});
  t.check(await page.evaluate(() => window.orvane.state()) !== 'editing', 'the start button starts the run');
  await page.waitForFunction(() => window.orvane.state() === 'solved', null, {timeout: 60000}).catch(() => {});
  t.check(await page.evaluate(() => window.orvane.state()) === 'solved', `level ${LEVEL} is solved`,
          await page.evaluate(() => window.orvane.state()));
  const board = await page.evaluate(() => window.orvane.button('board'));
  await click_screen(page, board[0], board[1]);
  await wait_ticks(page, 2);
  const next = await page.evaluate(() => [window.orvane.level(), window.orvane.state()]);
  t.check(next[0] === LEVEL + 1 && next[1] === 'editing', 'a click on the board goes on to the next level', JSON.stringify(next));

  // Esc, then the quit button after starting again: each ends the game; the loop stops.
  const quit = await page.evaluate(() => window.orvane.button('quit'));
  const ways = {
    'Esc': () => page.keyboard.press('Escape'),
    'the quit button': () => click_screen(page, quit[0], quit[1]),
  };
  const music = () => page.evaluate(() => window.OrvaneAudio && window.OrvaneAudio.state().music);
  for (const [way, end] of Object.entries(ways)) {
    await page.waitForFunction(() => window.OrvaneAudio && window.OrvaneAudio.state().music, null, {timeout: 10000})
      .catch(() => {});
    const playing = await music();
    await end();
    await page.waitForFunction(() => window.orvane.ended(), null, {timeout: 5000}).catch(() => {});
    const ended = await page.evaluate(() => [window.orvane.ended(), window.orvane.running(),
                                             !document.getElementById('ended').hidden, window.orvane.ticks()]);
    await page.waitForTimeout(300);
    const later = await page.evaluate(() => window.orvane.ticks());
    t.check(ended[0] && !ended[1] && ended[2] && later === ended[3], `${way} ends the game and the page says so`,
            JSON.stringify([...ended, later]));
    t.check(playing && !(await music()), `${way} stops the music that played`, `before ${playing}, after ${await music()}`);
    await page.click('#again');
    await page.waitForFunction(() => window.orvane.running(), null, {timeout: 5000}).catch(() => {});
    const again = await page.evaluate(() => [window.orvane.running(), window.orvane.level(), window.orvane.state()]);
    t.check(again[0] && again[1] === 1 && again[2] === 'editing', `after ${way}, the page starts the game again`,
            JSON.stringify(again));
    await wait_ticks(page, 2);
  }
});
