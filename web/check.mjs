// Drives the browser build in headless chromium with a touch screen: the start
// screen draws, a tap opens the cards and the letter's name is read from the
// pack, settings and the record of play survive a reload, a parent reaches
// the progress view through the gate and saves its table as a download at a
// sideways and an upright size, addresses with a query start the app, a
// browser in Arabic or Russian shows the texts in its language, and with the
// server gone the app starts again from the service worker's copy.
// Prints the figures and each step's time.
//   node web/check.mjs SITE_DIR CHROMIUM [OUT_DIR]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [site, executable, outDir = 'build/web/check'] = process.argv.slice(2);
const WIDTH = 1280, HEIGHT = 720;
const LIMITS = { firstVisitBytes: 15e6, firstFrameMs: 1500 };

const failures = [];
const fail = (what) => { failures.push(what); console.log(`  FAIL ${what}`); };
let passed = 0;
const check = (ok, what) => { if (ok) ++passed; else fail(what); return ok; };

// --- a static server that counts what it sends and answers "not modified" ----
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
let bytesSent = 0;
const sockets = new Set();
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.resolve(site, name);
  if (!file.startsWith(path.resolve(site) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  const stat = fs.statSync(file);
  const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
  const since = req.headers['if-modified-since'];
  const headers = { 'Last-Modified': modified.toUTCString(), 'Cache-Control': 'no-cache' };
  if (since && new Date(since) >= modified) {
    res.writeHead(304, headers);
    res.end();
    return;
  }
  headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
  headers['Content-Length'] = stat.size;
  res.writeHead(200, headers);
  bytesSent += stat.size;
  fs.createReadStream(file).pipe(res);
});
server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;
const stopServer = () => new Promise((ok) => { server.close(ok); for (const s of sockets) s.destroy(); });

// --- the browser ---------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talvesh-chromium-'));
fs.mkdirSync(outDir, { recursive: true });
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const context = await chromium.launchPersistentContext(profile, {
  executablePath: executable, headless: true, args, hasTouch: true, viewport: { width: WIDTH, height: HEIGHT },
});
// Counts the page's reads of pixels back from WebGL, which stall the graphics
// processor: the app never reads back what it drew through an accelerated renderer.
const COUNT_READBACKS = () => {
  window.talveshReadbacks = { webgl: false, reads: 0 };
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    const read = C.prototype.readPixels;
    C.prototype.readPixels = function (...a) { ++window.talveshReadbacks.reads; return read.apply(this, a); };
  }
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    const c = get.call(this, type, ...rest);
    if (c && /webgl/.test(type)) window.talveshReadbacks.webgl = true;
    return c;
  };
};
async function noReadbacks(p, where) {
  const r = await p.evaluate(() => {
    const seen = { ...window.talveshReadbacks };
    // The count's own check: a read on a canvas of its own is counted.
    const gl = document.createElement('canvas').getContext('webgl');
    if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    seen.counts = !gl || window.talveshReadbacks.reads === seen.reads + 1;
    return seen;
  });
  console.log(`  ${where}: drawn through ${r.webgl ? 'WebGL' : 'a canvas without WebGL'}, ${r.reads} pixel reads back`);
  check(r.counts, `${where}: reads back from WebGL are counted`);
  check(r.reads === 0, `${where}: no pixels read back from WebGL (${r.reads})`);
}
await context.addInitScript(COUNT_READBACKS);
const page = context.pages()[0] || await context.newPage();
// The page is asked through the protocol, not as a user's gesture (as playwright's
// evaluate is), so that sound is started by the touches alone.
const cdp = await context.newCDPSession(page);
async function ask(fn, arg) {
  const r = await cdp.send('Runtime.evaluate', {
    expression: `(${fn})(${JSON.stringify(arg === undefined ? null : arg)})`, awaitPromise: true, returnByValue: true,
  });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
  return r.result.value;
}
const errors = [];
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
page.on('pageerror', (e) => errors.push(String(e)));

const timings = [];
async function step(name, body) {
  const t = performance.now();
  console.log(`${name}`);
  try {
    await body();
  } catch (e) {
    fail(`${name}: ${e.message.split('\n')[0]}`);
  }
  timings.push([name, performance.now() - t]);
}

// The app's whole state, as the desktop's --dump writes it.
async function dump() {
  return ask(() => {
    if (!Module.ccall('talvesh_dump', 'number', ['string'], ['/tmp/check.json'])) return null;
    return JSON.parse(Module.FS.readFile('/tmp/check.json', { encoding: 'utf8' }));
  });
}
const allObjects = (objs, out = []) => {
  for (const o of objs || []) { out.push(o); allObjects(o.children, out); }
  return out;
};
const onScreen = (o) => o.shown !== false && o.screen && o.screen[2] > 0 && o.screen[0] < WIDTH && o.screen[1] < HEIGHT &&
  o.screen[0] + o.screen[2] > 0 && o.screen[1] + o.screen[3] > 0;
const find = (d, test) => allObjects(d.objects).find((o) => onScreen(o) && test(o));
async function tapObject(d, test, what) {
  const o = find(d, test);
  if (!check(o, `${what} is on the screen`)) return false;
  const ratio = await ask(() => devicePixelRatio);
  await page.touchscreen.tap((o.screen[0] + o.screen[2] / 2) / ratio, (o.screen[1] + o.screen[3] / 2) / ratio);
  return true;
}
async function until(test, ms, what) {
  const end = performance.now() + ms;
  for (;;) {
    const d = await dump();
    if (d && test(d)) return d;
    if (performance.now() > end) throw new Error(`${what} not within ${ms} ms`);
    await page.waitForTimeout(50);
  }
}

// Loads the page and waits for its first frame; milliseconds from the start of the load to it.
async function load(how) {
  await how();
  const end = performance.now() + 30000;
  while (!await ask(() => !!(window.Module && Module.talveshFrames && Module.talveshFrames.count > 2))) {
    if (performance.now() > end) throw new Error('no frame within 30 s');
    await new Promise((ok) => setTimeout(ok, 20));
  }
  return ask(() => Module.talveshFrames.first);
}

// The screenshot, decoded by the page itself: how many colours, how much of the most common one.
async function picture(name) {
  const png = await page.screenshot({ path: path.join(outDir, `${name}.png`) });
  return ask(async (b64) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const img = await createImageBitmap(blob);
    const c = new OffscreenCanvas(img.width, img.height).getContext('2d');
    c.drawImage(img, 0, 0);
    const px = c.getImageData(0, 0, img.width, img.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const key = ((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { colours: counts.size, topShare: top / (px.length / 4), width: img.width, height: img.height };
  }, png.toString('base64'));
}
function drawn(p, what) {
  check(p.colours >= 200 && p.topShare < 0.5,
    `${what} draws a picture (${p.colours} colours, the commonest on ${(100 * p.topShare).toFixed(0)}%)`);
}

const figures = {};
let storeKey = null;

await step('first visit: the page, the program and the pack load and the first frame shows', async () => {
  figures.firstFrameCold = await load(() => page.goto(base));
  check(figures.firstFrameCold <= LIMITS.firstFrameMs,
    `first frame after ${figures.firstFrameCold.toFixed(0)} ms (at most ${LIMITS.firstFrameMs})`);
});

await step('the service worker keeps every file', async () => {
  const kept = await ask(async () => {
    await navigator.serviceWorker.ready;
    const files = (await (await fetch('sw.js')).text()).match(/const FILES = (\[.*\]);/)[1];
    for (let i = 0; i < 300; ++i) {
      const names = await caches.keys();
      const cache = names.length ? await caches.open(names[0]) : null;
      if (cache && (await cache.keys()).length >= JSON.parse(files).length) return { names, count: JSON.parse(files).length };
      await new Promise((ok) => setTimeout(ok, 100));
    }
    return { names: await caches.keys(), count: -1 };
  });
  check(kept.count > 0 && kept.names.length === 1 && /^talvesh-[0-9a-f]{16}$/.test(kept.names[0]),
    `one versioned cache holding all files (${kept.names.join(', ')})`);
  figures.firstVisitBytes = bytesSent;
  check(bytesSent <= LIMITS.firstVisitBytes, `first visit sent ${bytesSent} bytes (at most ${LIMITS.firstVisitBytes})`);
});

await step('the start screen draws', async () => {
  await page.waitForTimeout(500);
  const d = await dump();
  fs.writeFileSync(path.join(outDir, 'start.json'), JSON.stringify(d, null, 1));
  check(d && d.scene === 'zastavka', `the start screen is the scene (${d && d.scene})`);
  drawn(await picture('start'), 'the start screen');
  const audio = await ask(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(audio === 'suspended', `no sound before the first touch (${audio})`);
});

await step('the first touches: sound starts, help is switched off for the next visits', async () => {
  const before = await dump();
  await tapObject(before, (o) => o.path === 'Canvas/Panel_spravki/Toggle', 'the help panel\'s switch');
  await page.waitForTimeout(300);
  await tapObject(before, (o) => o.path === 'Canvas/Panel_spravki/OK', 'the help panel\'s OK');
  // Gone once its screen-wide blocker has slid away with it.
  const after = await until((d) => !find(d, (o) => o.path === 'Canvas/Panel_spravki/Zaslon'), 3000, 'the help panel closed');
  storeKey = Object.keys(after.store).find((k) => JSON.stringify(after.store[k]) !== JSON.stringify(before.store[k]));
  check(storeKey, 'the switch is stored');
  if (storeKey) console.log(`  stored ${storeKey} = ${JSON.stringify(after.store[storeKey])}`);
  let audio = '';
  for (let i = 0; i < 60 && audio !== 'running'; ++i) {
    audio = await ask(() => Module.SDL2.audioContext.state);
    await page.waitForTimeout(50);
  }
  check(audio === 'running', `sound runs after the first touch (${audio})`);
});

await step('a tap on the cards game opens the cards and the letter\'s name is read from the pack', async () => {
  await ask(() => {
    window.talveshOpened = [];
    const open = Module.FS.open;
    Module.FS.open = function(p, ...rest) { window.talveshOpened.push(String(p)); return open.call(this, p, ...rest); };
  });
  // The ring turns: a tap is aimed where the button is now, and made again should it have moved away.
  let tries = 0;
  for (let scene = ''; scene !== 'obuchalka' && tries < 3; ++tries) {
    await tapObject(await dump(), (o) => (o.binds || []).includes('knopki.start_obuchalka'), 'the cards game\'s button');
    scene = await until((x) => x.scene === 'obuchalka', 1500, 'the cards').then((x) => x.scene, () => '');
  }
  if (tries > 1) console.log(`  the cards opened at tap ${tries}`);
  const cards = await until((x) => x.scene === 'obuchalka' &&
    x.audio.some((a) => a.action === 'play' && /^zvuki_tsifr_[a-z]+\/\d+$/.test(a.clip)), 8000, 'the cards with a letter\'s name');
  const name = cards.audio.find((a) => /^zvuki_tsifr_/.test(a.clip)).clip;
  const opened = await ask(() => window.talveshOpened);
  check(opened.some((p) => p.includes(`/data/${name}.`)), `the pack's ${name} was read (${opened.filter((p) => p.includes('zvuki')).join(', ')})`);
  console.log(`  letter's name: ${name}`);
  drawn(await picture('cards'), 'the cards');
});

// The page's share sheet is replaced by one that answers as asked: closed by the
// user (nothing more happens), or refused (no share target, no recent touch),
// when the copy and e-mail panel opens instead.
async function sheetAnswers(error) {
  await ask((name) => {
    const share = () => {
      window.talveshSheetOffers = (window.talveshSheetOffers || 0) + 1;
      return Promise.reject(new DOMException(`the sheet answers ${name}`, name));
    };
    Object.defineProperty(navigator, 'share', { value: share, configurable: true });
    Object.defineProperty(navigator, 'canShare', { value: () => true, configurable: true });
  }, error);
}
async function holdShare() {
  const share = find(await dump(), (o) => (o.binds || []).includes('button_share.najatie'));
  if (!check(share, 'the share button is on the screen')) return false;
  const point = [{ x: share.screen[0] + share.screen[2] / 2, y: share.screen[1] + share.screen[3] / 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await page.waitForTimeout(3300);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  return true;
}
const panelOpen = (x) => !!find(x, (o) => (o.binds || []).includes('ShareApp.kopirovat'));
const sheets = (x) => x.shares.filter((y) => y.way === 'sheet').length;

await step('a 3-second hold on share in the cards: a sheet closed by the user leaves the cards, a refused one opens the copy and e-mail panel', async () => {
  await sheetAnswers('AbortError');
  if (!await holdShare()) return;
  await until((x) => sheets(x) === 1, 3000, 'the text offered to the share sheet');
  await page.waitForTimeout(1000);
  check(!panelOpen(await dump()), 'a sheet closed by the user opens no panel');

  await sheetAnswers('NotAllowedError');
  if (!await holdShare()) return;
  await until((x) => sheets(x) === 2 && panelOpen(x), 3000, 'the panel after the refused sheet');
  check(await ask(() => window.talveshSheetOffers) === 2, 'the sheet was offered twice');
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
  await page.waitForTimeout(1000);  // the panel slides in
  await tapObject(await dump(), (o) => (o.binds || []).includes('ShareApp.kopirovat'), 'the panel\'s copy button');
  const copied = await until((x) => x.shares.some((y) => y.way === 'clipboard'), 3000, 'the copy');
  const body = copied.shares.find((y) => y.way === 'clipboard').body;
  const clip = await ask(() => navigator.clipboard.readText()).catch((e) => `(${e.message})`);
  check(clip === body, `the clipboard holds the recommendation (${clip})`);
  drawn(await picture('share_panel'), 'the share panel');
});

await step('warm visit: the settings survive a reload', async () => {
  figures.firstFrameWarm = await load(() => page.reload());
  const d = await dump();
  check(d.scene === 'zastavka', 'the start screen again');
  check(storeKey && JSON.stringify(d.store[storeKey]) !== 'undefined', `${storeKey} read back (${JSON.stringify(d.store)})`);
  check(!find(d, (o) => o.path === 'Canvas/Panel_spravki/OK'), 'help stays switched off');
  const cards = Object.values(d.progress.letters).reduce((n, l) => n + l.cards, 0);
  check(cards > 0, `the cards shown before the reload are in the record (${cards})`);
});

// A parent's way in: the gear held for 3 seconds, the question read, the right answer, Progress.
async function holdAt(o, ms) {
  const ratio = await ask(() => devicePixelRatio);
  const point = [{ x: (o.screen[0] + o.screen[2] / 2) / ratio, y: (o.screen[1] + o.screen[3] / 2) / ratio }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function openProgress() {
  const gear = find(await dump(), (o) => o.path === 'Canvas/Nastroiki');
  if (!check(gear, 'the gear is on the screen')) return null;
  await holdAt(gear, 3400);
  const gate = await until((x) => find(x, (o) => o.path === 'Canvas/PanelProverkiDetei/Otvet1'), 6000, 'the answers');
  const text = (p) => (allObjects(gate.objects).find((o) => o.path === p) || {}).text || '';
  const m = /(\d+)\D+?(\d+)\s*=/.exec(text('Canvas/PanelProverkiDetei/Zadanie'));
  const want = m ? String(Number(m[1]) * Number(m[2])) : '';
  const k = [1, 2, 3, 4].find((i) => text(`Canvas/PanelProverkiDetei/Otvet${i}/Text`) === want);
  if (!check(k, `an answer button holds ${want}`)) return null;
  await tapObject(gate, (o) => o.path === `Canvas/PanelProverkiDetei/Otvet${k}`, 'the right answer');
  await until((x) => find(x, (o) => o.path === 'Canvas/Panel_menu/Uspehi'), 3000, 'the menu');
  await page.waitForTimeout(600);  // the menu slides in
  await tapObject(await dump(), (o) => o.path === 'Canvas/Panel_menu/Uspehi', 'the Progress button');
  await page.waitForTimeout(700);  // the view slides in
  return until((x) => find(x, (o) => o.path === 'Canvas/Panel_uspehov/Knopki/Sohranit'), 3000, 'the progress view');
}

await step('a parent opens the progress view through the gate and saves the table as a download', async () => {
  const view = await openProgress();
  if (!view) return;
  const tiles = allObjects(view.objects).filter((o) => /^Canvas\/Panel_uspehov\/Setka\/\d+$/.test(o.path));
  check(tiles.length === 28 && tiles.every((o) => onScreen(o) && o.screen[0] >= 0 && o.screen[0] + o.screen[2] <= WIDTH &&
    o.screen[1] >= 0 && o.screen[1] + o.screen[3] <= HEIGHT), `the 28 letters on the screen (${tiles.length})`);
  const download = page.waitForEvent('download', { timeout: 5000 });
  await tapObject(view, (o) => o.path === 'Canvas/Panel_uspehov/Knopki/Sohranit', 'Save as table');
  const file = await download.then((d) => d, (e) => { fail(`no download: ${e.message}`); return null; });
  if (file) {
    check(/^talvesh-progress-\d{4}-\d\d-\d\d\.csv$/.test(file.suggestedFilename()), `the table's name ${file.suggestedFilename()}`);
    const bytes = fs.readFileSync(await file.path());
    const lines = bytes.toString('utf8').split('\r\n');
    check(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf && lines.length === 30 && lines[29] === '',
      `a UTF-8 table of a header and 28 rows (${lines.length} lines)`);
  }
  drawn(await picture('progress'), 'the progress view');
  await tapObject(view, (o) => o.path === 'Canvas/Panel_uspehov/Knopki/Zakrit', 'the progress view\'s Close');
  await page.waitForTimeout(700);
  const closed = await dump();
  await tapObject(closed, (o) => o.path === 'Canvas/Panel_menu/Zakrit', 'the menu\'s Close');
  await page.waitForTimeout(700);
});

await step('the start screen\'s frame time', async () => {
  await ask(() => { Module.talveshFrames.times = []; });
  await page.waitForTimeout(3000);
  const t = await ask(() => Module.talveshFrames.times.slice());
  t.sort((a, b) => a - b);
  figures.frames = t.length;
  figures.frameMedian = t[Math.floor(t.length / 2)];
  figures.frame95 = t[Math.floor(t.length * 0.95)];
  drawn(await picture('start_again'), 'the start screen after the reload');
});

// Links passed on by messengers and social sites carry a query of their own.
await step('addresses with a query a shared link picks up start the app', async () => {
  for (const query of ['?fbclid=IwAR0abc', '?utm_source=whatsapp&utm_medium=share']) {
    const before = errors.length;
    try {
      await load(() => page.goto(base + query));
    } catch (e) {
      fail(`${query}: ${e.message}`);
      continue;
    }
    const d = await dump();
    check(d && d.scene === 'zastavka', `${query} shows the start screen (${d && d.scene})`);
    check(errors.length === before, `${query} logs no error (${errors.slice(before).join('; ')})`);
  }
  await load(() => page.goto(base));
});

// A page opened upright lays itself out upright.
await step('a phone held upright: the canvas follows the screen and the portrait layout draws', async () => {
  await page.setViewportSize({ width: 390, height: 844 });
  await load(() => page.reload());
  await page.waitForTimeout(500);
  const size = await ask(() => [Module.canvas.width, Module.canvas.height]);
  check(size[0] === 390 && size[1] === 844, `the canvas is the screen's size (${size.join('x')})`);
  const d = await dump();
  const games = allObjects(d.objects).filter((o) => /^Canvas\/Ring\/go\d$/.test(o.path));
  check(games.length === 6 && games.every((o) => o.screen[0] >= 0 && o.screen[0] + o.screen[2] <= 390),
    `the six games stand within the upright screen (${games.map((o) => o.screen.join(' ')).join('; ')})`);
  drawn(await picture('portrait'), 'the upright start screen');
  const view = await openProgress();
  if (view) {
    const targets = allObjects(view.objects).filter((o) => /^Canvas\/Panel_uspehov\/(Setka\/\d+|Knopki\/\w+)$/.test(o.path));
    check(targets.length === 31 && targets.every((o) => o.screen[0] >= 0 && o.screen[0] + o.screen[2] <= size[0] &&
      o.screen[1] >= 0 && o.screen[1] + o.screen[3] <= size[1]), `the upright progress view within the screen (${targets.length})`);
    drawn(await picture('progress_portrait'), 'the upright progress view');
    // Closed again at the upright size (below the sideways page's height, which find() keeps to).
    const tapUpright = async (d, p) => {
      const o = allObjects(d.objects).find((x) => x.path === p);
      const ratio = await ask(() => devicePixelRatio);
      if (check(o, `${p} is there`)) await page.touchscreen.tap((o.screen[0] + o.screen[2] / 2) / ratio, (o.screen[1] + o.screen[3] / 2) / ratio);
    };
    await tapUpright(view, 'Canvas/Panel_uspehov/Knopki/Zakrit');
    await page.waitForTimeout(700);
    await tapUpright(await dump(), 'Canvas/Panel_menu/Zakrit');
    await page.waitForTimeout(700);
  }
  await page.setViewportSize({ width: WIDTH, height: HEIGHT });
});

// --- a phone held upright: every game played with a finger --------------------
// 412x915 CSS pixels at a pixel ratio of 2.6, a 1071x2379 window. Each play
// opens its game from the bar (the cards from the start screen's ring) and plays
// it as a child would.
const PHONE = { width: 412, height: 915, scale: 2.6 };
class Phone {
  constructor(p, session) { this.page = p; this.cdp = session; }
  async ask(fn, arg) {
    const r = await this.cdp.send('Runtime.evaluate', {
      expression: `(${fn})(${JSON.stringify(arg === undefined ? null : arg)})`, awaitPromise: true, returnByValue: true,
    });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
    return r.result.value;
  }
  async dump() {
    return this.ask(() => {
      if (!window.Module || !Module.talveshFrames || Module.talveshFrames.count < 3) return null;
      if (!Module.ccall('talvesh_dump', 'number', ['string'], ['/tmp/phone.json'])) return null;
      return JSON.parse(Module.FS.readFile('/tmp/phone.json', { encoding: 'utf8' }));
    });
  }
  async until(test, ms, what) {
    const end = performance.now() + ms;
    for (;;) {
      const d = await this.dump();
      if (d && test(d)) return d;
      if (performance.now() > end) throw new Error(`${what} not within ${ms} ms`);
      await this.page.waitForTimeout(50);
    }
  }
  // The screen's size in window pixels, as the app has it.
  static size(d) { return allObjects(d.objects).find((o) => o.path === 'Canvas/Fon').screen.slice(2); }
  static object(d, test) { return allObjects(d.objects).find((o) => o.shown !== false && o.screen && test(o)); }
  static byPath(d, path) { return Phone.object(d, (o) => o.path === path); }
  static centre(o, ratio) { return { x: (o.screen[0] + o.screen[2] / 2) / ratio, y: (o.screen[1] + o.screen[3] / 2) / ratio }; }
  async ratio() { return this.ask(() => devicePixelRatio); }
  async tap(o) {
    const c = Phone.centre(o, await this.ratio());
    await this.page.touchscreen.tap(c.x, c.y);
  }
  // A finger down on one object, sliding in even steps onto another, up there.
  async drag(from, to, steps = 24) {
    const ratio = await this.ratio();
    const a = Phone.centre(from, ratio), b = Phone.centre(to, ratio);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [a] });
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.cdp.send('Input.dispatchTouchEvent',
        { type: 'touchMove', touchPoints: [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t }] });
      await this.page.waitForTimeout(20);
    }
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  // Opens a game from the bar or the ring; tapped again should the ring have turned it away.
  async open(scene, binding) {
    for (let i = 0; i < 3; ++i) {
      const d = await this.dump();
      const button = Phone.object(d, (o) => (o.binds || []).includes(binding));
      if (!button) throw new Error(`no button for ${scene}`);
      await this.tap(button);
      try {
        return await this.until((x) => x.scene === scene, 2000, scene);
      } catch (e) { /* the ring turned the button away */ }
    }
    throw new Error(`${scene} did not open`);
  }
  async shot(name) { await this.page.screenshot({ path: path.join(outDir, `phone_${name}.png`) }); }
  // Opens a game, lets it settle and checks its targets; its state then.
  async begin(scene, binding, what) {
    await this.open(scene, binding);
    await this.page.waitForTimeout(800);
    const d = await this.dump();
    checkTargets(d, what);
    return d;
  }
}

// Every control a child touches at least 9 mm (146 window pixels at 416 to the inch) and
// inside the screen; the bar at the screen's foot.
function checkTargets(d, what) {
  const [w, h] = Phone.size(d);
  const targets = allObjects(d.objects).filter((o) => o.shown !== false && o.screen && o.screen[2] > 0 &&
    (o.fields || []).some((f) => f.target === true) && o.screen[1] < h && o.screen[1] + o.screen[3] > 0);
  const small = targets.filter((o) => Math.min(o.screen[2], o.screen[3]) < 146 ||
    o.screen[0] < -1 || o.screen[1] < -1 || o.screen[0] + o.screen[2] > w + 1 || o.screen[1] + o.screen[3] > h + 1);
  check(targets.length > 0 && small.length === 0,
    `${what}: ${targets.length} targets of at least 146 pixels inside the screen (${small.map((o) => `${o.path} ${o.screen.join(' ')}`).join('; ')})`);
  const bar = Phone.byPath(d, 'Canvas/Bar');
  if (bar && h > w) check(bar.screen[1] + bar.screen[3] >= h - 40, `${what}: the bar at the screen's foot (${bar.screen.join(' ')} of ${w}x${h})`);
}

const heard = (d, since, test) => d.audio.some((a) => a.action === 'play' && a.time > since && test(a.clip));

const PHONE_PLAYS = [
  ['the cards: an arrow turns the card', async (ph) => {
    const d = await ph.open('obuchalka', 'knopki.start_obuchalka');
    await ph.page.waitForTimeout(600);
    checkTargets(await ph.dump(), 'the cards');
    const before = d.shared.obuchalka_tsifra;
    await ph.tap(Phone.object(await ph.dump(), (o) => (o.binds || []).includes('obuchalka_start.prav_button')));
    const after = await ph.until((x) => x.shared.obuchalka_tsifra !== before, 2000, 'the next card');
    check(after.shared.obuchalka_tsifra === before + 1, `the next card (${before} to ${after.shared.obuchalka_tsifra})`);
    await ph.shot('cards');
  }],
  ['the guessing game: a wrong letter, then the right one', async (ph) => {
    await ph.open('ugadaika', 'knopki.start_ugadaika');
    await ph.page.waitForTimeout(1000);  // the notice slides in
    await ph.tap(Phone.object(await ph.dump(), (o) => (o.binds || []).includes('ugadaika_start.knopka_horoshoVnimanie')));
    const ready = (x) => x.shared.flag_najatie && x.shared.ugadaika_tsifra_zadanie > 0 &&
      !allObjects(x.objects).find((o) => o.path === 'Canvas/PanelVnimanie').params.Vihod;
    let d = await ph.until(ready, 8000, 'the first task spoken');
    await ph.page.waitForTimeout(2500);  // "find" and the letter's name
    d = await ph.until(ready, 8000, 'the task spoken');
    checkTargets(d, 'the guessing game');
    const task = d.shared.ugadaika_tsifra_zadanie, wrong = task % 3 + 1;
    await ph.tap(Phone.byPath(d, `Canvas/${wrong}`));
    d = await ph.until((x) => heard(x, d.time, (c) => /\/nea$/.test(c)), 3000, 'the wrong answer');
    check(true, `letter ${wrong} for ${task} answered wrong`);
    await ph.page.waitForTimeout(3000);
    d = await ph.until(ready, 8000, 'the task spoken again');
    await ph.tap(Phone.byPath(d, `Canvas/${d.shared.ugadaika_tsifra_zadanie}`));
    await ph.until((x) => heard(x, d.time, (c) => /molodes_[a-z]+\/molodes/.test(c)), 3000, 'the right answer praised');
    await ph.shot('guess');
  }],
  ['the memory game: the letter dragged onto its place; a turn sideways and back', async (ph) => {
    let d = await ph.open('zapominalka', 'knopki.start_zapominalka');
    await ph.page.waitForTimeout(800);
    d = await ph.dump();
    checkTargets(d, 'the memory game');
    const fill = async (what) => {
      const x = await ph.dump();
      const k = x.shared.tsifra_zadanie;
      await ph.drag(Phone.byPath(x, 'Canvas/x'), Phone.byPath(x, `Canvas/Mesta/Mesto${k}/${k}`));
      await ph.until((y) => y.shared.vibor_tsifri[k] === 111, 3000, `${what}: place ${k} filled`);
      check(true, `${what}: place ${k} filled`);
    };
    await fill('upright');
    await ph.shot('memory');
    // Turned sideways while the board is half filled: the places stand in a row, the board and its task stay.
    const task = (await ph.dump()).shared.tsifra_zadanie;
    await ph.page.setViewportSize({ width: PHONE.height, height: PHONE.width });
    const row = (x) => [1, 2, 3].map((k) => Phone.byPath(x, `Canvas/Mesta/Mesto${k}`).screen[1]);
    d = await ph.until((x) => { const [w, h] = Phone.size(x); const r = row(x); return w > h && Math.abs(r[0] - r[2]) < 2; },
      3000, 'the sideways layout');
    check(d.shared.tsifra_zadanie === task, `the task stays across the turn (${task}, ${d.shared.tsifra_zadanie})`);
    await ph.shot('memory_sideways');
    await ph.page.setViewportSize({ width: PHONE.width, height: PHONE.height });
    d = await ph.until((x) => { const [w, h] = Phone.size(x); const r = row(x); return h > w && r[2] < r[0] - 10; },
      3000, 'the upright layout again');
    checkTargets(d, 'the memory game turned back');
    await fill('after the turns');
  }],
  ['the balloons: a wrong balloon shakes, then the seven with the asked letter burst and a new task comes', async (ph) => {
    let d = await ph.begin('shariki', 'knopki.start_shariki', 'the balloons');
    // The balloons in drawing order, each with its letter and its touch area (its body down to the knot).
    const balloons = (x) => {
      const out = [];
      for (const o of allObjects(x.objects)) {
        if (o.path === 'Canvas/Groop_Sharik/Sharik') out.push({ letter: 0, area: null, live: false });
        else if (o.path === 'Canvas/Groop_Sharik/Sharik/Bukva' && out.length) {
          out[out.length - 1].letter = Number(o.sprite);
          // A burst balloon waits a moment for its removal but takes no touch.
          out[out.length - 1].live = (o.fields || []).some((f) => f.interactable === true);
        } else if (o.path === 'Canvas/Groop_Sharik/Sharik/Bukva/Kasanie' && out.length) out[out.length - 1].area = o;
      }
      return out.filter((b) => b.area);
    };
    // A balloon to touch at its body's centre, where no balloon drawn over it lies.
    const free = (x, asked) => {
      const all = balloons(x);
      for (let i = 0; i < all.length; ++i) {
        if (!all[i].live || (all[i].letter === x.shared.shariki_tsifra_zadanie) !== asked) continue;
        const s = all[i].area.screen, cx = s[0] + s[2] / 2, cy = s[1] + s[3] / 2;
        const covered = all.slice(i + 1).some(({ area: { screen: a } }) =>
          cx > a[0] - 20 && cx < a[0] + a[2] + 20 && cy > a[1] - 20 && cy < a[1] + a[3] + 20);
        if (!covered) return all[i].area;
      }
      return null;
    };
    d = await ph.until((x) => free(x, false), 5000, 'a wrong balloon in the clear');
    await ph.tap(free(d, false));
    await ph.until((x) => heard(x, d.time, (c) => /\/nea$/.test(c)), 3000, 'the wrong balloon answered');
    check(true, 'a wrong balloon shakes with the error sound');
    for (let burst = 1; burst <= 7; ++burst) {
      // A balloon may drift under another between the look and the touch: the child tries again.
      let burst_d = null;
      for (let attempt = 0; attempt < 4 && !burst_d; ++attempt) {
        d = await ph.until((x) => x.shared.flag_dlya_kol_lopnuvshih && free(x, true), 8000, `asked balloon ${burst} in the clear`);
        const count = d.shared.kol_lopnuvshih;
        await ph.tap(free(d, true));
        burst_d = await ph.until((x) => x.shared.kol_lopnuvshih === count + 1 || (burst === 7 && x.shared.kol_lopnuvshih === 0),
          1500, `balloon ${burst} bursts`).catch(() => null);
      }
      if (!burst_d) throw new Error(`balloon ${burst} did not burst in four touches`);
      d = burst_d;
    }
    check(true, 'seven asked balloons burst');
    await ph.until((x) => heard(x, d.time, (c) => /molodes_[a-z]+\/molodes/.test(c)), 3000, 'the task praised');
    await ph.until((x) => balloons(x).length === 20 && x.shared.kol_lopnuvshih === 0, 5000, 'the next task');
    check(true, 'the next task is dealt');
    await ph.shot('balloons');
  }],
  ['the flight: a wrong craft shakes, an asked one is hit in the sky', async (ph) => {
    let d = await ph.begin('polet', 'knopki.start_polet', 'the flight');
    // A craft wholly in the sky (above the bar's top, below the top controls) that takes touches.
    const inSky = (x, asked) => {
      const bar = Phone.byPath(x, 'Canvas/Bar');
      const top = Math.max(...['Canvas/Zadanie', 'Canvas/Nastroiki', 'Canvas/Podelitsya', 'Canvas/Uchim']
        .map((p) => Phone.byPath(x, p)).filter(Boolean).map((o) => o.screen[1] + o.screen[3]));
      return allObjects(x.objects).find((o) => /^Canvas\/Groop_Sharik\/Apparat\d+$/.test(o.path) &&
        o.screen[1] > top + 20 && o.screen[1] + o.screen[3] < bar.screen[1] - 40 &&
        (o.fields || []).some((f) => f.interactable === true) &&
        (Number(Phone.byPath(x, `${o.path}/Bukva`)?.sprite) === x.shared.shariki_tsifra_zadanie) === asked);
    };
    d = await ph.until((x) => inSky(x, false), 10000, 'a craft with another letter in the sky');
    await ph.tap(inSky(d, false));
    await ph.until((x) => heard(x, d.time, (c) => /\/nea$/.test(c)), 3000, 'the wrong craft answered');
    check(true, 'a wrong craft shakes with the error sound');
    d = await ph.until((x) => inSky(x, true), 15000, 'a craft with the asked letter in the sky');
    const hits = d.shared.schet_lopnutih;
    await ph.tap(inSky(d, true));
    await ph.until((x) => heard(x, d.time, (c) => /molodes_[a-z]+\/molodes/.test(c)), 3000, 'the hit praised');
    await ph.until((x) => x.shared.schet_lopnutih === hits + 1 || x.shared.schet_lopnutih === 0, 3000, 'the hit counted');
    check(true, 'the asked craft is hit and counted');
    await ph.shot('flight');
  }],
  ['the tracing game: the letter written from its blue circle to its red one, erased, the next letter', async (ph) => {
    let d = await ph.begin('pishem', 'knopki.start_pishem', 'the tracing game');
    const n = Phone.byPath(d, 'Canvas/Pero').fields.find((f) => 'nomer_tsifri' in f).nomer_tsifri;
    check(n === 1, `the level's first letter, alif (${n})`);
    const from = Phone.object(d, (o) => o.name === 'Krug_1_0'), to = Phone.object(d, (o) => o.name === 'Krug_1_1');
    await ph.drag(from, to, 40);
    d = await ph.until((x) => heard(x, d.time, (c) => /molodes_[a-z]+\/molodes/.test(c)), 3000, 'the letter praised');
    const part = (x) => Phone.object(x, (o) => o.name === 'Image_1_chast_0');
    check(part(d).color.join() !== '255,255,255,255', `the written letter takes its colour (${part(d).color.join(' ')})`);
    await ph.shot('tracing');
    await ph.tap(Phone.object(d, (o) => (o.binds || []).includes('pishem.steret')));
    await ph.until((x) => part(x).color.join() === '255,255,255,255', 2000, 'the letter erased');
    await ph.tap(Phone.object(await ph.dump(), (o) => (o.binds || []).includes('pishem.prav_button')));
    await ph.until((x) => x.shared.obuchalka_tsifra === 2, 2000, 'the next letter');
    check(true, 'erased, then the next letter');
  }],
];

await step('a phone held upright: each game played with a finger', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvesh-chromium-'));
  const phone = await chromium.launchPersistentContext(dir, {
    executablePath: executable, headless: true, args, hasTouch: true, isMobile: true,
    viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.scale,
  });
  try {
    await phone.addInitScript(COUNT_READBACKS);
    const p = phone.pages()[0] || await phone.newPage();
    p.on('console', (m) => { if (m.type() === 'error') errors.push(`phone: ${m.text()}`); });
    p.on('pageerror', (e) => errors.push(`phone: ${e}`));
    const ph = new Phone(p, await phone.newCDPSession(p));
    await p.goto(base);
    let d = await ph.until((x) => x.scene === 'zastavka', 30000, 'the start screen');
    const [w, h] = Phone.size(d);
    check(w === Math.round(PHONE.width * PHONE.scale) && h === Math.round(PHONE.height * PHONE.scale),
      `the window is the phone's pixels (${w}x${h})`);
    await p.waitForTimeout(1000);
    const ok = Phone.object(await ph.dump(), (o) => o.path === 'Canvas/Panel_spravki/OK');
    if (ok) await ph.tap(ok);
    await p.waitForTimeout(800);
    for (const [name, play] of PHONE_PLAYS) {
      console.log(`  ${name}`);
      try {
        await play(ph);
      } catch (e) {
        fail(`${name}: ${e.message.split('\n')[0]}`);
      }
    }
    await noReadbacks(p, 'every game played on the phone');
  } finally {
    await phone.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// A browser in Arabic or in Russian: every text in its language from the first start,
// Arabic right to left with the help panel's toggle and button swapped.
const LANGUAGES = [
  { locale: 'ar-EG', heading: 'مرحبا بك في Talvesh!', menu: 'الإعدادات', mirrored: true },
  { locale: 'ru-RU', heading: 'Добро пожаловать в Talvesh!', menu: 'Настройки', mirrored: false },
];
for (const lang of LANGUAGES) {
  await step(`a browser in ${lang.locale}: the texts are in its language`, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvesh-chromium-'));
    const other = await chromium.launchPersistentContext(dir, {
      executablePath: executable, headless: true, args, hasTouch: true, viewport: { width: WIDTH, height: HEIGHT },
      locale: lang.locale,
    });
    try {
      const p = other.pages()[0] || await other.newPage();
      const seen = [];
      p.on('console', (m) => { if (m.type() === 'error') errors.push(`${lang.locale}: ${m.text()}`); });
      await p.goto(base);
      const languages = await p.evaluate(() => navigator.languages.join(','));
      let d = null;
      for (let i = 0; i < 300 && !(d && d.scene === 'zastavka'); ++i) {
        await p.waitForTimeout(100);
        d = await p.evaluate(() => {
          if (!window.Module || !Module.talveshFrames || Module.talveshFrames.count < 3) return null;
          if (!Module.ccall('talvesh_dump', 'number', ['string'], ['/tmp/lang.json'])) return null;
          return JSON.parse(Module.FS.readFile('/tmp/lang.json', { encoding: 'utf8' }));
        });
      }
      if (!check(d, `the app starts (${languages})`)) return;
      await p.waitForTimeout(1000);  // the help panel slides in
      d = await p.evaluate(() => {
        Module.ccall('talvesh_dump', 'number', ['string'], ['/tmp/lang.json']);
        return JSON.parse(Module.FS.readFile('/tmp/lang.json', { encoding: 'utf8' }));
      });
      const text = (where) => (allObjects(d.objects).find((o) => o.path === where) || {}).text;
      seen.push(text('Canvas/Panel_spravki/Heading'), text('Canvas/Panel_menu/Heading'));
      check(seen[0] === lang.heading, `the help panel's heading in ${lang.locale} (${seen[0]})`);
      check(seen[1] === lang.menu, `the settings menu's heading in ${lang.locale} (${seen[1]})`);
      const at = (where) => (allObjects(d.objects).find((o) => o.path === where) || { screen: [0] }).screen[0];
      check((at('Canvas/Panel_spravki/Toggle') > at('Canvas/Panel_spravki/OK')) === lang.mirrored,
        `the help panel's toggle ${lang.mirrored ? 'right' : 'left'} of its OK button`);
      await p.screenshot({ path: path.join(outDir, `texts_${lang.locale}.png`) });
    } finally {
      await other.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

// A browser that cannot start the app (here one without WebAssembly) says so in
// its language, Arabic right to left.
const CANNOT_START = [
  { locale: 'ar-EG', text: 'لا يمكن تشغيل Talvesh في هذا المتصفح.', dir: 'rtl' },
  { locale: 'ru-RU', text: 'Talvesh не может запуститься в этом браузере.', dir: 'ltr' },
  { locale: 'de-DE', text: 'Talvesh cannot start in this browser.', dir: 'ltr' },
];
for (const lang of CANNOT_START) {
  await step(`a browser in ${lang.locale} that cannot start the app says so in its language`, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvesh-chromium-'));
    const broken = await chromium.launchPersistentContext(dir, {
      executablePath: executable, headless: true, args, locale: lang.locale, serviceWorkers: 'block',
    });
    try {
      // A browser without WebAssembly.
      await broken.addInitScript(() => { delete window.WebAssembly; });
      const p = broken.pages()[0] || await broken.newPage();
      await p.goto(base);
      const problem = p.locator('#problem');
      await problem.waitFor({ state: 'visible', timeout: 30000 });
      const shown = await problem.evaluate((e) => ({ text: e.textContent, dir: e.dir }));
      check(shown.text === lang.text, `the failure line in ${lang.locale} (${shown.text})`);
      check(shown.dir === lang.dir, `the failure line reads ${lang.dir} (${shown.dir})`);
      await p.screenshot({ path: path.join(outDir, `cannot_start_${lang.locale}.png`) });
    } finally {
      await broken.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

await step('network cut: the app starts from the service worker\'s copy', async () => {
  await stopServer();
  await context.setOffline(true);
  figures.firstFrameOffline = await load(() => page.reload());
  const d = await dump();
  check(d.scene === 'zastavka', 'the start screen with no network');
  drawn(await picture('offline'), 'the start screen with no network');
});

await context.close();
fs.rmSync(profile, { recursive: true, force: true });
for (const e of errors) fail(`console: ${e}`);

console.log('\nfigures');
console.log(`  first visit: ${(figures.firstVisitBytes / 1e6).toFixed(2)} MB sent (limit 15 MB)`);
for (const [k, label] of [['firstFrameCold', 'first visit'], ['firstFrameWarm', 'reload'], ['firstFrameOffline', 'offline']])
  if (figures[k] !== undefined) console.log(`  page load to first frame, ${label}: ${figures[k].toFixed(0)} ms`);
if (figures.frames)
  console.log(`  start screen frame: median ${figures.frameMedian.toFixed(2)} ms, 95% ${figures.frame95.toFixed(2)} ms over ${figures.frames} frames in 3 s`);
console.log('steps');
for (const [name, ms] of timings) console.log(`  ${(ms / 1000).toFixed(2)} s  ${name}`);
console.log(`web_check: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
