// The web build played in a real browser with a phone's screen and touch: node web-test.mjs SITE
// DESKTOP_SPLASH.png [FIGURES.json]
//
// SITE is the folder scripts/web builds; DESKTOP_SPLASH.png the desktop build's screenshot of a
// first launch (the consent popup), which the page's canvas must match tile by tile. The browser is
// the machine's chromium (PELLA_CHROMIUM, else /usr/bin/chromium); nothing is downloaded. The page
// is served here on 127.0.0.1. FIGURES.json, when given, receives what was measured on the way;
// PELLA_WEB_SCREENSHOT, when set, names a PNG to receive the page on the first level.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const [site, desktopShot, figuresFile] = process.argv.slice(2);
if (!site || !desktopShot) {
  console.error('usage: node web-test.mjs SITE DESKTOP_SPLASH.png [FIGURES.json]');
  process.exit(2);
}

function fail(message) {
  throw new Error(message);
}

// ---- the site on loopback ----------------------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.resolve(site, '.' + (name === '/' ? '/index.html' : name));
  if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

// ---- pictures ----------------------------------------------------------------------------------
// A PNG (8-bit RGB or RGBA, not interlaced) as {width, height, rgb}.
function readPng(bytes) {
  let at = 8, width = 0, height = 0, type = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) fail('a PNG of a kind this test does not read');
    }
    if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? line[x - bpp] : 0, b = previous[x], c = x >= bpp ? previous[x - bpp] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + p) & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(rgb, (y * width + x) * 3, x * bpp, x * bpp + 3);
    previous = line;
  }
  return { width, height, rgb };
}

// The page's capture, its letterboxed game area sampled at the game's resolution, against the
// desktop's picture: tiles compare by mean colour (text rasterised by another library and
// resampled edges move by a pixel; a missing or misplaced picture moves a tile's mean far more).
function compareTiles(page, desktop, tile) {
  const scale = Math.min(page.width / desktop.width, page.height / desktop.height);
  const vw = desktop.width * scale, vh = desktop.height * scale;
  const vx = (page.width - vw) / 2, vy = (page.height - vh) / 2;
  let worst = { off: 0, x: 0, y: 0 };
  for (let ty = 0; ty < desktop.height; ty += tile)
    for (let tx = 0; tx < desktop.width; tx += tile) {
      const a = [0, 0, 0], b = [0, 0, 0];
      let count = 0;
      for (let y = ty; y < Math.min(desktop.height, ty + tile); ++y)
        for (let x = tx; x < Math.min(desktop.width, tx + tile); ++x) {
          const px = Math.min(page.width - 1, Math.floor(vx + (x + 0.5) * scale));
          const py = Math.min(page.height - 1, Math.floor(vy + (y + 0.5) * scale));
          for (let c = 0; c < 3; ++c) {
            a[c] += desktop.rgb[(y * desktop.width + x) * 3 + c];
            b[c] += page.rgb[(py * page.width + px) * 3 + c];
          }
          ++count;
        }
      for (let c = 0; c < 3; ++c) {
        const off = Math.abs(a[c] - b[c]) / count;
        if (off > worst.off) worst = { off, x: tx, y: ty };
      }
    }
  return worst;
}

// ---- the browser -------------------------------------------------------------------------------
const browser = await chromium.launch({
  executablePath: process.env.PELLA_CHROMIUM || '/usr/bin/chromium',
  // Root (CI's containers) cannot use chromium's sandbox.
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const figures = {};
const problems = [];
let page;

async function open(context, query = '') {
  page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push('console: ' + m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  const started = Date.now();
  await page.goto(address + query);
  await page.waitForFunction(() => window.pella && window.pella.firstFrameAt !== undefined, null, { timeout: 30000 });
  return Date.now() - started;
}

const pella = {
  whereIs: (name) => page.evaluate((n) => window.pella.whereIs(n), name),
  readFile: (file) => page.evaluate((f) => window.pella.readFile(f), file),
  runScript: (text) => page.evaluate((t) => window.pella.runScript(t), text),
};

// Waits until the named thing can be touched, then taps it with a finger.
async function tap(name, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const at = await pella.whereIs(name);
    if (!at.error) {
      await page.touchscreen.tap(at.x, at.y);
      return;
    }
    if (Date.now() > until) fail(`${name} never came to be touched: ${at.error}`);
    await page.waitForTimeout(100);
  }
}

// A finger pressed on one thing, moved across in steps and lifted on another.
async function drag(fromName, toName) {
  const from = await pella.whereIs(fromName), to = await pella.whereIs(toName);
  if (from.error || to.error) fail(`cannot drag ${fromName} onto ${toName}: ${from.error || to.error}`);
  const session = await page.context().newCDPSession(page);
  const touch = (type, x, y) =>
    session.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  await touch('touchStart', from.x, from.y);
  for (let i = 1; i <= 20; ++i) {
    await page.waitForTimeout(16);
    await touch('touchMove', from.x + ((to.x - from.x) * i) / 20, from.y + ((to.y - from.y) * i) / 20);
  }
  await touch('touchEnd');
}

const sent = async (id) => ((await pella.readFile('/data/analytics.jsonl')) || '').includes(id);

// Does `move` until the game sends `id`, as a player tries again when a touch came while a card or
// a cutscene still held the stage; a few tries at most.
async function retryUntilSent(id, move) {
  for (let attempt = 0; attempt < 4; ++attempt) {
    await move();
    const end = Date.now() + 6000;
    while (Date.now() < end) {
      if (await sent(id)) return;
      await page.waitForTimeout(100);
    }
  }
  fail(`the game never sent ${id}`);
}

try {
  // A first visit: consent, then the two tutorial levels with taps and a finger drag.
  const context = await browser.newContext(phone);
  figures.pageOpenToRuntimeMs = await open(context);
  figures.firstFrameMs = await page.evaluate(() => window.pella.firstFrameAt);
  await tap('consentAcceptBtn', 10000);
  await tap('tutorialNextBtn');
  figures.playableFirstLevelMs = await page.evaluate(() => performance.now());
  await page.waitForTimeout(600);
  // The README's picture of the game in a phone's browser, when asked for (scripts/web-figures).
  if (process.env.PELLA_WEB_SCREENSHOT) await page.screenshot({ path: process.env.PELLA_WEB_SCREENSHOT });
  await tap('rightBtn');
  await page.waitForTimeout(2200);
  await retryUntilSent('Gameplay:Level:1:Completed', () => tap('Gate'));
  if ((await page.evaluate(() => window.pella.audioState)) !== 'running') fail('the sound did not start after the first touch');
  await page.waitForTimeout(1500);
  await tap('successNext');
  await tap('Bag');
  await page.waitForTimeout(1800);
  await tap('newItemCloseBtn');
  await page.waitForTimeout(800);
  await tap('tutorialNextBtn');
  await page.waitForTimeout(500);
  await retryUntilSent('Gameplay:Level:2:Completed', () => drag('slot:0', 'Door'));

  // Frame times in play: the level standing, then a whole repaint (the canvas resized).
  await page.evaluate(() => (window.pella.frames.length = 0));
  await page.waitForTimeout(3000);
  const frames = await page.evaluate(() => window.pella.frames.slice());
  const sorted = frames.map((f) => f.ms).sort((a, b) => a - b);
  figures.playFrameMedianMs = sorted[Math.floor(sorted.length / 2)];
  figures.playFrameP95Ms = sorted[Math.floor(sorted.length * 0.95)];
  const painted = frames.filter((f) => f.drew).map((f) => f.paintMs).sort((a, b) => a - b);
  figures.paintMedianMs = painted.length ? painted[Math.floor(painted.length / 2)] : 0;
  // A whole repaint (what a resize or a scene change costs), five times.
  const wholes = [];
  for (let i = 0; i < 5; ++i) {
    await page.evaluate(() => ((window.pella.frames.length = 0), window.pella.repaintWhole()));
    await page.waitForTimeout(200);
    const whole = await page.evaluate(() => window.pella.frames.find((f) => f.whole));
    if (whole) wholes.push(whole.paintMs);
  }
  wholes.sort((a, b) => a - b);
  figures.wholeRepaintMedianMs = wholes[Math.floor(wholes.length / 2)];
  figures.pageMemoryBytes = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0) +
                                                     (window.Module && Module.HEAPU8 ? Module.HEAPU8.length : 0));

  // The progress outlives a reload: IndexedDB gave the files back.
  await page.waitForTimeout(500);
  await page.reload();
  await page.waitForFunction(() => window.pella && window.pella.firstFrameAt !== undefined, null, { timeout: 30000 });
  const prefs = JSON.parse((await pella.readFile('/data/prefs.json')) || 'null');
  if (!prefs || prefs.int.levelIndex !== 2 || prefs.int.Tutorial2Completed !== 1)
    fail('after a reload the progress is gone: ' + JSON.stringify(prefs));

  // The page hidden and shown again is the game's pause and resume: a returning player sees the
  // app-open ad. (Headless chromium never hides a page, so the page is told it is.)
  const shows = async () =>
    ((await pella.readFile('/data/analytics.jsonl')) || '').split('AdMob:AppOpenAd:Show').length - 1;
  // The launch's app-open ad is closed first, and the next one given time to load.
  await page.waitForTimeout(4000);
  await pella.runScript('ad-close\nwait 4\n');
  const shownBefore = await shows();
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  await setHidden(true);
  await page.waitForTimeout(500);
  if ((await page.evaluate(() => window.pella.audioState)) === 'running') fail('the sound went on while the page was hidden');
  await setHidden(false);
  const until = Date.now() + 15000;
  while ((await shows()) <= shownBefore) {
    if (Date.now() > until) fail('coming back to the page showed no app-open ad');
    await page.waitForTimeout(200);
  }
  await page.close();
  await context.close();

  // A fresh first launch on the fixed clock: the consent popup as the desktop build drew it.
  const fresh = await browser.newContext(phone);
  await open(fresh, '?headless');
  await pella.runScript('frames 3\n');
  await page.waitForTimeout(300);
  const shot = readPng(await page.screenshot());
  const worst = compareTiles(shot, readPng(fs.readFileSync(desktopShot)), 60);
  figures.worstTileDifference = worst.off;
  if (worst.off > 16) fail(`the page's consent popup differs from the desktop's at tile ${worst.x}, ${worst.y} by ${worst.off.toFixed(1)}`);
  await fresh.close();

  // Every later level's walkthrough, replayed in the page on the fixed clock as it is headless:
  // a returning player whose progress stands at the level.
  const later = await browser.newContext(phone);
  await open(later, '?headless');
  const started = Date.now();
  for (let level = 2; level <= 11; ++level) {
    await page.evaluate((levelIndex) => {
      window.pella.writeFile('/data/prefs.json', JSON.stringify({
        int: { Is_gdpr_consent_Set: 1, isFirstLaunch: 0, levelIndex, Tutorial1Completed: 1, Tutorial2Completed: 1 },
        float: {}, string: {},
      }));
      return window.pella.persist();
    }, level);
    await page.reload();
    await page.waitForFunction(() => window.pella && window.pella.firstFrameAt !== undefined, null, { timeout: 30000 });
    const walkthrough = await pella.readFile(`/pella/Levels/walkthroughs/${level}-solve.txt`);
    const outcome = await pella.runScript('wait 3\nad-close\nwait 7\n' + walkthrough);
    const stage = level + 1;
    if (!outcome.ok) fail(`the stage ${stage} walkthrough failed in the page: ${outcome.error}`);
    if (!((await pella.readFile('/data/analytics.jsonl')) || '').includes(`Gameplay:Level:${stage}:Completed`))
      fail(`the stage ${stage} walkthrough ran through without solving the level`);
  }
  figures.laterWalkthroughsSeconds = (Date.now() - started) / 1000;
  await later.close();

  if (problems.length) fail('the page reported:\n  ' + problems.join('\n  '));
  console.log('web test: passed ' + JSON.stringify(figures));
  if (figuresFile) fs.writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');
} catch (e) {
  console.error('web test: ' + e.message);
  console.error('web test: measured so far ' + JSON.stringify(figures));
  if (page) {
    const shot = path.join(os.tmpdir(), 'pella-web-test-failure.png');
    if (await page.screenshot({ path: shot }).then(() => true, () => false)) console.error('web test: the page then: ' + shot);
  }
  process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
}
