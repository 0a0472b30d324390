// The game's picture on the page: its frames onto the canvas, and where the
// canvas goes. The picture is fitted to the part of the screen the player
// sees (the visual viewport), the page's controls below it (at the top) or
// beside it (centred), whichever leaves the picture larger. The controls'
// room is the same in every state, so the picture keeps its size through a
// game; only the screen's own size changes it. It takes a whole factor of
// device pixels when one fills enough of its room; otherwise it is drawn at
// the largest whole factor below and smoothed from there to fill the room
// ("sharp bilinear"): crisp at any size.
//
// On a phone held upright the whole picture leaves the board's cells small
// for a finger: the page then shows the board's part of the picture enlarged,
// with the two counters and the game's message above it, parts of the very
// same picture ("Whole picture" goes back). With the on-screen keyboard up
// while the name is asked, the lines of the prompt are shown the same way.
'use strict';

(() => {
  const page = Module.durixPage;
  const el = page.el;
  const kWidth = 640;
  const kHeight = 480;
  const kGap = 8;
  // A whole factor is taken when it fills at least this much of the room.
  const kWholeEnough = 0.9;
  // Parts of the game's picture, in its pixels [x, y, width, height]: the
  // side panels with their counters, the line of the game's messages, the
  // board with its raised edges, the console's lines of the name's prompt,
  // and the console's columns 27 to 70 that the table, the name and the
  // question use.
  const kLeftPanel = [18, 9, 92, 35];
  const kRightPanel = [527, 9, 92, 35];
  const kMessage = [196, 12, 332, 36];
  const kBoard = [140, 52, 348, 264];
  const kPrompt = [224, 320, 352, 64];
  const kConsoleText = [208, 40, 352, 400];
  // A cell of the board (its pitch, in the game's pixels), and the size a
  // finger wants one to be, in CSS pixels.
  const kCellWidth = 42;
  const kFingerCell = 40;
  // The enlarged parts: at most this many times the game's pixels.
  const kLargestPanelScale = 2;

  // The game's pixels at their own size; the canvases show them scaled.
  const source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  const sourceContext = source.getContext('2d', {alpha: false});
  const canvas = el.screen;
  // The canvases shown take the low-latency path (no wait on the page's own
  // frames): a changed picture then costs the browser a third less, which is
  // most of what a blinking cursor costs at all. Browsers without it ignore it.
  const kShown = {alpha: false, desynchronized: true};
  const context = canvas.getContext('2d', kShown);
  if (!document.documentElement.requestFullscreen) el.full.hidden = true;

  page.framesShown = 0;
  page.image = null;
  page.imagePtr = 0;
  page.stale = false;
  // The player's choice on an upright phone: the board larger, or the whole picture.
  page.boardLarger = true;

  // The parts shown (canvas, part of the picture), all drawn from source.
  let parts = [];

  // --- Frames ------------------------------------------------------------
  // A rectangle of the game's pixels (in the program's memory at ptr, the
  // whole frame) onto the canvas. A hidden page puts nothing: it shows the
  // whole picture once when it is seen again.
  page.showFrame = (ptr, x, y, width, height) => {
    if (page.image === null || page.imagePtr !== ptr) {
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, kWidth * kHeight * 4);
      page.image = new ImageData(pixels, kWidth, kHeight);
      page.imagePtr = ptr;
    }
    if (document.hidden) {
      page.stale = true;
      return;
    }
    sourceContext.putImageData(page.image, 0, 0, x, y, width, height);
    copyToCanvas(x, y, width, height);
    ++page.framesShown;
    if (page.firstFrameMs === 0) page.firstFrameMs = performance.now();
  };

  function copyToCanvas(x, y, width, height) {
    const factor = canvas.width / kWidth;
    context.imageSmoothingEnabled = false;
    context.drawImage(source, x, y, width, height, x * factor, y * factor, width * factor,
                      height * factor);
    for (const part of parts) {
      const a = part.area;
      if (x >= a[0] + a[2] || y >= a[1] + a[3] || x + width <= a[0] || y + height <= a[1]) continue;
      const ctx = part.canvas.getContext('2d', kShown);
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(source, a[0], a[1], a[2], a[3], 0, 0, part.canvas.width, part.canvas.height);
    }
  }

  function repaint() {
    if (page.image !== null && !document.hidden) copyToCanvas(0, 0, kWidth, kHeight);
  }

  page.showAgain = () => {
    if (!page.stale || page.image === null) return;
    page.stale = false;
    sourceContext.putImageData(page.image, 0, 0);
    copyToCanvas(0, 0, kWidth, kHeight);
    ++page.framesShown;
  };

  // A fresh program's screen, before it draws: painted once, so that the
  // canvas's first painting does not hold up the opening's tunes.
  page.showFirst = async (ptr) => {
    const firstMs = page.firstFrameMs;
    page.showFrame(ptr, 0, 0, kWidth, kHeight);
    page.firstFrameMs = firstMs;
    for (let i = 0; i < 2; ++i) {
      await new Promise((resolve) => {
        requestAnimationFrame(resolve);
        setTimeout(resolve, 100);  // a hidden page paints nothing
      });
    }
  };

  // The game's pixel under a point of the page, from whichever canvas shows it.
  page.gamePixelAt = (target, clientX, clientY) => {
    const rect = target.getBoundingClientRect();
    const area = target === canvas ? [0, 0, kWidth, kHeight] : (parts.find((p) => p.canvas === target) || {}).area;
    if (!area || rect.width === 0) return null;
    const x = area[0] + Math.floor(((clientX - rect.left) * area[2]) / rect.width);
    const y = area[1] + Math.floor(((clientY - rect.top) * area[3]) / rect.height);
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return null;
    return [x, y];
  };

  // Where the game's pixel (x, y) is on the page, in CSS pixels, on whichever
  // canvas shows it (tests tap there); null when none does, or with nearest
  // the nearest pixel shown of the largest part.
  page.pointOf = (x, y, nearest) => {
    let part = parts.find(({area: a}) => x >= a[0] && x < a[0] + a[2] && y >= a[1] && y < a[1] + a[3]);
    if (!part && nearest && parts.length > 0) {
      part = parts.reduce((a, b) => (b.area[2] * b.area[3] > a.area[2] * a.area[3] ? b : a));
      const a = part.area;
      x = Math.max(a[0], Math.min(a[0] + a[2] - 1, x));
      y = Math.max(a[1], Math.min(a[1] + a[3] - 1, y));
    }
    const target = part ? part.canvas : canvas.hidden ? null : canvas;
    if (target === null) return null;
    const area = part ? part.area : [0, 0, kWidth, kHeight];
    const rect = target.getBoundingClientRect();
    return [rect.left + ((x - area[0] + 0.5) * rect.width) / area[2],
            rect.top + ((y - area[1] + 0.5) * rect.height) / area[3]];
  };

  // The canvas that shows the board: the whole picture or the board larger.
  page.boardCanvas = () => (canvas.hidden ? el.zoomBoard : canvas);

  // Where a rectangle of the game's pixels is on the page, in CSS pixels, on
  // whichever canvas shows its top left corner; null when none does.
  page.rectOf = (x, y, width, height) => {
    const part = parts.find(({area: a}) => x >= a[0] && x < a[0] + a[2] && y >= a[1] && y < a[1] + a[3]);
    const target = part ? part.canvas : canvas.hidden ? null : canvas;
    if (target === null) return null;
    const area = part ? part.area : [0, 0, kWidth, kHeight];
    const r = target.getBoundingClientRect();
    return {left: r.left + ((x - area[0]) * r.width) / area[2], top: r.top + ((y - area[1]) * r.height) / area[3],
            width: (width * r.width) / area[2], height: (height * r.height) / area[3]};
  };

  // The keys go to the game from the picture: the board's grid while it
  // shows (page_words.js), otherwise whichever canvas shows the picture.
  page.focusPicture = () => {
    const target = page.boardTakesKeys && page.boardTakesKeys() ? el.board : page.boardCanvas();
    target.focus({preventScroll: true});
  };

  page.toggleFullscreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  };

  // --- Fitting -------------------------------------------------------------
  // The picture (or a part of it, area) in a room of width x height CSS
  // pixels, at most `largest` times the game's pixels.
  // (No default parameters naming constants: Emscripten's minifier drops
  // constants used only there.)
  function picture(width, height, ratio, area, largest, wholeEnough) {
    area = area || [0, 0, kWidth, kHeight];
    largest = largest || Infinity;
    wholeEnough = wholeEnough || kWholeEnough;
    const roomWidth = Math.floor(Math.max(0, width) * ratio);
    const roomHeight = Math.floor(Math.max(0, height) * ratio);
    const scale = Math.min(roomWidth / area[2], roomHeight / area[3], largest * ratio);
    const factor = Math.max(1, Math.floor(scale));
    if (factor <= scale && factor / scale >= wholeEnough) {
      return {factor, whole: true, width: area[2] * factor, height: area[3] * factor, scale: factor};
    }
    let pixelsWide = Math.max(1, Math.floor(area[2] * scale));
    let pixelsHigh = Math.round((pixelsWide * area[3]) / area[2]);
    if (pixelsHigh > roomHeight) {
      pixelsHigh = Math.max(1, roomHeight);
      pixelsWide = Math.round((pixelsHigh * area[2]) / area[3]);
    }
    return {factor, whole: false, width: pixelsWide, height: pixelsHigh, scale};
  }

  const snap = (v, ratio) => Math.round(Math.max(0, v) * ratio) / ratio;

  // A part of the picture on a canvas of its own at left, top (CSS pixels).
  function placePart(target, area, chosen, ratio, left, top) {
    const backing = chosen.whole ? chosen.factor : Math.max(1, Math.floor(chosen.scale));
    target.hidden = false;
    target.style.left = snap(left, ratio) + 'px';
    target.style.top = snap(top, ratio) + 'px';
    target.style.width = chosen.width / ratio + 'px';
    target.style.height = chosen.height / ratio + 'px';
    target.classList.toggle('smooth', !chosen.whole);
    if (target.width !== area[2] * backing || target.height !== area[3] * backing) {
      target.width = area[2] * backing;
      target.height = area[3] * backing;
    }
    parts.push({canvas: target, area});
    return {left: snap(left, ratio), top: snap(top, ratio), width: chosen.width / ratio, height: chosen.height / ratio};
  }

  const zoomCanvases = [el.zoomLeft, el.zoomRight, el.zoomMessage, el.zoomBoard];
  const kFlowBoard = 1024;
  const kControlName = 2;

  // The board larger, in a room of width x height at left, top: the counters
  // side by side, the message, the board; the parts' places, or null when
  // the room is too small for them to be larger than in the whole picture.
  function placeBoard(room, ratio, left, top, wholeScale) {
    // (No destructuring of arrays here: Emscripten's minifier drops it.)
    const width = room[0];
    const height = room[1];
    const panelsHigh = kLeftPanel[3] * kLargestPanelScale;
    // The message and the board at one scale, the board filling the width
    // (every cell as large as it can be, smoothed rather than a whole factor).
    const scale = Math.min(width / kBoard[2], (height - panelsHigh - 2 * kGap) / (kMessage[3] + kBoard[3]));
    if (scale * ratio < wholeScale * 1.3) return null;
    const board = picture(width, kBoard[3] * scale, ratio, kBoard, Infinity, 1);
    const boardWide = board.width / ratio;
    const message = picture(boardWide, kMessage[3] * scale, ratio, kMessage, Infinity, 1);
    const panels = picture((boardWide - kGap) / 2, panelsHigh, ratio, kLeftPanel, kLargestPanelScale);
    const boardLeft = left + (width - boardWide) / 2;
    // The parts together in the middle of the room.
    const block = (panels.height + message.height + board.height) / ratio + 2 * kGap;
    top += Math.max(0, (height - block) / 2);
    const placed = {};
    placed.left = placePart(el.zoomLeft, kLeftPanel, panels, ratio, boardLeft, top);
    placed.right = placePart(el.zoomRight, kRightPanel, panels, ratio, boardLeft + boardWide - panels.width / ratio, top);
    const messageTop = top + panels.height / ratio + kGap;
    placed.message = placePart(el.zoomMessage, kMessage, message, ratio, left + (width - message.width / ratio) / 2, messageTop);
    placed.board = placePart(el.zoomBoard, kBoard, board, ratio, boardLeft, messageTop + message.height / ratio + kGap);
    placed.cell = {width: (kCellWidth * board.width) / kBoard[2] / ratio, height: (32 * board.height) / kBoard[3] / ratio};
    return placed;
  }

  let last = null;
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const view = window.visualViewport;
    // The visual viewport at the page's own zoom: it shrinks for the
    // on-screen keyboard, but a pinch zoom does not refit the picture.
    const width = view ? view.width * view.scale : document.documentElement.clientWidth;
    const height = view ? view.height * view.scale : document.documentElement.clientHeight;
    const panel = el.panel;
    parts = [];
    const welcome = !el.welcome.hidden;
    if (welcome) {
      for (const c of zoomCanvases) c.hidden = true;
      last = {ratio, width, height, layout: 'welcome', picture: null};
      return last;
    }

    panel.className = 'below';
    panel.style.height = '';
    panel.style.width = Math.max(0, width - 2 * kGap) + 'px';
    const belowHeight = panel.offsetHeight;
    panel.className = 'beside';
    panel.style.width = '';
    const besideWidth = panel.offsetWidth;
    const belowRoom = [width - 2 * kGap, height - belowHeight - 3 * kGap];
    const besideRoom = [width - besideWidth - 3 * kGap, height - 2 * kGap];
    const below = picture(belowRoom[0], belowRoom[1], ratio);
    const beside = picture(besideRoom[0], besideRoom[1], ratio);
    const useBelow = below.scale >= beside.scale;
    const chosen = useBelow ? below : beside;
    const room = useBelow ? belowRoom : besideRoom;
    const cssWidth = chosen.width / ratio;
    const cssHeight = chosen.height / ratio;
    // Picture and panel together, centred; the picture on whole device pixels.
    let left, top, panelLeft, panelTop;
    if (useBelow) {
      panel.className = 'below';
      panel.style.width = Math.max(0, width - 2 * kGap) + 'px';
      // At the top: on a phone held upright the controls come under the thumb.
      top = snap(kGap, ratio);
      left = snap((width - cssWidth) / 2, ratio);
      panelLeft = kGap;
      panelTop = top + room[1] + kGap;
    } else {
      top = snap((height - cssHeight) / 2, ratio);
      left = snap((width - cssWidth - kGap - besideWidth) / 2, ratio);
      panelLeft = left + cssWidth + kGap;
      // As high as the screen: the lines under the controls take the rest.
      panel.style.height = Math.max(0, height - 2 * kGap) + 'px';
      panelTop = kGap;
    }
    panel.style.left = panelLeft + 'px';
    panel.style.top = panelTop + 'px';

    // The board larger, where the phone is upright and the board is shown;
    // the console's lines larger there when it shows text (the table, the
    // name, the question); the prompt's lines, where the keyboard leaves the
    // whole picture small. (Only where the whole picture's cells are smaller
    // than a finger wants.)
    const upright = useBelow && height > width && (cssWidth * kCellWidth) / kWidth < kFingerCell;
    const boardShown = page.offers >= 0 && (page.offers & kFlowBoard) !== 0;
    const textShown = !boardShown && page.image !== null;
    let zoomed = null;
    el.view.hidden = !(upright && (boardShown || textShown));
    el.view.textContent = page.boardLarger ? 'Whole picture' : 'Larger view';
    el.view.setAttribute('aria-pressed', String(!page.boardLarger));
    const larger = (area) => {
      const shown = picture(room[0], room[1], ratio, area, Infinity, 1);
      return shown.scale > chosen.scale * 1.3 ? shown : null;
    };
    let text = null;
    if (page.controls === kControlName && cssWidth < 0.75 * room[0] && (text = larger(kPrompt))) {
      zoomed = {prompt: placePart(el.zoomBoard, kPrompt, text, ratio, (width - text.width / ratio) / 2, top)};
    } else if (upright && boardShown && page.boardLarger) {
      zoomed = placeBoard([room[0], room[1]], ratio, kGap, top, chosen.scale);
    } else if (upright && textShown && page.boardLarger && (text = larger(kConsoleText))) {
      zoomed = {text: placePart(el.zoomBoard, kConsoleText, text, ratio, (width - text.width / ratio) / 2, top)};
    }
    for (const c of zoomCanvases) {
      if (!parts.some((p) => p.canvas === c)) c.hidden = true;
    }
    const hadFocus = document.activeElement === canvas || document.activeElement === el.zoomBoard;
    canvas.hidden = zoomed !== null;
    const backing = chosen.whole ? chosen.factor : Math.max(1, Math.floor(chosen.scale));
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    canvas.classList.toggle('smooth', !chosen.whole);
    if (canvas.width !== kWidth * backing) {
      canvas.width = kWidth * backing;
      canvas.height = kHeight * backing;
    }
    last = {ratio, width, height, layout: useBelow ? 'below' : 'beside', whole: chosen.whole,
            room, factor: backing, scale: chosen.width / kWidth,
            picture: {left, top, width: cssWidth, height: cssHeight}, zoomed};
    if (page.placeMore) page.placeMore();
    if (page.placeWords) page.placeWords();
    if (hadFocus) page.focusPicture();
    // New sizes lose the canvases' pixels: the picture again.
    repaint();
    return last;
  }
  page.fit = fit;
  window.durixFit = fit;
  fit.last = () => last;
  fit();
  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  document.addEventListener('fullscreenchange', fit);

  el.view.addEventListener('click', () => {
    page.boardLarger = !page.boardLarger;
    page.settings.keep();
    fit();
    page.focusAfter(el.view);
  });
})();
