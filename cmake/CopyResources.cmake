# file(COPY) skips files that are already up to date, so a build with nothing
# changed touches nothing.
if(EXISTS ${RESOURCES})
  file(COPY ${RESOURCES}/ DESTINATION ${DESTINATION})
endif()
file(COPY
  ${NODE_MODULES}/katex/dist/katex.min.js
  ${NODE_MODULES}/katex/dist/katex.min.css
  ${NODE_MODULES}/mermaid/dist/mermaid.min.js
  ${NODE_MODULES}/@highlightjs/cdn-assets/highlight.min.js
  DESTINATION ${DESTINATION})
file(COPY ${NODE_MODULES}/katex/dist/fonts DESTINATION ${DESTINATION})
