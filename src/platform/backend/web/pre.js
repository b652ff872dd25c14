// Runs in the page before the program: the command line from the page's address, the data
// directory in the browser's IndexedDB storage, and the functions the page offers to JavaScript
// (window.pella).
(function () {
  'use strict';
  const params = new URLSearchParams(window.location.search);
  const args = ['--assets', '/pella', '--data-dir', '/data'];
  // ?script=Levels/walkthroughs/4-solve.txt runs a script of the build's data, as --script does.
  const script = params.get('script');
  if (script !== null) {
    if (script.split('/').includes('..') || script.startsWith('/')) {
      console.error('pella: ?script= names a file of the game\'s data, inside it: ' + script);
    } else {
      args.push('--script', '/pella/' + script);
    }
  }
  for (const name of ['seed', 'ad-profile', 'network']) {
    const value = params.get(name);
    if (value !== null) args.push('--' + name, name === 'ad-profile' ? '/pella/' + value : value);
  }
  // ?headless: the fixed clock of headless runs (one step of game time a frame), for automation.
  if (params.has('headless')) args.push('--headless');
  if (params.has('verbose')) args.push('--verbose');
  Module.arguments = args;

  // Warnings and errors of the log reach the console as such.
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => (/error|cannot|refused/i.test(text) ? console.error : console.warn)(text);

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    const storage = (Module.pellaStorage = {persistent: false, persisted: 0});
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      console.warn('pella: no browser storage (' + e + '); this visit keeps its progress only until it is closed');
      return;
    }
    addRunDependency('pella-storage');
    FS.syncfs(true, (error) => {
      if (error) console.warn('pella: the browser storage cannot be read (' + error + '); this visit starts fresh and keeps its progress only until it is closed');
      else storage.persistent = true;
      removeRunDependency('pella-storage');
    });
  });

  const pella = (window.pella = {
    ready: false,
    // Runs an automation script (its text) on the running game; {ok, error}.
    runScript(text) {
      FS.writeFile('/tmp/page-script.txt', text);
      return JSON.parse(Module.ccall('pella_run_script', 'string', ['string'], ['/tmp/page-script.txt']));
    },
    // Where to touch the page to reach a widget, an object's collider or "slot:N": {x, y} in CSS
    // pixels, or {error}.
    whereIs(name) {
      return JSON.parse(Module.ccall('pella_where_is', 'string', ['string'], [name]));
    },
    // The next frame is drawn whole (for timing a whole repaint).
    repaintWhole() {
      Module.ccall('pella_repaint_whole', null, [], []);
    },
    // A file of the program's file system as text (a dump, the log, the preferences); null when absent.
    readFile(path) {
      try {
        return FS.readFile(path, {encoding: 'utf8'});
      } catch (e) {
        return null;
      }
    },
    writeFile(path, text) {
      FS.writeFile(path, text);
    },
    // Writes the data directory to the browser storage now; resolves once it is written.
    persist() {
      return new Promise((resolve, reject) => FS.syncfs(false, (error) => (error ? reject(error) : resolve())));
    },
    get storagePersistent() {
      return Module.pellaStorage ? Module.pellaStorage.persistent : false;
    },
    get links() {
      return Module.pellaOpenedLinks || [];
    },
    get audioState() {
      return Module.pellaAudio ? Module.pellaAudio.context.state : 'none';
    },
    frames: [],
  });
  Module.pella = pella;
})();
