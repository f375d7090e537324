// Before the game starts: the player's folder /save, kept in the browser's
// IndexedDB, is mounted and filled with what was stored there.  Saving needs
// nothing more: the game writes a file whole under another name, renames it
// into place and fsyncs the folder, and in this build an fsync stores the
// whole folder into IndexedDB in one transaction and waits for it, so what
// is stored is the old file or the new one, never half.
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
