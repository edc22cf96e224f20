# The web version's programs, from the same objects as the desktop's:
#   site/    the page: hitroom.js, .wasm, .data (content and the font), the page, manifest, icons,
#            service worker
#   runner/  hitroom.js, the headless runner for node (the native runner's options and answers)
# and the tests that need neither a GL context nor a child process, run under node by ctest.
set(HITROOM_WEB_SOURCE ${CMAKE_SOURCE_DIR}/packaging/web)
set(HITROOM_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(HITROOM_NODE_LINK -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
  "SHELL:--pre-js ${HITROOM_WEB_SOURCE}/node_pre.js")

# The engine's browser side (the page's frame, visibility and messages, and the store's copy to
# IndexedDB and lock between tabs) is in the app's and the store's layers (platform/CMakeLists.txt).

# ---- the node runner: the hitroom target itself, put in runner/ with its content ----
set_target_properties(hitroom PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/runner)
target_link_options(hitroom PRIVATE ${HITROOM_NODE_LINK})
set_property(TARGET hitroom APPEND PROPERTY LINK_DEPENDS ${HITROOM_WEB_SOURCE}/node_pre.js)
# content/ beside it, and beside the tests and the benchmark, as in the native build trees.
add_custom_command(TARGET hitroom POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/runner/content
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/runner/content
  VERBATIM)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/content)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/content SYMBOLIC)
endif()

# ---- the page ----
set(site ${CMAKE_BINARY_DIR}/site)
add_executable(hitroom_page)
hitroom_view(hitroom_page game/main.cpp)
target_link_libraries(hitroom_page PRIVATE hitroom_game hitroom_app)
target_compile_options(hitroom_page PRIVATE ${HITROOM_WARNINGS})
# The window's loop yields to the browser once a frame; only the functions on the way from
# main to that yield are rewritten for it (the rest of the program runs as compiled).
set(HITROOM_ASYNC_PATH "main,hr::runApp*,hr::runWindow*,hr::web::nextFrame*")
target_link_options(hitroom_page PRIVATE -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
  -sASYNCIFY=1 "-sASYNCIFY_ONLY=[${HITROOM_ASYNC_PATH}]" -sASYNCIFY_STACK_SIZE=65536
  # SDL's audio needs these JS helpers kept (a file: a "$" does not survive the build tool)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${HITROOM_WEB_SOURCE}/library_funcs.json
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--pre-js ${HITROOM_WEB_SOURCE}/page_pre.js"
  "SHELL:--js-library ${HITROOM_WEB_SOURCE}/page_library.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${HITROOM_FONT}@${HITROOM_FONT}")
set_target_properties(hitroom_page PROPERTIES OUTPUT_NAME hitroom RUNTIME_OUTPUT_DIRECTORY ${site}
  LINK_DEPENDS "${HITROOM_WEB_SOURCE}/page_pre.js;${HITROOM_WEB_SOURCE}/page_library.js")

# The icons, drawn by the game's own code (the window's icon), at the sizes a home screen asks.
add_executable(hitroom_icons packaging/export_icons.cpp)
target_link_libraries(hitroom_icons PRIVATE hitroom_game)
target_link_options(hitroom_icons PRIVATE ${HITROOM_NODE_LINK})
set(HITROOM_WEB_ICON_SIZES 192 512)
set(web_icons)
foreach(size ${HITROOM_WEB_ICON_SIZES})
  list(APPEND web_icons ${site}/icons/${size}x${size}/apps/hitroom.png)
endforeach()
add_custom_command(OUTPUT ${web_icons}
  COMMAND node $<TARGET_FILE:hitroom_icons> ${site}/icons ${HITROOM_WEB_ICON_SIZES}
  DEPENDS hitroom_icons VERBATIM)

# The page, manifest and service worker; the worker's cache is named for the build's files, so
# a new build replaces what a phone keeps offline.
add_custom_command(OUTPUT ${site}/index.html ${site}/manifest.webmanifest ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${HITROOM_WEB_SOURCE} -DSITE=${site} -DVERSION=${PROJECT_VERSION}
          -DICON_SIZES=${HITROOM_WEB_ICON_SIZES} -P ${CMAKE_SOURCE_DIR}/cmake/web/site.cmake
  DEPENDS hitroom_page ${web_icons} ${HITROOM_WEB_SOURCE}/index.html ${HITROOM_WEB_SOURCE}/sw.js
          ${HITROOM_WEB_SOURCE}/manifest.webmanifest ${CMAKE_SOURCE_DIR}/cmake/web/site.cmake
  VERBATIM)
add_custom_target(hitroom_site ALL DEPENDS ${site}/index.html ${site}/sw.js ${web_icons})

# ---- the stress benchmark under node, beside the native one ----
add_executable(bench_weapons bench/bench_weapons.cpp)
target_include_directories(bench_weapons BEFORE PRIVATE ${CMAKE_BINARY_DIR}/include/engine ${CMAKE_BINARY_DIR}/include/bench)
target_link_libraries(bench_weapons PRIVATE hitroom_game hitroom_engine)
target_link_options(bench_weapons PRIVATE ${HITROOM_NODE_LINK})

# ---- the tests under node ----
# Left out: tests that need a GL context (the renderer, windows, screenshots) and tests that run
# the game or a store as a child process (fork and exec do not exist in WebAssembly).
if(HITROOM_TESTS)
  set(HITROOM_WEB_LEFT_OUT
    # a GL context
    tests/graphics/gl_test.cpp tests/graphics/smoke_scene_test.cpp
    tests/app/window_test.cpp tests/app/window_parity_test.cpp
    # child processes: the game's executable, or a forked store
    tests/app/back_cli_test.cpp tests/app/runner_bad_input_test.cpp tests/app/runner_cli_test.cpp
    tests/game/coin_limit_test.cpp tests/game/content_faults_test.cpp tests/game/content_place_test.cpp
    tests/game/crash_progress_test.cpp tests/game/damaged_store_test.cpp tests/game/flow_test.cpp
    tests/game/soak_test.cpp tests/game/store_places_test.cpp tests/store/prefs_crash_test.cpp
    tests/game/content_files_test.cpp tests/game/fall_test.cpp tests/game/store_trust_test.cpp
    # a small disk mounted for the test, and the game run on it
    tests/app/written_files_test.cpp)
  # Single tests left out of files that run otherwise (ctest lists them as disabled):
  set(HITROOM_WEB_LEFT_OUT_TESTS
    # a store held or filled by a forked child process
    "PrefsDiskFull.WritesWaitInMemoryUntilThereIsRoomAgain"
    "Prefs/PrefsLocked.WritesWaitInMemoryUntilTheOtherProcessLetsGo/write_under_way  # GetParam() = write_under_way"
    "Prefs/PrefsLocked.WritesWaitInMemoryUntilTheOtherProcessLetsGo/held_exclusively  # GetParam() = held_exclusively"
    "Prefs/PrefsReadOnly.WritesWaitInMemoryUntilTheFileCanBeWritten/new_store_in_read_only_folder  # GetParam() = new_store_in_read_only_folder"
    "Prefs/PrefsReadOnly.WritesWaitInMemoryUntilTheFileCanBeWritten/store_in_read_only_folder  # GetParam() = store_in_read_only_folder"
    "Prefs/PrefsReadOnly.WritesWaitInMemoryUntilTheFileCanBeWritten/read_only_file  # GetParam() = read_only_file"
    # the user's data folder: a browser's is SDL's /libsdl/ (kept in IndexedDB by the page)
    "PrefsStore.DefaultPathIsInTheUsersDataFolder"
    # locales: the web's C library knows only C and C.UTF-8, so numbers are never grouped there
    "NumberFormat.CultureComesFromTheEnvironment"
    "NumberFormat.MultibyteGroupSeparatorsStayWhole")
  list(JOIN HITROOM_WEB_LEFT_OUT_TESTS "\" \"" quoted)
  file(WRITE ${CMAKE_BINARY_DIR}/web_left_out.cmake
    "set_tests_properties(\"${quoted}\" PROPERTIES DISABLED TRUE)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/web_left_out.cmake)
  foreach(t hitroom_engine_tests hitroom_tests)
    get_target_property(srcs ${t} SOURCES)
    list(REMOVE_ITEM srcs ${HITROOM_WEB_LEFT_OUT})
    set_property(TARGET ${t} PROPERTY SOURCES ${srcs})
    target_link_options(${t} PRIVATE ${HITROOM_NODE_LINK})
  endforeach()
endif()

# The soak driver runs natively only (tools/soak.sh).
set_target_properties(hitroom_soak PROPERTIES EXCLUDE_FROM_ALL TRUE)

# The browser test: the page on a phone-shaped headless Chromium (tools/web/browser_test.sh).
if(HITROOM_TESTS)
  add_test(NAME Web.PhoneBootsBuysPlaysAndKeepsItsProgress
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web/browser_test.sh ${site} ${CMAKE_BINARY_DIR}/shots)
  set_tests_properties(Web.PhoneBootsBuysPlaysAndKeepsItsProgress PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
  # Its DevTools pipe client against stand-in browsers: framing, replies, a browser that dies.
  add_test(NAME Web.DevToolsPipeClient COMMAND node ${CMAKE_SOURCE_DIR}/tools/web/browser/devtools_test.js)
  set_tests_properties(Web.DevToolsPipeClient PROPERTIES TIMEOUT 60)
endif()

# The 20-turret window benchmark as a page of its own (tools/web/browser/bench_page.js opens it).
add_executable(bench_turrets_window bench/bench_turrets_window.cpp)
target_include_directories(bench_turrets_window BEFORE PRIVATE ${CMAKE_BINARY_DIR}/include/engine ${CMAKE_BINARY_DIR}/include/bench)
target_link_libraries(bench_turrets_window PRIVATE hitroom_game hitroom_engine)
target_link_options(bench_turrets_window PRIVATE -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sASYNCIFY=1 "-sASYNCIFY_ONLY=[main,hr::web::nextFrame*]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${HITROOM_FONT}@${HITROOM_FONT}")
set_target_properties(bench_turrets_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_custom_command(TARGET bench_turrets_window POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${HITROOM_WEB_SOURCE}/bench.html ${CMAKE_BINARY_DIR}/bench/index.html VERBATIM)

# The node runner answers as the native one where no physics is involved (scripts marked so in
# tools/web/answers); the native program is the one tools/web.sh names, skipped when there is none.
set(HITROOM_NATIVE_RUNNER "${CMAKE_SOURCE_DIR}/build/release/hitroom" CACHE FILEPATH "The native hitroom the node runner is compared with")
if(HITROOM_TESTS)
  add_test(NAME Web.NodeRunnerAnswersAsTheNativeOne
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web/same_answers.sh --exact-only ${HITROOM_NATIVE_RUNNER} $<TARGET_FILE:hitroom> 1 2)
  set_tests_properties(Web.NodeRunnerAnswersAsTheNativeOne PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
