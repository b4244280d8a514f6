# file(COPY) skips files that are already up to date, so a build with nothing
# changed touches nothing.
if(EXISTS ${RESOURCES})
  file(COPY ${RESOURCES}/ DESTINATION ${DESTINATION})
endif()
file(COPY
  ${NODE_MODULES}/katex/dist/katex.min.js
  ${NODE_MODULES}/katex/dist/katex.min.css
  ${NODE_MODULES}/@highlightjs/cdn-assets/highlight.min.js
  DESTINATION ${DESTINATION})
# The diagram library in its split form: the entry, under the bundle's name
# for the library, and the parts it imports, which the asset scheme serves by
# their file names.
file(COPY_FILE ${NODE_MODULES}/mermaid/dist/mermaid.esm.min.mjs ${DESTINATION}/mermaid.min.js ONLY_IF_DIFFERENT)
file(GLOB DIAGRAM_PARTS ${NODE_MODULES}/mermaid/dist/chunks/mermaid.esm.min/*.mjs)
file(COPY ${DIAGRAM_PARTS} DESTINATION ${DESTINATION})
file(COPY ${NODE_MODULES}/katex/dist/fonts DESTINATION ${DESTINATION})
