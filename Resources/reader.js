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

  // Style

  window.tolmmarkdownSetStyle = function (size, width, lineHeight, motionReduced, typeface) {
    root.style.setProperty("--reading-size", size + "px");
    root.style.setProperty("--reading-width", width + "px");
    root.style.setProperty("--line-height", String(lineHeight));
    root.setAttribute("data-reduce-motion", motionReduced ? "1" : "0");
    root.setAttribute("data-reading-type", typeface);
  };

  // Scrolling and what the reader is at

  window.tolmmarkdownScrollTo = function (id, afterLoad) {
    const target = document.getElementById(id);
    if (!target) {
      return;
    }
    // Right after a load the page jumps: there is nothing to animate from.
    const smooth = !afterLoad && !reduceMotion();
    target.scrollIntoView({ behavior: smooth ? "smooth" : "auto", block: "start" });
  };

  window.tolmmarkdownRestoreScroll = function (fraction) {
    const value = Number(fraction);
    if (!isFinite(value)) {
      return;
    }
    window.scrollTo(0, Math.min(Math.max(value, 0), 1) * scrollRange());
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
  let reportedHeading = null;

  function reportPosition() {
    reportTimer = 0;
    const range = scrollRange();
    post({ type: "scroll", fraction: range > 0 ? Math.min(window.scrollY / range, 1) : 0 });
    const heading = activeHeadingID();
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

  function clearMarks() {
    for (const mark of Array.from(document.querySelectorAll("mark.tolm-find"))) {
      const parent = mark.parentNode;
      parent.replaceChild(document.createTextNode(mark.textContent), mark);
      parent.normalize();
    }
  }

  window.tolmmarkdownFind = function (query, index) {
    clearMarks();
    const needle = fold(String(query).trim()).folded;
    if (!needle || !article) {
      return 0;
    }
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
    // Wrapped from the end of each node backwards, so earlier offsets stay valid.
    const marks = new Array(found.length);
    for (let k = found.length - 1; k >= 0; k -= 1) {
      const { node, start, end } = found[k];
      const range = document.createRange();
      range.setStart(node, start);
      range.setEnd(node, end);
      const mark = document.createElement("mark");
      mark.className = "tolm-find";
      range.surroundContents(mark);
      marks[k] = mark;
    }
    const current = marks[Math.min(Math.max(Number(index) || 0, 0), marks.length - 1)];
    if (current) {
      current.classList.add("current");
      current.scrollIntoView({ block: "center", behavior: reduceMotion() ? "auto" : "smooth" });
    }
    return marks.length;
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

  // Code colouring

  function highlightCode() {
    if (!window.hljs) {
      return;
    }
    for (const code of document.querySelectorAll("#content pre > code[class^='language-']")) {
      const language = code.className.slice("language-".length);
      if (window.hljs.getLanguage(language)) {
        window.hljs.highlightElement(code);
      }
    }
  }

  // Math, as MathML: the page may load no fonts.

  function typesetMath() {
    if (!window.katex) {
      return;
    }
    for (const element of document.querySelectorAll("#content .math")) {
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
    if (viewer) {
      return;
    }
    viewer = document.createElement("div");
    viewer.className = "mermaid-viewer";
    viewer.setAttribute("role", "dialog");
    viewer.appendChild(diagram.querySelector("svg").cloneNode(true));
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

  async function drawDiagrams() {
    const diagrams = document.querySelectorAll("#content .mermaid");
    if (!diagrams.length || !window.mermaid) {
      return;
    }
    window.mermaid.initialize({
      startOnLoad: false,
      securityLevel: "strict",
      theme: root.getAttribute("data-theme") === "dark" ? "dark" : "default",
    });
    for (const diagram of diagrams) {
      // One diagram per task: the native side's calls and the reader's
      // scrolling are served between them.
      await new Promise((resolve) => window.setTimeout(resolve, 0));
      const source = diagram.textContent;
      try {
        const { svg } = await window.mermaid.render(diagram.id + "-svg", source);
        diagram.innerHTML = svg;
        diagram.classList.add("rendered");
        diagram.addEventListener("click", () => openViewer(diagram));
      } catch (error) {
        diagram.textContent = source;
        diagram.classList.add("failed");
        post({ type: "mermaid-error" });
      }
    }
    scheduleNativeMetrics();
  }

  addCopyButtons();
  highlightCode();
  typesetMath();
  drawDiagrams();
})();
