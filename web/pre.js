// Runs in the page before the program starts.

// The page's command line: the data folder packed beside the program and the
// settings folder kept in the browser. The address's query is not read: links
// passed on by messengers and social sites carry words of their own there
// (fbclid=..., utm_source=...), and none of them may reach the option parser.
Module['arguments'] = ['--data', '/data', '--config', '/settings'];

// The settings folder is the browser's IndexedDB: read before the program
// starts, written back after every change (talvesh_save_settings), one copy at
// a time, a change during a copy followed by one more.
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  FS.mkdir('/settings');
  FS.mount(IDBFS, {}, '/settings');
  addRunDependency('settings');
  FS.syncfs(true, function(err) {
    if (err) console.warn('talvesh: the saved settings cannot be read: ' + err);
    removeRunDependency('settings');
  });
});
var talveshSaving = false, talveshSaveAgain = false;
Module['talveshSaveSettings'] = function() {
  if (talveshSaving) {
    talveshSaveAgain = true;
    return;
  }
  talveshSaving = true;
  FS.syncfs(false, function(err) {
    if (err) console.warn('talvesh: the settings cannot be saved in the browser: ' + err);
    talveshSaving = false;
    if (talveshSaveAgain) {
      talveshSaveAgain = false;
      Module['talveshSaveSettings']();
    }
  });
};

// Browsers let sound start only from a user's gesture: the sound device,
// opened at start-up, is resumed at the first touch, click or key.
(function() {
  if (typeof window == 'undefined') return;
  var events = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
  var resume = function() {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!ctx) return;
    if (ctx.state == 'running') {
      events.forEach(function(e) { window.removeEventListener(e, resume, true); });
      return;
    }
    ctx.resume().then(resume, function() {});
  };
  events.forEach(function(e) { window.addEventListener(e, resume, true); });
})();

// Frame figures for the page's checks: when the first frame was drawn
// (milliseconds since the page began to load) and how long each frame took.
Module['talveshFrames'] = { first: 0, count: 0, times: [] };
Module['preMainLoop'] = function() { Module['talveshFrameStart'] = performance.now(); };
Module['postMainLoop'] = function() {
  var f = Module['talveshFrames'], now = performance.now();
  if (f.count++ == 0) {
    f.first = now;
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  }
  f.times.push(now - Module['talveshFrameStart']);
  if (f.times.length > 600) f.times.shift();
};
