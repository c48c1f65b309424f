// SDL's window, as it is made, sets the canvas's drawing buffer to 1 by 1
// to see whether CSS sizes the canvas, reads the CSS size, and sets the
// buffer to it: each set, a width or a height, remakes the WebGL drawing
// buffer (four in a row, 35-45 ms of the start at 4x CPU slowdown, and over
// 200 ms on a first visit, whose GPU process is cold). The page always sizes
// the canvas by CSS and makes the buffer at its size before the game
// starts: the probe is answered by the CSS size without the 1 by 1 buffer,
// and a width or height the buffer has already is not set again.
var LibraryCanvasSize = {
  emscripten_set_canvas_element_size__deps: ['$findCanvasEventTarget'],
  emscripten_set_canvas_element_size__sig: 'iiii',
  emscripten_set_canvas_element_size: function(target, width, height) {
    var canvas = findCanvasEventTarget(target);
    if (!canvas) return -4 /* EMSCRIPTEN_RESULT_UNKNOWN_TARGET */;
    if (width == 1 && height == 1) return 0;
    if (canvas.width != width) canvas.width = width;
    if (canvas.height != height) canvas.height = height;
    return 0 /* EMSCRIPTEN_RESULT_SUCCESS */;
  },
};
mergeInto(LibraryManager.library, LibraryCanvasSize);
