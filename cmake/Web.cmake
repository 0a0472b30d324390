# The browser build (emcmake cmake): the game's own code and the page's host,
# into index.html, index.js, index.wasm and the speaker's worklet (speaker.js)
# in DURIX_WEB_OUTPUT. Nothing of SDL, libpng, X11 or the tests.
set(DURIX_WEB_OUTPUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page's files go")

set(gen ${CMAKE_BINARY_DIR}/generated)
include(${CMAKE_SOURCE_DIR}/cmake/Fonts.cmake)
configure_file(${CMAKE_SOURCE_DIR}/src/app/version.h.in ${gen}/version.h @ONLY)

# The same lists as the desktop build's, with the page's host for the window's.
include(${CMAKE_SOURCE_DIR}/cmake/Sources.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/Layers.cmake)
set(DURIX_WEB_SOURCES ${DURIX_GAME_SOURCES} ${DURIX_HOST_SOURCES} ${DURIX_WEB_LOGIC_SOURCES}
    ${DURIX_WEB_HOST_SOURCES})
list(TRANSFORM DURIX_WEB_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
set(page ${CMAKE_SOURCE_DIR}/src/host/web/page)
add_executable(durix_web ${DURIX_WEB_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp
  ${gen}/stroke_font_data.cpp ${gen}/console_font_data.cpp)
target_include_directories(durix_web PRIVATE ${CMAKE_SOURCE_DIR}/src ${gen})
# The game uses no exceptions; without them the page loads less. Optimised for
# size: what the page loads on a first visit counts, and the game's search
# takes microseconds either way.
target_compile_options(durix_web PRIVATE -fno-exceptions -Os)
# ASYNCIFY lets the game's waits yield to the browser in the middle of its
# procedures, as the old PC's busy loops never had to; its saved stacks must
# hold the deepest cascade of captures. The memory is fixed (growing it slows
# the page's calls across): some 7.5 MB of static data and 5 MiB of stack
# leave some 12 MB of heap, four times what the longest record at the bound
# takes at once (src/record/record.h: its text or link, its packed bytes, its
# inputs and the watch's script).
target_link_options(durix_web PRIVATE
  -fno-exceptions -Os -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web
  -sINITIAL_MEMORY=25165824
  -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  "SHELL:--pre-js ${page}/page.js" "SHELL:--pre-js ${page}/page_picture.js"
  "SHELL:--pre-js ${page}/page_sound.js" "SHELL:--pre-js ${page}/page_controls.js"
  "SHELL:--pre-js ${page}/page_records.js" "SHELL:--pre-js ${page}/page_words.js"
  "SHELL:--shell-file ${page}/shell.html")
set_target_properties(durix_web PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${DURIX_WEB_OUTPUT}
  LINK_DEPENDS "${page}/page.js;${page}/page_picture.js;${page}/page_sound.js;${page}/page_controls.js;${page}/page_records.js;${page}/page_words.js;${page}/shell.html")
add_custom_command(TARGET durix_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${page}/speaker.js ${DURIX_WEB_OUTPUT}/speaker.js
  VERBATIM)
