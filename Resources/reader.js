// The reading page's own script: typography, scrolling, find, copying, the
// native scroll bar bridge, and the typesetting of code, math and diagrams.
// Messages go to the native side through the "tolmmarkdown" handler, each
// carrying the page id the native side gave this page.
(function () {
  "use strict";

  const root = document.documentElement;
  const article = document.getElementById("content");

  function post(message) {
    message.pageID = window.tolmmarkdownPageID;
    try {
      window.webkit.messageHandlers.tolmmarkdown.postMessage(message);
    } catch (error) {
      // Outside the application (a page opened by hand) nobody listens.
    }
  }

  function reduceMotion() {
    return root.getAttribute("data-reduce-motion") === "1" ||
      window.matchMedia("(prefers-reduced-motion: reduce)").matches;
  }

  function scrollRange() {
    return Math.max(root.scrollHeight - window.innerHeight, 0);
  }

  // The article's block that holds `element`.
  function blockOf(element) {
    let block = element;
    while (block.parentElement && block.parentElement !== article) {
      block = block.parentElement;
    }
    return block;
  }

  // Style

  // A new size, width or typeface moves every line below the first: the
  // reader stays at the block they were reading.
  window.tolmmarkdownSetStyle = function (size, width, lineHeight, motionReduced, typeface) {
    keepingView(() => {
      root.style.setProperty("--reading-size", size + "px");
      root.style.setProperty("--reading-width", width + "px");
      root.style.setProperty("--line-height", String(lineHeight));
      root.setAttribute("data-reduce-motion", motionReduced ? "1" : "0");
      root.setAttribute("data-reading-type", typeface);
    });
  };

  // Scrolling and what the reader is at

  let reportedHeading = null;

  // A heading the reader went to stays the current one while the page rests
  // where that took it, even when the page cannot bring the heading to its
  // top (the last ones). It lets go once the reader scrolls away.
  const CHOICE_TRAVEL = 1500;
  let chosen = null;
  let travelCheck = 0;

  function scrollDestination(target) {
    const margin = parseFloat(window.getComputedStyle(target).scrollMarginTop) || 0;
    const top = target.getBoundingClientRect().top + window.scrollY - margin;
    return Math.min(Math.max(top, 0), scrollRange());
  }

  // The chosen heading's id while the choice holds, else null.
  function chosenHeadingID() {
    if (!chosen) {
      return null;
    }
    if (chosen.restingAt === null) {
      if (Math.abs(window.scrollY - scrollDestination(chosen.target)) <= 1) {
        chosen.restingAt = window.scrollY;
      } else if (performance.now() > chosen.travelEnd) {
        // The scroll was cut short (the reader took over).
        chosen = null;
        return null;
      }
    } else if (Math.abs(window.scrollY - chosen.restingAt) > 1) {
      chosen = null;
      return null;
    }
    return chosen.target.id;
  }

  // The article's first block that starts in the view, else the one that
  // fills it from above: found by position, not by what is drawn at the
  // view's top, so a gap between blocks or the diagram viewer still finds
  // one. A block cut by the view's top would be a poor anchor: its own
  // typesetting moves all below it.
  function blockAtTopOfView() {
    const blocks = article.children;
    let low = 0;
    let high = blocks.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (blocks[middle].getBoundingClientRect().top >= 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    if (low < blocks.length && blocks[low].getBoundingClientRect().top < window.innerHeight) {
      return blocks[low];
    }
    return low > 0 ? blocks[low - 1] : null;
  }

  // The page scrolls by whole pixels: what a step could not follow is
  // carried to the next, so that many small steps do not add up.
  let unfollowed = 0;

  // Typesetting and pictures change the height of blocks above the view
  // too, which would move what the reader is looking at: the view follows the
  // block at its top (the engine anchors no scrolling here).
  function keepingView(change) {
    const anchor = article && window.scrollY > 0 ? blockAtTopOfView() : null;
    const anchorTop = anchor ? anchor.getBoundingClientRect().top : 0;
    change();
    if (!anchor) {
      return;
    }
    const moved = anchor.getBoundingClientRect().top - anchorTop;
    if (moved !== 0) {
      const before = window.scrollY;
      window.scrollBy(0, moved + unfollowed);
      unfollowed = moved + unfollowed - (window.scrollY - before);
      // A heading the reader went to stays where they rest, which moved with it.
      if (chosen && chosen.restingAt !== null) {
        chosen.restingAt += window.scrollY - before;
      }
    }
  }

  window.tolmmarkdownScrollTo = function (id, afterLoad) {
    const target = document.getElementById(id);
    if (!target) {
      return;
    }
    // Right after a load the page jumps: there is nothing to animate from.
    const smooth = !afterLoad && !reduceMotion();
    target.scrollIntoView({ behavior: smooth ? "smooth" : "auto", block: "start" });
    if (!target.matches("h1, h2, h3, h4, h5, h6")) {
      chosen = null;
      return;
    }
    chosen = { target, restingAt: null, travelEnd: performance.now() + CHOICE_TRAVEL };
    chosenHeadingID();
    // The native side made this heading current: no need to tell it again.
    reportedHeading = id;
    // A reader who scrolls elsewhere before the page comes to rest, and stops
    // before the travel time is over, sends no later scroll: look once more
    // when it is over, so where they stopped names the heading.
    window.clearTimeout(travelCheck);
    travelCheck = window.setTimeout(function () {
      if (!reportTimer) {
        reportPosition();
      }
    }, CHOICE_TRAVEL + REPORT_DELAY);
  };

  window.tolmmarkdownRestoreScroll = function (fraction) {
    const value = Number(fraction);
    if (!isFinite(value)) {
      return;
    }
    // The top needs no layout: a new article's first one is left to its
    // first frame rather than done here, before the native side hears back.
    window.scrollTo(0, value > 0 ? Math.min(value, 1) * scrollRange() : 0);
  };

  const headings = () => article ? article.querySelectorAll("h1[id], h2[id], h3[id], h4[id], h5[id], h6[id]") : [];

  function activeHeadingID() {
    let active = null;
    for (const heading of headings()) {
      if (heading.getBoundingClientRect().top > 80) {
        break;
      }
      active = heading.id;
    }
    return active;
  }

  // Scroll reports feed a store: a few per second, never one per frame.
  const REPORT_DELAY = 150;
  let reportTimer = 0;

  function reportPosition() {
    reportTimer = 0;
    const range = scrollRange();
    post({ type: "scroll", fraction: range > 0 ? Math.min(window.scrollY / range, 1) : 0 });
    const heading = chosenHeadingID() || activeHeadingID();
    if (heading !== null && heading !== reportedHeading) {
      reportedHeading = heading;
      post({ type: "heading", id: heading });
    }
  }

  window.addEventListener("scroll", function () {
    if (!reportTimer) {
      reportTimer = window.setTimeout(reportPosition, REPORT_DELAY);
    }
    scheduleNativeMetrics();
  }, { passive: true });

  // Native scroll bar bridge

  let bridgeActive = false;
  let geometryVersion = 0;
  let lastAction = 0;
  let lastGeometry = "";
  let metricsFrame = 0;

  function geometryKey() {
    return root.scrollHeight + "x" + window.innerHeight;
  }

  function postMetrics() {
    metricsFrame = 0;
    if (!bridgeActive) {
      return;
    }
    const key = geometryKey();
    if (key !== lastGeometry) {
      lastGeometry = key;
      geometryVersion += 1;
    }
    post({
      type: "native-scroll",
      top: Math.max(window.scrollY, 0),
      height: window.innerHeight,
      total: root.scrollHeight,
      version: geometryVersion,
      action: lastAction,
    });
  }

  function scheduleNativeMetrics() {
    if (bridgeActive && !metricsFrame) {
      metricsFrame = window.requestAnimationFrame(postMetrics);
    }
  }

  window.tolmmarkdownNativeScrollbar = {
    activate: function (pageID, active) {
      if (pageID !== window.tolmmarkdownPageID) {
        return false;
      }
      bridgeActive = !!active;
      root.classList.toggle("native-scrollbar", bridgeActive);
      if (bridgeActive) {
        // After the native side has heard the answer, so that these first
        // metrics find the bridge active.
        window.setTimeout(postMetrics, 0);
      }
      return bridgeActive;
    },
    metrics: function (pageID) {
      if (pageID === window.tolmmarkdownPageID) {
        postMetrics();
      }
    },
    command: function (pageID, version, number, kind, value) {
      if (pageID !== window.tolmmarkdownPageID || version !== geometryVersion || !isFinite(value)) {
        return;
      }
      if (kind === "page") {
        window.scrollBy(0, value * window.innerHeight * 0.9);
      } else if (kind === "line") {
        window.scrollBy(0, value * 40);
      } else if (kind === "fraction") {
        window.scrollTo(0, Math.min(Math.max(value, 0), 1) * scrollRange());
      }
      lastAction = Math.max(lastAction, number);
      postMetrics();
    },
  };

  if (window.ResizeObserver && article) {
    new ResizeObserver(scheduleNativeMetrics).observe(article);
  }
  window.addEventListener("resize", scheduleNativeMetrics);

  // Find: without regard to case and accents, as the session's find.

  const FIND_LIMIT = 5000;

  // The text folded for comparison, with the index in `text` of each folded character.
  function fold(text) {
    let folded = "";
    const origins = [];
    for (let index = 0; index < text.length;) {
      const point = text.codePointAt(index);
      const character = String.fromCodePoint(point);
      const base = character.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
      for (let k = 0; k < base.length; k += 1) {
        origins.push(index);
      }
      folded += base;
      index += character.length;
    }
    origins.push(text.length);
    return { folded, origins };
  }

  // Each parent is joined up once, after all its marks have gone: joining it
  // once per mark costs the square of the marks in a paragraph.
  function clearMarks() {
    const parents = new Set();
    for (const mark of Array.from(document.querySelectorAll("mark.tolm-find"))) {
      parents.add(mark.parentNode);
      mark.replaceWith(...mark.childNodes);
    }
    for (const parent of parents) {
      parent.normalize();
    }
  }

  // The last search's marks: stepping to another match of the same query
  // only moves the current one, while every mark is still in the page.
  let shown = { needle: "", marks: [] };

  function showCurrent(marks, index) {
    for (const mark of Array.from(document.querySelectorAll("mark.tolm-find.current"))) {
      mark.classList.remove("current");
    }
    const current = marks[Math.min(Math.max(Number(index) || 0, 0), marks.length - 1)];
    if (current) {
      current.classList.add("current");
      current.scrollIntoView({ block: "center", behavior: reduceMotion() ? "auto" : "smooth" });
    }
    return marks.length;
  }

  window.tolmmarkdownFind = function (query, index) {
    const needle = fold(String(query).trim()).folded;
    if (needle === shown.needle && shown.marks.length > 0 && shown.marks.every((mark) => mark.isConnected)) {
      return showCurrent(shown.marks, index);
    }
    clearMarks();
    shown = { needle: "", marks: [] };
    if (!needle || !article) {
      return 0;
    }
    // Every page asks once it is loaded, mostly with nothing to find: only a
    // real search waits for the typesetting of the whole page.
    finishTypesetting();
    const walker = document.createTreeWalker(article, NodeFilter.SHOW_TEXT, {
      acceptNode: (node) => node.parentElement && node.parentElement.closest("script, style, .katex-mathml, button")
        ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT,
    });
    const found = [];
    for (let node = walker.nextNode(); node && found.length < FIND_LIMIT; node = walker.nextNode()) {
      const { folded, origins } = fold(node.data);
      for (let at = folded.indexOf(needle); at >= 0 && found.length < FIND_LIMIT;
        at = folded.indexOf(needle, at + needle.length)) {
        found.push({ node, start: origins[at], end: origins[at + needle.length] });
      }
    }
    // Wrapped from the end of each node backwards, so earlier offsets stay
    // valid. Split by hand: every live Range is updated on each change of the
    // page, so a Range per match made a search quadratic in its matches.
    const marks = new Array(found.length);
    for (let k = found.length - 1; k >= 0; k -= 1) {
      const { node, start, end } = found[k];
      const match = node.splitText(start);
      match.splitText(end - start);
      const mark = document.createElement("mark");
      mark.className = "tolm-find";
      match.replaceWith(mark);
      mark.appendChild(match);
      marks[k] = mark;
    }
    shown = { needle, marks };
    return showCurrent(marks, index);
  };

  // Copying

  window.tolmmarkdownPlainText = function (which) {
    if (which === "selection") {
      return String(window.getSelection() || "");
    }
    return article ? article.innerText : "";
  };

  function addCopyButtons() {
    for (const code of document.querySelectorAll("#content pre > code")) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "copy-code";
      button.setAttribute("aria-label", "Copy code");
      button.addEventListener("click", function () {
        post({ type: "copy-code", text: code.textContent });
        button.classList.add("copied");
        window.setTimeout(() => button.classList.remove("copied"), 1200);
      });
      code.parentNode.insertBefore(button, code);
    }
  }

  // Bundled libraries loaded by the page itself; each promise settles once
  // its script has run or failed to load.
  const LIBRARY = /^[a-z]+\.min\.js$/;
  const MERMAID = "mermaid.min.js";
  const loading = new Map();
  let importingDiagramLibrary = false;

  // The diagram library is a module that fetches only the parts its
  // diagrams need: for a flowchart a sixth of the script the whole library
  // is, compiled on the page's main thread.
  function importDiagramLibrary(source) {
    window.tolmmarkdownDiagramLibraryRequested = true;
    importingDiagramLibrary = true;
    return import(source).then((module) => {
      importingDiagramLibrary = false;
      window.mermaid = module.default;
      window.tolmmarkdownTypeset();
    }, () => {
      importingDiagramLibrary = false;
      schedulePump();
    });
  }

  // A script the shell wrote has run before this one; any other is added.
  function loadScript(source) {
    if (document.querySelector("script[src='" + source + "']")) {
      return Promise.resolve();
    }
    const script = document.createElement("script");
    script.src = source;
    const loaded = new Promise((resolve) => {
      script.addEventListener("load", resolve);
      script.addEventListener("error", resolve);
    });
    document.body.appendChild(script);
    return loaded;
  }

  function loadLibrary(name) {
    const source = "tolmmarkdown-asset://bundle/" + name;
    if (!LIBRARY.test(name)) {
      return Promise.resolve();
    }
    if (!loading.has(name)) {
      loading.set(name, name === MERMAID ? importDiagramLibrary(source) : loadScript(source));
    }
    return loading.get(name);
  }

  // Typesetting: code colouring, math and diagrams.
  //
  // A big page holds thousands of blocks: the ones near the view go first,
  // the rest follow in short slices so that the page answers between them.
  // A library that is not loaded yet leaves its blocks waiting; when its
  // script arrives later, they are typeset then (window.tolmmarkdownTypeset).

  const SLICE = 12;          // ms of synchronous work per task
  const FIRST_SLICE = 40;    // before the first paint: all of a small page
  const NEAR = "100% 0px";   // a screen above and below the view

  function highlightBlock(code) {
    const language = code.className.slice("language-".length);
    if (window.hljs.getLanguage(language)) {
      window.hljs.highlightElement(code);
    }
  }

  // Math, as MathML: the page may load no fonts.
  function typesetFormula(element) {
    const source = element.textContent;
    try {
      window.katex.render(source, element, {
        displayMode: element.classList.contains("display"),
        output: "mathml",
        throwOnError: false,
        trust: false,
      });
    } catch (error) {
      element.textContent = source;
    }
  }

  const kinds = {
    code: { library: () => window.hljs, run: highlightBlock },
    math: { library: () => window.katex, run: typesetFormula },
  };

  // Each article shown in this page gets a new epoch: work begun for an
  // earlier article stops when it sees the epoch has moved on.
  let epoch = 0;
  // Jobs in page order; `next` is the first one not known to be done.
  const jobs = [];
  let next = 0;
  const nearJobs = new Set();
  let pumpTimer = 0;
  // Every job whose library is here is done: diagrams far from the view may go.
  let caughtUp = false;
  // Diagrams far from the view wait for the first report of what is near it,
  // so that a page opened at its middle or end draws what is shown first.
  let viewKnown = !window.IntersectionObserver;

  function runJob(job) {
    job.done = true;
    nearJobs.delete(job);
    kinds[job.kind].run(job.element);
  }

  // Runs jobs whose library is here, those near the view first, until
  // `budget` ms are spent; then, once every such job is done, the diagrams.
  function pump(budget) {
    pumpTimer = 0;
    let finished = false;
    keepingView(() => {
      finished = runJobs(budget);
    });
    if (finished) {
      caughtUp = true;
      drawDiagrams();
    }
  }

  // True when every job whose library is here is done.
  function runJobs(budget) {
    const end = performance.now() + budget;
    for (const job of Array.from(nearJobs)) {
      if (!job.done && kinds[job.kind].library()) {
        runJob(job);
      }
    }
    // A diagram being drawn measures its text many times over: work between
    // those measurements would make each of them lay out the page again.
    // And a diagram near the view is what the reader waits for: on a big
    // page each slice far from the view costs a layout of the whole page,
    // which would hold up its library and its drawing.
    if ((drawing || diagramAwaited()) && budget !== Infinity) {
      return false;
    }
    caughtUp = false;
    let waiting = false;
    for (let k = next; k < jobs.length; k += 1) {
      const job = jobs[k];
      if (job.done) {
        if (k === next) {
          next += 1;
        }
        continue;
      }
      if (!kinds[job.kind].library()) {
        waiting = true;
        continue;
      }
      if (performance.now() > end) {
        schedulePump();
        return false;
      }
      runJob(job);
      if (k === next) {
        next += 1;
      }
    }
    if (!waiting) {
      jobs.length = 0;
      next = 0;
    }
    return true;
  }

  function schedulePump() {
    if (!pumpTimer) {
      pumpTimer = window.setTimeout(() => pump(SLICE), 0);
    }
  }

  // Before the page is searched: found text is wrapped in marks, which a
  // later colouring would undo.
  function finishTypesetting() {
    pump(Infinity);
  }

  // Watched by the article's blocks that hold them: one observed box for
  // each block, however many formulas it holds.
  const nearView = window.IntersectionObserver ? new IntersectionObserver(function (entries) {
    let found = false;
    const firstReport = !viewKnown;
    viewKnown = true;
    for (const entry of entries) {
      for (const job of entry.target.tolmmarkdownJobs || []) {
        job.near = entry.isIntersecting;
        if (!job.near || job.done) {
          nearJobs.delete(job);
        } else if (job.kind === "diagram") {
          // The diagram library is a megabyte of script and more: it is read
          // and compiled only once a diagram comes near the view, after the
          // first paint.
          loadLibrary(MERMAID);
          drawDiagrams();
        } else {
          nearJobs.add(job);
          found = true;
        }
      }
    }
    if (found) {
      pump(0);
    }
    if (firstReport) {
      drawDiagrams();
    }
  }, { rootMargin: NEAR }) : null;

  function addJob(element, kind, list) {
    const job = { element, kind, done: false, near: false };
    list.push(job);
    const block = blockOf(element);
    if (!block.tolmmarkdownJobs) {
      block.tolmmarkdownJobs = [];
      if (nearView) {
        nearView.observe(block);
      }
    }
    block.tolmmarkdownJobs.push(job);
  }

  // Diagrams and their viewer

  let viewer = null;

  function setViewerPhase(phase) {
    post({ type: "mermaid-viewer", phase });
  }

  function closeViewer(immediately) {
    if (!viewer) {
      return;
    }
    const closing = viewer;
    viewer = null;
    setViewerPhase("dismissing");
    closing.classList.remove("open");
    const finish = () => {
      closing.remove();
      setViewerPhase("closed");
    };
    if (immediately || reduceMotion()) {
      finish();
    } else {
      window.setTimeout(finish, 140);
    }
  }

  function openViewer(diagram) {
    const picture = diagram.shadowRoot && diagram.shadowRoot.querySelector("svg");
    if (viewer || !picture) {
      return;
    }
    viewer = document.createElement("div");
    viewer.className = "mermaid-viewer";
    viewer.setAttribute("role", "dialog");
    // In a shadow tree, as in the article: the picture's style sheet stays its own.
    viewer.attachShadow({ mode: "open" }).appendChild(picture.cloneNode(true));
    viewer.addEventListener("click", () => closeViewer(false));
    document.body.appendChild(viewer);
    window.requestAnimationFrame(() => viewer && viewer.classList.add("open"));
    setViewerPhase("presented");
  }

  document.addEventListener("keydown", function (event) {
    if (event.key === "Escape" && viewer) {
      closeViewer(false);
    }
  });

  window.tolmmarkdownDisposeViewer = function () {
    closeViewer(true);
  };

  // Diagrams: drawn one at a time, those near the view first. Mermaid
  // measures its text many times over and adds and removes a style sheet for
  // each diagram; in this page each of those would restyle and lay out the
  // whole article (seconds on a big page). So each diagram is drawn in a
  // frame of its own (Mermaid's sandboxed drawing), a separate small document
  // inside a contained box outside the article, and only the finished picture
  // comes into the page: in batches, each picture in its diagram's shadow
  // tree, where its style sheet restyles the picture alone.

  const BATCH_DELAY = 200;   // ms a drawn picture may wait for others
  const diagramJobs = [];
  let drawing = false;
  // Diagrams far from the view are drawn too, without waiting for the rest
  // of the typesetting (the page is about to be printed).
  let wholePage = false;
  const allDrawn = [];
  let mermaidReady = false;
  let sandbox = null;
  const drawn = [];
  let batchTimer = 0;

  function diagramSandbox() {
    if (!sandbox) {
      sandbox = document.createElement("div");
      sandbox.className = "tolm-diagram-sandbox";
      sandbox.setAttribute("aria-hidden", "true");
      document.body.appendChild(sandbox);
    }
    return sandbox;
  }

  // Mermaid hands a sandboxed drawing back as a frame whose data: address
  // holds the picture; the page shows the picture itself (a frame's address
  // would be refused by the page's security policy anyway).
  function pictureOf(framed) {
    const encoded = /base64,([A-Za-z0-9+/=]*)"/.exec(framed);
    if (!encoded) {
      throw new Error("no picture in the drawing");
    }
    const page = new TextDecoder().decode(Uint8Array.from(window.atob(encoded[1]), (c) => c.charCodeAt(0)));
    return page.slice(page.indexOf(">") + 1, page.lastIndexOf("</body>"));
  }

  function insertDrawn() {
    window.clearTimeout(batchTimer);
    batchTimer = 0;
    if (!drawn.length) {
      return;
    }
    // A picture is seldom as tall as its source text.
    keepingView(() => {
      for (const { diagram, svg } of drawn.splice(0)) {
        const picture = document.createElement("template");
        picture.innerHTML = svg;
        const image = picture.content.querySelector("svg");
        if (image) {
          // Styled by the page's own sheet through this name.
          image.setAttribute("part", "picture");
        }
        // The source text goes: find and copying see the diagram no more than the reader does.
        diagram.replaceChildren();
        diagram.attachShadow({ mode: "open" }).appendChild(picture.content);
        diagram.classList.add("rendered");
        diagram.addEventListener("click", () => openViewer(diagram));
      }
    });
    scheduleNativeMetrics();
  }

  function diagramAwaited() {
    return importingDiagramLibrary && diagramJobs.some((job) => job.near && !job.done);
  }

  function nextDiagram() {
    let first = null;
    for (const job of diagramJobs) {
      if (!job.done) {
        if (job.near) {
          return job;
        }
        first = first || job;
      }
    }
    return first;
  }

  async function drawDiagrams() {
    if (drawing || !window.mermaid) {
      return;
    }
    drawing = true;
    const mine = epoch;
    if (!mermaidReady) {
      window.mermaid.initialize({
        startOnLoad: false,
        securityLevel: "sandbox",
        theme: root.getAttribute("data-theme") === "dark" ? "dark" : "default",
      });
      mermaidReady = true;
    }
    for (let job = nextDiagram(); job && (job.near || (caughtUp && viewKnown) || wholePage); job = nextDiagram()) {
      // One diagram per task: the native side's calls and the reader's
      // scrolling are served between them.
      await new Promise((resolve) => window.setTimeout(resolve, 0));
      if (mine !== epoch) {
        break;
      }
      job.done = true;
      const diagram = job.element;
      const source = diagram.textContent;
      const box = diagramSandbox();
      try {
        const { svg } = await window.mermaid.render(diagram.id + "-svg", source, box);
        if (mine === epoch) {
          drawn.push({ diagram, svg: pictureOf(svg) });
        }
      } catch (error) {
        if (mine === epoch) {
          diagram.textContent = source;
          diagram.classList.add("failed");
          post({ type: "mermaid-error" });
        }
      }
      box.replaceChildren();
      if (mine !== epoch) {
        break;
      }
      // The view's pictures go in together once the last of them is drawn;
      // the others wait a little for company.
      const more = nextDiagram();
      if (!more || (job.near && !more.near)) {
        insertDrawn();
      } else if (!batchTimer && drawn.length) {
        batchTimer = window.setTimeout(insertDrawn, BATCH_DELAY);
      }
    }
    drawing = false;
    if (mine !== epoch) {
      // The article was replaced while a diagram was drawn: start on the new one.
      drawDiagrams();
      return;
    }
    insertDrawn();
    if (!nextDiagram()) {
      for (const resolve of allDrawn.splice(0)) {
        resolve();
      }
    }
    // Stopped at a diagram far from the view while other typesetting waits.
    if (!caughtUp) {
      schedulePump();
    }
  }

  // Before the page is printed: every library the article needs, all of its
  // code and math typeset and every diagram drawn, far from the view or not.
  // A library that cannot load leaves its blocks as their source text.
  window.tolmmarkdownTypesetWholePage = async function () {
    const mine = epoch;
    const needed = [];
    if (jobs.some((job) => job.kind === "code")) {
      needed.push(loadLibrary("highlight.min.js"));
    }
    if (jobs.some((job) => job.kind === "math")) {
      needed.push(loadLibrary("katex.min.js"));
    }
    if (diagramJobs.length) {
      needed.push(loadLibrary(MERMAID));
    }
    await Promise.all(needed);
    if (mine !== epoch) {
      return false;
    }
    wholePage = true;
    finishTypesetting();
    if (window.mermaid && nextDiagram()) {
      const done = new Promise((resolve) => allDrawn.push(resolve));
      drawDiagrams();
      await done;
    }
    insertDrawn();
    return mine === epoch;
  };

  // A library script that arrives after this one.
  window.tolmmarkdownTypeset = function () {
    // The diagrams first: one being drawn holds back typesetting far from the view.
    drawDiagrams();
    pump(FIRST_SLICE);
  };
  document.addEventListener("load", function (event) {
    if (event.target instanceof HTMLScriptElement) {
      window.tolmmarkdownTypeset();
    }
  }, true);

  // The article's own work: copy buttons, then its typesetting.
  function setUpArticle() {
    if (!article) {
      return;
    }
    for (const element of article.querySelectorAll("pre > code[class^='language-'], .math")) {
      addJob(element, element.classList.contains("math") ? "math" : "code", jobs);
    }
    for (const diagram of article.querySelectorAll(".mermaid")) {
      addJob(diagram, "diagram", diagramJobs);
    }
    addCopyButtons();
    if (!nearView && diagramJobs.length) {
      loadLibrary(MERMAID);
    }
    pump(FIRST_SLICE);
    drawDiagrams();
  }

  // Another document in this page: the shell, its style and its scripts
  // stay; the article, the page id and everything tied to the old article go.
  window.tolmmarkdownReplaceArticle = function (pageID, html, libraries) {
    if (!article) {
      return false;
    }
    closeViewer(true);
    epoch += 1;
    for (const timer of [reportTimer, pumpTimer, batchTimer]) {
      window.clearTimeout(timer);
    }
    reportTimer = pumpTimer = batchTimer = 0;
    jobs.length = 0;
    next = 0;
    nearJobs.clear();
    caughtUp = false;
    viewKnown = !nearView;
    diagramJobs.length = 0;
    drawn.length = 0;
    wholePage = false;
    for (const resolve of allDrawn.splice(0)) {
      resolve();
    }
    if (nearView) {
      nearView.disconnect();
    }
    chosen = null;
    reportedHeading = null;
    window.tolmmarkdownPageID = pageID;
    article.innerHTML = html;
    document.documentElement.classList.remove("awaiting-article");
    window.scrollTo(0, 0);
    for (const name of libraries) {
      loadLibrary(name);
    }
    setUpArticle();
    return true;
  };

  // A page waiting for its article holds text only to be laid out.
  if (!document.documentElement.classList.contains("awaiting-article")) {
    setUpArticle();
  }
})();
