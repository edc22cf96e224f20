# The section-6 man page, made from what the built executable prints for --help, so that the two
# never drift. Run at build time:
#   cmake -DHITROOM=BINARY -DOUT=FILE.6.gz -DVERSION=V -P man_page.cmake
set(here ${CMAKE_CURRENT_LIST_DIR})
execute_process(COMMAND ${HITROOM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${HITROOM} --help failed (${rc})")
endif()
file(READ ${here}/summary.txt summary)
file(READ ${here}/description.txt description)
string(STRIP "${summary}" summary)
string(STRIP "${description}" description)
string(TIMESTAMP date "%Y-%m-%d" UTC) # SOURCE_DATE_EPOCH, when set, makes it reproducible
string(REGEX REPLACE "[.]gz$" "" page ${OUT})
file(WRITE ${page}.help "${help}")
execute_process(COMMAND awk -v version=${VERSION} -v date=${date} -v "summary=${summary}"
                        -v "description=${description}" -f ${here}/help_to_man.awk ${page}.help
                OUTPUT_FILE ${page} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not turn the help text into a man page (${rc})")
endif()
# Debian's man pages are gzipped, without a name or time inside (-n) so that builds repeat.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not compress the man page (${rc})")
endif()
