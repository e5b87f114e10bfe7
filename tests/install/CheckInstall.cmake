# Installs the build into a temporary DESTDIR and checks that every file of the layout is there,
# that the desktop entry and the AppStream metadata validate, and that the installed tarvik-cli
# runs from there. Run by ctest: cmake -DBUILD_DIR=... -DDEST=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err
)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(expected
    usr/bin/tarvik usr/bin/tarvik-cli usr/bin/tarvik-server
    usr/libexec/tarvik/smc usr/libexec/tarvik/memory_profiler usr/libexec/tarvik/smartctl
    usr/libexec/tarvik/7z usr/libexec/tarvik/rankview
    usr/share/applications/org.tarvik.Tarvik.desktop
    usr/share/metainfo/org.tarvik.Tarvik.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/org.tarvik.Tarvik.svg
    usr/share/man/man1/tarvik.1 usr/share/man/man1/tarvik-cli.1 usr/share/man/man1/tarvik-server.1
    usr/share/bash-completion/completions/tarvik-cli
    usr/share/doc/tarvik/cli-json.md usr/share/doc/tarvik/monitor-json.md
    usr/lib/systemd/system/tarvik-server.service)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/org.tarvik.Tarvik.png)
endforeach()
# Every tool the build-tree bundle holds is installed too.
file(GLOB bundle_tools RELATIVE ${BUILD_DIR}/Tarvik.app/Contents/Resources ${BUILD_DIR}/Tarvik.app/Contents/Resources/*)
foreach(tool IN LISTS bundle_tools)
    if(NOT IS_DIRECTORY ${BUILD_DIR}/Tarvik.app/Contents/Resources/${tool})
        list(APPEND expected usr/libexec/tarvik/${tool})
    endif()
endforeach()

set(missing)
foreach(path IN LISTS expected)
    if(NOT EXISTS ${DEST}/${path})
        list(APPEND missing ${path})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "not installed: ${missing}")
endif()

file(READ ${DEST}/usr/lib/systemd/system/tarvik-server.service unit)
foreach(line "DynamicUser=yes" "StateDirectory=tarvik-server" "ExecStart=/usr/bin/tarvik-server "
             "--db \${STATE_DIRECTORY}/")
    string(FIND "${unit}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the systemd unit lacks '${line}':\n${unit}")
    endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${DEST}/usr/share/applications/org.tarvik.Tarvik.desktop
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate: ${out}")
    endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${DEST}/usr/share/metainfo/org.tarvik.Tarvik.metainfo.xml
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate: ${out}")
    endif()
endif()

# The installed CLI runs from its new place (no build tree beside it).
execute_process(COMMAND ${DEST}/usr/bin/tarvik-cli --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed tarvik-cli --help failed (${rc}): ${out}")
endif()
file(REMOVE_RECURSE ${DEST})
