// JavaScript the page's program links with.
mergeInto(LibraryManager.library, {
  // SDL2's audio and event code calls these from its inline JavaScript;
  // emscripten adds them by itself only for the SDL2 it builds.
  talvesh_sdl_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  talvesh_sdl_support: function() {},
});
