# The layers, held by the build. Each library of ours is one layer: a static library built from
# its own folders, naming the layers it may use. A layer's files see the tree through a view of
# their own in the build tree: the layer's own files (its public headers, its detail/ headers and
# its sources) and, through the layers it names, their public headers. Sources are compiled from
# the view, so a relative include climbs out of the view, not into the source tree: whatever a
# layer does not name, or keeps in detail/, or the game, does not exist for another layer's files,
# by any path.
#
#   build/views/<target>/own/<path>      every file of the layer, at its own path
#   build/views/<target>/public/<path>   its public headers (not under detail/): what users see
#
# A layer names only layers declared above it, so the layers cannot form a circle.

set(HITROOM_VIEWS ${CMAKE_BINARY_DIR}/views)

# Links each file (a path from the source root) into `root` at the same path. With "FILE=PATH" the
# file stands at PATH instead.
function(hitroom_link_into root)
  foreach(entry ${ARGN})
    if(entry MATCHES "^([^=]+)=(.+)$")
      set(file ${CMAKE_MATCH_1})
      set(at ${CMAKE_MATCH_2})
    else()
      set(file ${entry})
      set(at ${entry})
    endif()
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${file})
      message(FATAL_ERROR "${file} is listed but not there")
    endif()
    get_filename_component(dir ${root}/${at} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${file} ${root}/${at} SYMBOLIC)
  endforeach()
endfunction()

# Compiles the sources among `files` for `target` from its own view (made afresh at each configure,
# so a file taken off the list is gone from it), with that view on its include path.
function(hitroom_view target)
  set(own ${HITROOM_VIEWS}/${target}/own)
  file(REMOVE_RECURSE ${own})
  hitroom_link_into(${own} ${ARGN})
  set(sources)
  foreach(entry ${ARGN})
    string(REGEX REPLACE "^[^=]+=" "" at ${entry})
    string(REGEX REPLACE "=.*$" "" file ${entry})
    if(at MATCHES "\\.cpp$")
      list(APPEND sources ${own}/${at})
    else()
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${file}) # listed for editors; nothing compiles it
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PRIVATE ${own})
  set_property(GLOBAL APPEND PROPERTY HITROOM_LISTED ${ARGN})
endfunction()

# hitroom_layer(NAME FOLDERS dir... [PUBLIC layer...] [PRIVATE layer...]
#               [LIBS_PUBLIC lib...] [LIBS_PRIVATE lib...] FILES file...)
# Makes the static library hitroom_NAME from FILES (paths from the source root), each of which
# lies in one of FOLDERS or its detail/ folder. PUBLIC names the layers its public headers
# include (its users see them too), PRIVATE those only its sources and detail/ headers include.
# LIBS_PUBLIC and LIBS_PRIVATE are the outside libraries, the same way round.
function(hitroom_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "FOLDERS;PUBLIC;PRIVATE;LIBS_PUBLIC;LIBS_PRIVATE;FILES")
  set(target hitroom_${name})
  foreach(used ${L_PUBLIC} ${L_PRIVATE})
    get_property(declared GLOBAL PROPERTY HITROOM_LAYERS)
    if(NOT used IN_LIST declared)
      message(FATAL_ERROR "layer ${name} names ${used}, which is not declared above it: a layer names only "
                          "layers beneath it, so that no two of them can reach each other")
    endif()
  endforeach()
  set(public)
  foreach(file ${L_FILES})
    get_filename_component(dir ${file} DIRECTORY)
    string(REGEX REPLACE "/detail$" "" home ${dir})
    if(NOT home IN_LIST L_FOLDERS)
      message(FATAL_ERROR "${file} is listed in layer ${name}, whose folders are ${L_FOLDERS}")
    endif()
    if(file MATCHES "\\.h$" AND NOT dir MATCHES "/detail$")
      list(APPEND public ${file})
    endif()
  endforeach()

  add_library(${target} STATIC)
  hitroom_view(${target} ${L_FILES})
  set(root ${HITROOM_VIEWS}/${target}/public)
  file(REMOVE_RECURSE ${root})
  hitroom_link_into(${root} ${public})
  target_include_directories(${target} INTERFACE ${root})
  list(TRANSFORM L_PUBLIC PREPEND hitroom_)
  list(TRANSFORM L_PRIVATE PREPEND hitroom_)
  target_link_libraries(${target} PUBLIC ${L_PUBLIC} ${L_LIBS_PUBLIC} PRIVATE ${L_PRIVATE} ${L_LIBS_PRIVATE})
  target_compile_options(${target} PRIVATE ${HITROOM_WARNINGS})

  set_property(GLOBAL APPEND PROPERTY HITROOM_LAYERS ${name})
  set_property(GLOBAL APPEND PROPERTY HITROOM_FOLDERS ${L_FOLDERS})
  # What a probe standing in this layer needs to be compiled as the layer's own files are.
  set_target_properties(${target} PROPERTIES HITROOM_FILES "${L_FILES}" HITROOM_LIBRARIES "${L_LIBS_PUBLIC};${L_LIBS_PRIVATE}")
  set_property(TARGET ${target} PROPERTY HITROOM_USES ${L_PUBLIC} ${L_PRIVATE})
endfunction()

# Every source and header in the layers' folders is in some layer's list: a file no list names
# would be in no view, and nothing could include it.
function(hitroom_check_listed)
  get_property(listed GLOBAL PROPERTY HITROOM_LISTED)
  get_property(folders GLOBAL PROPERTY HITROOM_FOLDERS)
  set(missing)
  foreach(folder ${folders})
    file(GLOB found RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_SOURCE_DIR}/${folder}/detail/*.h ${CMAKE_SOURCE_DIR}/${folder}/detail/*.cpp)
    foreach(file ${found})
      if(NOT file IN_LIST listed)
        list(APPEND missing ${file})
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "files in no layer's list (add each to its layer in CMakeLists.txt or platform/CMakeLists.txt):\n  ${missing}")
  endif()
endfunction()

# hitroom_probe(NAME LAYER layer AT path INCLUDE header EXPECT FAIL|PASS)
# An object library, built only when asked, of one file that includes `header`, standing at
# `path` in a copy of the layer's view and compiled as the layer's own files are. The layers test
# (tests/layers/probes.cmake) builds each probe and checks that it fails or compiles as EXPECT says.
function(hitroom_probe name)
  cmake_parse_arguments(PARSE_ARGV 1 P "" "LAYER;AT;INCLUDE;EXPECT" "")
  set_property(GLOBAL APPEND PROPERTY HITROOM_PROBES_${P_EXPECT} "${name}=${P_INCLUDE}")
  set(layer hitroom_${P_LAYER})
  set(target hitroom_probe_${name})
  get_target_property(files ${layer} HITROOM_FILES)
  get_target_property(uses ${layer} HITROOM_USES)
  get_target_property(libraries ${layer} HITROOM_LIBRARIES)
  list(FILTER files EXCLUDE REGEX "\\.cpp$") # the probe alone is compiled
  add_library(${target} OBJECT EXCLUDE_FROM_ALL)
  hitroom_view(${target} ${files} tests/layers/probe.cpp=${P_AT})
  if(uses)
    target_link_libraries(${target} PRIVATE ${uses})
  endif()
  if(libraries)
    target_link_libraries(${target} PRIVATE ${libraries})
  endif()
  target_compile_options(${target} PRIVATE ${HITROOM_WARNINGS})
  target_compile_definitions(${target} PRIVATE "HITROOM_PROBE_INCLUDE=\"${P_INCLUDE}\"")
endfunction()
