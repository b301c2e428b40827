# The build's data folder (the folder the game runs in) filled from the demo's sources.
#
# Included by the project, it gives the rule: ostrel_copy_data(<target> <from> <to>) adds a target
# that runs this file as a script at every build, with <to>/.copied as its byproduct. Steps that
# read the copy depend on that file.
#
# Run as a script, it makes the copy:
#   cmake -DFROM=<source data> -DTO=<build data> -P copy_data.cmake
# Every file of FROM (hidden files and what the build makes, ".bin", ".bpp" and archives, left
# out) is compared with its copy in TO by content and copied where they differ, whatever the
# files' times (mv, cp -p and tar x may give a changed file an older time than its copy); a file
# it copied before whose source is gone is taken away. The list of copied files, TO/.copied, is
# written only when something changed, so the steps after it run only then. Copies, not links:
# the game refuses a data script that leads out of its working folder.
cmake_minimum_required(VERSION 3.25)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(ostrel_copy_data target from to)
    add_custom_target(${target}
      COMMAND ${CMAKE_COMMAND} -DFROM=${from} -DTO=${to} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      BYPRODUCTS ${to}/.copied
      COMMENT "Bringing the build's data folder up to date with ${from}"
      VERBATIM)
  endfunction()
  return()
endif()

file(GLOB_RECURSE files RELATIVE ${FROM} ${FROM}/*)
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(FILTER files EXCLUDE REGEX "\\.(arc|bin|bpp)$")
list(JOIN files "\n" listed)
set(listed "${listed}\n")
set(manifest ${TO}/.copied)
set(changed TRUE)
if(EXISTS ${manifest})
  file(READ ${manifest} before_text)
  if(before_text STREQUAL listed)
    set(changed FALSE)
  else()
    file(STRINGS ${manifest} before)
    foreach(file ${before})
      if(NOT file IN_LIST files)
        file(REMOVE ${TO}/${file})
      endif()
    endforeach()
  endif()
endif()
foreach(file ${files})
  set(from ${FROM}/${file})
  set(to ${TO}/${file})
  if(EXISTS ${to})
    file(SIZE ${from} from_size)
    file(SIZE ${to} to_size)
    if(from_size EQUAL to_size)
      file(MD5 ${from} from_sum)
      file(MD5 ${to} to_sum)
      if(from_sum STREQUAL to_sum)
        continue()
      endif()
    endif()
  endif()
  get_filename_component(dir ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${from} ${to})
  set(changed TRUE)
endforeach()
if(changed)
  file(WRITE ${manifest} "${listed}")
endif()
