# Demo data built from source: the English string table and the packed data archive.
set(OSTREL_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(OSTREL_ENGLISH_BIN ${OSTREL_DATA_DIR}/localization/english.bin)
set(OSTREL_DATA_ARC ${OSTREL_DATA_DIR}/corvane.arc)

add_custom_command(
  OUTPUT ${OSTREL_ENGLISH_BIN}
  COMMAND strcomp ${OSTREL_DATA_DIR}/localization/english.txt ${OSTREL_ENGLISH_BIN}
  DEPENDS strcomp ${OSTREL_DATA_DIR}/localization/english.txt
  COMMENT "Compiling the English string table"
  VERBATIM)

set(OSTREL_GERMAN_BIN ${OSTREL_DATA_DIR}/localization/german.bin)
add_custom_command(
  OUTPUT ${OSTREL_GERMAN_BIN}
  COMMAND strcomp ${OSTREL_DATA_DIR}/localization/german.txt ${OSTREL_GERMAN_BIN}
  DEPENDS strcomp ${OSTREL_DATA_DIR}/localization/german.txt
  COMMENT "Compiling the German string table"
  VERBATIM)

file(GLOB_RECURSE ostrel_data_files CONFIGURE_DEPENDS ${OSTREL_DATA_DIR}/*)
list(FILTER ostrel_data_files EXCLUDE REGEX "/corvane\\.arc$")
list(FILTER ostrel_data_files EXCLUDE REGEX "/localization/[^/]*\\.(txt|bin)$")
list(FILTER ostrel_data_files EXCLUDE REGEX "/\\.[^/]*$")

add_custom_command(
  OUTPUT ${OSTREL_DATA_ARC}
  COMMAND arcpack -x "localization/*.txt" ${OSTREL_DATA_DIR} ${OSTREL_DATA_ARC}
  DEPENDS arcpack ${OSTREL_ENGLISH_BIN} ${OSTREL_GERMAN_BIN} ${ostrel_data_files}
  COMMENT "Packing data/ into corvane.arc"
  VERBATIM)

add_custom_target(demo_data ALL DEPENDS ${OSTREL_ENGLISH_BIN} ${OSTREL_GERMAN_BIN} ${OSTREL_DATA_ARC})

# --- Demo sounds --------------------------------------------------------------------------
# data/sounds/ (the sound bank, the segments and the Ogg files) is committed as generated;
# `cmake --build <dir> --target demo_sounds` makes it again with tools/gen_sounds.cpp.
add_custom_target(demo_sounds
  COMMAND gen_sounds ${OSTREL_DATA_DIR}
  DEPENDS gen_sounds
  COMMENT "Generating the demo sounds into data/sounds"
  VERBATIM)

# --- Demo pictures ------------------------------------------------------------------------
# The boot page, menu pictures and the boot clip (data/distro/, data/ui_img/) are committed as
# generated; `cmake --build <dir> --target demo_pictures` draws them again (tools/gen_pictures.cpp).
add_custom_target(demo_pictures
  COMMAND gen_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_pictures
  COMMENT "Drawing the demo pictures into data/"
  VERBATIM)

# --- Demo effect pictures -----------------------------------------------------------------
# data/effects/ (lightning, light, rune tile, the effects test backdrop) is committed as drawn;
# `cmake --build <dir> --target demo_effect_pictures` draws it again (tools/gen_effect_pictures.cpp).
add_custom_target(demo_effect_pictures
  COMMAND gen_effect_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_effect_pictures
  COMMENT "Drawing the demo's effect pictures into data/effects"
  VERBATIM)

# --- Demo story pictures ------------------------------------------------------------------
# The intro story's pages (data/story/), the blank page and the page frame (data/ui_img/) are
# committed as drawn; `cmake --build <dir> --target demo_story_pictures` draws them again
# (tools/gen_story_pictures.cpp).
add_custom_target(demo_story_pictures
  COMMAND gen_story_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_story_pictures
  COMMENT "Drawing the demo's story pictures into data/"
  VERBATIM)

# --- Demo bitmap fonts ---------------------------------------------------------------------
# data/fonts/*.lua and their pictures are committed as generated;
# `cmake --build <dir> --target demo_fonts` renders them again (tools/make_smallfont.cpp).
add_custom_target(demo_fonts
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts "DejaVu Sans" 10 TinyFont
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts "DejaVu Sans" 18 mediumfont
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts "DejaVu Sans" 22 gamefont
  DEPENDS make_smallfont
  COMMENT "Rendering the demo bitmap fonts into data/fonts"
  VERBATIM)
