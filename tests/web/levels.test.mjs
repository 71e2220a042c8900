// Levels from elsewhere: a player's level file opened with the file button or dropped on the
// page goes through the game's loader; a file with no complete level gets the game's message and
// the level check's reason; a link's level is played, and a bad link is refused with its reason,
// the game's own levels offered instead.
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {SOURCE_DIR, checker, open_page} from './harness.mjs';

const TOOL = process.env.ORVANE_LEVELS_TOOL || join(SOURCE_DIR, 'build/orvane-levels');
const tool = (args) => {
  try {
    return execFileSync(TOOL, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
  } catch (e) {
    return e.stdout;  // check's warnings end with status 1 or 2
  }
};
const shipped = readFileSync(join(SOURCE_DIR, 'assets/levels.txt'), 'utf8');
// A player's file: the game's last two levels, in the other order.
const blocks = shipped.trim().split(/\n\s*\n/);
const mine = blocks[blocks.length - 1] + '\n\n' + blocks[blocks.length - 2] + '\n';

const t = checker('web_levels');
await t.run(async ({server, browser, scratch}) => {
  const mine_path = join(scratch, 'mine.txt');
  writeFileSync(mine_path, mine);
  const code_of = (file, n) => tool(['link', file, '--level', String(n), '--base', 'x/']).trim().replace(/^x\/#level=/, '');

  // The file button and a drop, each with the player's file: both of its levels, in its order.
  const page = await open_page(browser, server.url);
  const shipped_code = await page.evaluate(() => window.orvane.level_code());
  t.check(shipped_code === code_of(join(SOURCE_DIR, 'assets/levels.txt'), 1), 'the page starts on the shipped level 1');
  const ways = {
    'the file button': async (name, text) => {
      await page.setInputFiles('#open', {name, mimeType: 'text/plain', buffer: Buffer.from(text, 'latin1')});
    },
    'a drop on the page': async (name, text) => {
      const transfer = await page.evaluateHandle(([n, s]) => {
        const d = new DataTransfer();
        d.items.add(new File([Uint8Array.from(s, (c) => c.charCodeAt(0))], n, {type: 'text/plain'}));
        return d;
      }, [name, text]);
      await page.dispatchEvent('#stage', 'drop', {dataTransfer: transfer});
    },
  };
  for (const [way, open] of Object.entries(ways)) {
    await page.evaluate(() => window.orvane.level_code());  // settle
    await open('mine.txt', mine);
    await page.waitForFunction(() => window.orvane.status().startsWith('mine.txt'), null, {timeout: 5000}).catch(() => {});
    const got = await page.evaluate(() => [window.orvane.status(), window.orvane.level_code(), window.orvane.level()]);
    t.check(got[0] === 'mine.txt: 2 levels' && got[1] === code_of(mine_path, 1) && got[2] === 1,
            `${way}: the player's file is played from its level 1`, JSON.stringify(got));
  }

  // Files that hold no complete level: the game's message with the check's reason, which is the
  // native orvane-levels check's line for the same file; the game already running goes on.
  const rows = mine.split('\n');
  const bad_files = [
    {name: 'cut.txt', text: rows.slice(0, 4).join('\n') + '\n'},
    {name: 'shouting.txt', text: mine.replace('#', 'W')},
    {name: 'empty.txt', text: ''},
    {name: 'noise.bin', text: String.fromCharCode(...Array.from({length: 300}, (_, i) => (i * 37 + 11) % 256))},
  ];
  for (const f of bad_files) {
    const path = join(scratch, f.name);
    writeFileSync(path, Buffer.from(f.text, 'latin1'));
    const reasons = tool(['check', path]).split('\n').filter((l) => l.startsWith(path + ':'))
      .map((l) => f.name + l.slice(path.length));
    await ways['the file button'](f.name, f.text);
    await page.waitForFunction(() => window.orvane.notice() !== '', null, {timeout: 5000}).catch(() => {});
    const notice = await page.evaluate(() => window.orvane.notice());
    const want = [`Unable to load any levels from ${f.name}`, ...reasons].join('\n');
    t.check(notice === want && reasons.length > 0, `${f.name}: the game's message and the check's reason`,
            `${JSON.stringify(notice)} instead of ${JSON.stringify(want)}`);
    t.check(await page.evaluate(() => window.orvane.running() && window.orvane.status().startsWith('mine.txt')),
            `${f.name}: the game goes on with the levels it had`);
    await page.click('#notice-close');
  }
  const big = 'x'.repeat(5 << 20);
  await page.setInputFiles('#open', {name: 'huge.txt', mimeType: 'text/plain', buffer: Buffer.from(big)});
  await page.waitForFunction(() => window.orvane.notice() !== '', null, {timeout: 5000}).catch(() => {});
  t.check((await page.evaluate(() => window.orvane.notice())).startsWith('Unable to load any levels from huge.txt'),
          'a file far too large is refused before it is read');
  await page.close();

  // Links: a good one plays its level alone; bad ones say why and offer the shipped levels.
  const good = code_of(mine_path, 2);
  const linked = await open_page(browser, `${server.url}#level=${good}`);
  t.check(await linked.evaluate((c) => window.orvane.level_code() === c && window.orvane.status() === 'A level from a link', good),
          "a link's level is played");
  await linked.close();
  const bad_links = [
    {code: 'hello', reason: 'does not begin with its version number'},
    {code: good.slice(0, 20), reason: 'cut short'},
    {code: good.slice(0, good.length - 3), reason: 'damaged or incomplete'},
    {code: good.slice(0, 30) + (good[30] === 'A' ? 'B' : 'A') + good.slice(31), reason: 'damaged or incomplete'},
    {code: '7' + good.slice(1), reason: 'of version 7'},
    {code: good.slice(0, 9) + '%21' + good.slice(10), reason: "holds '!' at character 10"},
    {code: '', reason: 'is empty'},
  ];
  for (const b of bad_links) {
    const p = await open_page(browser, `${server.url}#level=${b.code}`, {wait_running: false});
    await p.waitForFunction(() => window.orvane && window.orvane.notice() !== '', null, {timeout: 20000}).catch(() => {});
    const notice = await p.evaluate(() => window.orvane.notice());
    t.check(notice.startsWith('This link does not hold a level: the level code') && notice.includes(b.reason) &&
            !(await p.evaluate(() => window.orvane.running())), `link "${b.code.slice(0, 24)}": refused, saying ${b.reason}`, notice);
    await p.click('#notice-shipped');
    const after = await p.evaluate(() => [window.orvane.running(), window.orvane.level_code(), window.orvane.notice()]);
    t.check(after[0] && after[1] === shipped_code && after[2] === '', `link "${b.code.slice(0, 24)}": the shipped levels are offered`,
            JSON.stringify(after));
    await p.close();
  }
});
