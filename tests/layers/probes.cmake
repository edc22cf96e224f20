# Builds each probe (hitroom_probe, cmake/layers.cmake) in the build tree BUILD_DIR: those in FAIL
# must fail for want of the header they include, those in PASS must compile (they show that a
# probe is compiled as its layer's files are, so a failure is the layers' doing).
#   cmake -DBUILD_DIR=DIR -DFAIL=name=header;... -DPASS=name=header;... -P probes.cmake
cmake_policy(VERSION 3.25)
set(faults)
foreach(kind FAIL PASS)
  foreach(entry ${${kind}})
    string(REGEX REPLACE "=.*$" "" name "${entry}")
    string(REGEX REPLACE "^[^=]+=" "" header "${entry}")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target hitroom_probe_${name}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REPLACE "." "\\." pattern "${header}")
    if(kind STREQUAL "FAIL" AND code EQUAL 0)
      list(APPEND faults "${name}: including ${header} compiled")
    elseif(kind STREQUAL "FAIL" AND NOT out MATCHES "${pattern}'?:? (No such file or directory|file not found)")
      list(APPEND faults "${name}: failed, but not for want of ${header}:\n${out}")
    elseif(kind STREQUAL "PASS" AND NOT code EQUAL 0)
      list(APPEND faults "${name}: including ${header} did not compile:\n${out}")
    else()
      message(STATUS "${name}: including ${header} ${kind}S as it should")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" faults)
  message(FATAL_ERROR "${faults}")
endif()
