// Before the game starts: the player's folder /save, kept in the browser's
// IndexedDB, is mounted and filled with what was stored there.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('pelorix-save');
  FS.syncfs(true, function (error) {
    if (error) console.warn('pelorix: the stored high-score table and settings cannot be read: ' + error);
    removeRunDependency('pelorix-save');
  });
});
