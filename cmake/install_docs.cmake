# Installs the man page and the licence: as they are for `cmake --install`,
# in Debian's form when CPack builds the .deb (VELKOR_DEBIAN, set through
# CPACK_CUSTOM_INSTALL_VARIABLES): the man page and a changelog compressed
# with gzip -9n, the licence as a machine-readable copyright file. Dated by
# SOURCE_DATE_EPOCH, which scripts/package.sh takes from the sources.
# Set by the install code before this script: VELKOR_SOURCE, VELKOR_WORK,
# VELKOR_VERSION, VELKOR_MAINTAINER, VELKOR_SITE, VELKOR_DOCDIR, VELKOR_MANDIR.
set(man "${CMAKE_INSTALL_PREFIX}/${VELKOR_MANDIR}/man1")
set(doc "${CMAKE_INSTALL_PREFIX}/${VELKOR_DOCDIR}")
if(NOT VELKOR_DEBIAN)
  file(INSTALL "${VELKOR_SOURCE}/doc/velkor.1" DESTINATION "${man}")
  file(INSTALL "${VELKOR_SOURCE}/LICENSE" DESTINATION "${doc}")
  return()
endif()

file(REMOVE_RECURSE "${VELKOR_WORK}")
file(MAKE_DIRECTORY "${VELKOR_WORK}")
function(gzip_to src dest)
  execute_process(COMMAND gzip -9n -c "${src}" OUTPUT_FILE "${dest}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${src}: ${rc}")
  endif()
endfunction()

gzip_to("${VELKOR_SOURCE}/doc/velkor.1" "${VELKOR_WORK}/velkor.1.gz")
file(INSTALL "${VELKOR_WORK}/velkor.1.gz" DESTINATION "${man}")

# A native package's changelog: one entry, the version's.
string(TIMESTAMP when "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${VELKOR_WORK}/changelog"
"velkor (${VELKOR_VERSION}) unstable; urgency=medium

  * VELKOR ${VELKOR_VERSION}: the terminal build on a simulated PC, with
    VELKOR.EXE for DOS in /usr/share/velkor.

 -- ${VELKOR_MAINTAINER}  ${when}
")
gzip_to("${VELKOR_WORK}/changelog" "${VELKOR_WORK}/changelog.gz")

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE: the lines after the copyright line, indented by one
# blank, empty lines as " .". Debian names the MIT licence "Expat".
file(STRINGS "${VELKOR_SOURCE}/LICENSE" lines)
set(holder "")
set(text "")
set(body OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holder "${CMAKE_MATCH_1}")
    set(body ON)
  elseif(body)
    if(line STREQUAL "")
      if(NOT text STREQUAL "")
        string(APPEND text " .\n")
      endif()
    else()
      string(APPEND text " ${line}\n")
    endif()
  endif()
endforeach()
if(holder STREQUAL "" OR text STREQUAL "")
  message(FATAL_ERROR "LICENSE: no copyright line or no licence text")
endif()
file(WRITE "${VELKOR_WORK}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: VELKOR
Upstream-Contact: ${VELKOR_MAINTAINER}
Source: ${VELKOR_SITE}

Files: *
Copyright: ${holder}
License: Expat
${text}")
file(INSTALL "${VELKOR_WORK}/copyright" "${VELKOR_WORK}/changelog.gz" DESTINATION "${doc}")
