# Fills the build's data folder (the folder the game runs in) from the demo's sources:
#   cmake -DFROM=<source data> -DTO=<build data> -P copy_data.cmake
# Every file of FROM is copied into TO where it differs (hidden files and what the build makes,
# ".bin", ".bpp" and archives, left out); a file it copied before whose source is gone is taken
# away. Copies, not links: the game refuses a data script that leads out of its working folder.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files RELATIVE ${FROM} ${FROM}/*)
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(FILTER files EXCLUDE REGEX "\\.(arc|bin|bpp)$")
set(manifest ${TO}/.copied)
if(EXISTS ${manifest})
  file(STRINGS ${manifest} before)
  foreach(file ${before})
    if(NOT file IN_LIST files)
      file(REMOVE ${TO}/${file})
    endif()
  endforeach()
endif()
foreach(file ${files})
  get_filename_component(dir ${TO}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${FROM}/${file} ${TO}/${file} ONLY_IF_DIFFERENT)
endforeach()
list(JOIN files "\n" text)
file(WRITE ${manifest} "${text}\n")
