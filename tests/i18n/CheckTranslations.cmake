# Every source text of the interface has its English: collects the source texts afresh with lupdate
# into a copy of the English .ts (so a text added to the sources but never collected counts too)
# and fails on any message left unfinished or empty.
# Run by ctest: cmake -DLUPDATE=... -DSOURCE_DIR=... -DTS_FILE=... -DWORK=... -P CheckTranslations.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${TS_FILE} ${WORK}/check.ts)
execute_process(COMMAND ${LUPDATE} -locations none -no-obsolete -source-language zh_CN -target-language en
                        ${SOURCE_DIR}/src -ts ${WORK}/check.ts
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${out}")
endif()
file(READ ${WORK}/check.ts ts)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n\r\t]*<translation type=\"unfinished\"" unfinished "${ts}")
string(REGEX MATCHALL "<source>[^<]*</source>[ \n\r\t]*<translation></translation>" empty "${ts}")
string(REGEX MATCHALL "<source>" sources "${ts}")
list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "no source texts found in ${SOURCE_DIR}/src")
endif()
if(unfinished OR empty)
    string(REGEX REPLACE "<translation[^>]*>|</?source>" "" names "${unfinished};${empty}")
    message(FATAL_ERROR "source texts without English (run the update_translations target, then "
                        "scripts/translations.py): ${names}")
endif()
file(REMOVE_RECURSE ${WORK})
