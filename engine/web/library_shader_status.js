// SDL's GLES2 renderer compiles all its shaders (17, and one that needs an
// extension) as it is made and asks for each one's compile status straight
// away. WebGL answers that only once the GPU process has compiled the
// shader: a wait for each in a row, 20-25 ms of the game's start at 4x CPU
// slowdown. A shader that needs no extension is answered as compiled
// without asking, so the compiles go on while the game starts; one that did
// not compile fails its program's link, which SDL checks when the program
// is first used. A shader that needs an extension is asked for: SDL offers
// what it draws only if it compiled. Every other query is WebGL's own.
var LibraryShaderStatus = {
  glGetShaderiv__deps: ['$GL'],
  glGetShaderiv: function(shader, pname, p) {
    if (!p) {
      GL.recordError(0x501 /* GL_INVALID_VALUE */);
      return;
    }
    var s = GL.shaders[shader];
    if (pname == 0x8B81 /* GL_COMPILE_STATUS */ && !/#extension/.test(GLctx.getShaderSource(s) || '')) {
      HEAP32[p >> 2] = 1;
    } else if (pname == 0x8B84 /* GL_INFO_LOG_LENGTH */) {
      var log = GLctx.getShaderInfoLog(s);
      HEAP32[p >> 2] = log ? log.length + 1 : 0;
    } else if (pname == 0x8B88 /* GL_SHADER_SOURCE_LENGTH */) {
      var source = GLctx.getShaderSource(s);
      HEAP32[p >> 2] = source ? source.length + 1 : 0;
    } else {
      HEAP32[p >> 2] = GLctx.getShaderParameter(s, pname);
    }
  },
};
// SDL reaches it through its procedure address, emscripten_glGetShaderiv.
LibraryShaderStatus.emscripten_glGetShaderiv__deps = LibraryShaderStatus.glGetShaderiv__deps;
LibraryShaderStatus.emscripten_glGetShaderiv = LibraryShaderStatus.glGetShaderiv;
mergeInto(LibraryManager.library, LibraryShaderStatus);
