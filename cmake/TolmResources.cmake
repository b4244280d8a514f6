# Lays out the resource directory (share/tolm-markdown/ of the build tree):
# our own Resources/ folder plus the page scripts installed by `npm ci`.
set(TOLM_NODE_MODULES ${PROJECT_SOURCE_DIR}/node_modules)
if(NOT EXISTS ${TOLM_NODE_MODULES}/katex/dist/katex.min.js)
  message(FATAL_ERROR "The page scripts are missing: run `npm ci` in ${PROJECT_SOURCE_DIR} (./test.sh and ./run.sh do).")
endif()

add_custom_target(tolm_resources ALL
  COMMAND ${CMAKE_COMMAND}
    -DRESOURCES=${PROJECT_SOURCE_DIR}/Resources
    -DNODE_MODULES=${TOLM_NODE_MODULES}
    -DDESTINATION=${TOLM_RESOURCE_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/CopyResources.cmake
  COMMENT "Updating ${TOLM_RESOURCE_DIR}"
  VERBATIM)

install(DIRECTORY ${TOLM_RESOURCE_DIR}/ DESTINATION share/tolm-markdown)
