# The demo's data as the game reads it, assembled in the build tree: the build's data folder
# (build/data) holds a copy of data/ and what is built from it, the string tables, the baked
# bone animations and the packed archive. The game runs in that folder.
set(OSTREL_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(OSTREL_BUILD_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(OSTREL_DATA_ARC ${OSTREL_BUILD_DATA_DIR}/corvane.arc)

file(GLOB_RECURSE ostrel_data_files CONFIGURE_DEPENDS ${OSTREL_DATA_DIR}/*)
list(FILTER ostrel_data_files EXCLUDE REGEX "\\.(arc|bin|bpp)$")
list(FILTER ostrel_data_files EXCLUDE REGEX "/\\.[^/]*$")

# The copy, compared with data/ by content at every build (tools/copy_data.cmake): a file's time
# tells only of some changes (mv, cp -p, tar x may bring a changed file with an older time than
# its copy). Its list of files, .copied, changes only when the copy did: the string tables, the
# baked animations and the archive depend on it.
include(${CMAKE_CURRENT_SOURCE_DIR}/copy_data.cmake)
set(ostrel_data_copy ${OSTREL_BUILD_DATA_DIR}/.copied)
ostrel_copy_data(demo_data_copy ${OSTREL_DATA_DIR} ${OSTREL_BUILD_DATA_DIR})

set(ostrel_tables "")
foreach(language english german)
  set(table ${OSTREL_BUILD_DATA_DIR}/localization/${language}.bin)
  add_custom_command(
    OUTPUT ${table}
    COMMAND strcomp ${OSTREL_DATA_DIR}/localization/${language}.txt ${table}
    DEPENDS strcomp ${OSTREL_DATA_DIR}/localization/${language}.txt ${ostrel_data_copy}
    COMMENT "Compiling the ${language} string table"
    VERBATIM)
  list(APPEND ostrel_tables ${table})
endforeach()

# Bone animations: every ".sbp" source in anim/ and bganim/ is baked into a ".bpp" of the same
# place in the build's data folder (lower-cased name, as "ConvertAnimations" writes it).
file(GLOB ostrel_anim_sources CONFIGURE_DEPENDS ${OSTREL_DATA_DIR}/anim/*.sbp ${OSTREL_DATA_DIR}/bganim/*.sbp)
file(GLOB ostrel_anim_scripts CONFIGURE_DEPENDS ${OSTREL_DATA_DIR}/anim/*.lua ${OSTREL_DATA_DIR}/bganim/*.lua)
set(ostrel_anim_binaries "")
foreach(src ${ostrel_anim_sources})
  file(RELATIVE_PATH rel ${OSTREL_DATA_DIR} ${src})
  get_filename_component(dir ${rel} DIRECTORY)
  get_filename_component(name ${src} NAME_WE)
  string(TOLOWER ${name} name)
  list(APPEND ostrel_anim_binaries ${OSTREL_BUILD_DATA_DIR}/${dir}/${name}.bpp)
endforeach()
if(ostrel_anim_binaries)
  add_custom_command(
    OUTPUT ${ostrel_anim_binaries}
    COMMAND bake_anims ${OSTREL_BUILD_DATA_DIR}
    DEPENDS bake_anims ${ostrel_anim_sources} ${ostrel_anim_scripts} ${ostrel_data_copy}
    COMMENT "Baking the bone animations"
    VERBATIM)
endif()

# The build's list of data files (relative to the data folder): the copy of data/ (the string
# sources left out), the tables and the baked animations. The archive packs them and the install
# rule installs them, and nothing else that lies in build/data.
set(ostrel_data_list "")
foreach(file ${ostrel_data_files})
  file(RELATIVE_PATH rel ${OSTREL_DATA_DIR} ${file})
  if(NOT rel MATCHES "^localization/[^/]*\\.txt$")
    list(APPEND ostrel_data_list ${rel})
  endif()
endforeach()
foreach(built ${ostrel_tables} ${ostrel_anim_binaries})
  file(RELATIVE_PATH rel ${OSTREL_BUILD_DATA_DIR} ${built})
  list(APPEND ostrel_data_list ${rel})
endforeach()
list(SORT ostrel_data_list)
list(JOIN ostrel_data_list "\n" ostrel_data_list_text)
set(OSTREL_DATA_LIST ${CMAKE_BINARY_DIR}/data_files.txt)
file(GENERATE OUTPUT ${OSTREL_DATA_LIST} CONTENT "${ostrel_data_list_text}\n")

add_custom_command(
  OUTPUT ${OSTREL_DATA_ARC}
  COMMAND arcpack -l ${OSTREL_DATA_LIST} ${OSTREL_BUILD_DATA_DIR} ${OSTREL_DATA_ARC}
  DEPENDS arcpack ${OSTREL_DATA_LIST} ${ostrel_tables} ${ostrel_anim_binaries} ${ostrel_data_files} ${ostrel_data_copy}
  COMMENT "Packing the build's list of data files into corvane.arc"
  VERBATIM)

add_custom_target(demo_data ALL DEPENDS ${ostrel_data_copy} ${ostrel_tables} ${ostrel_anim_binaries} ${OSTREL_DATA_ARC})
add_dependencies(demo_data demo_data_copy)

# --- Installing ---------------------------------------------------------------------------------
# The program in libexec/ostrel, the build's list of data files in share/ostrel (loose, as the
# game reads them where it finds no archive: the archive would be a second copy of the same
# files), and the launcher bin/ostrel, which starts the program in that folder as run.sh does.
include(GNUInstallDirs)
set(ostrel_install_data ${CMAKE_INSTALL_DATADIR}/ostrel)
set(ostrel_install_program ${CMAKE_INSTALL_LIBEXECDIR}/ostrel)
install(TARGETS ostrel RUNTIME DESTINATION ${ostrel_install_program})
foreach(rel ${ostrel_data_list})
  get_filename_component(dir ${rel} DIRECTORY)
  install(FILES ${OSTREL_BUILD_DATA_DIR}/${rel} DESTINATION ${ostrel_install_data}/${dir})
endforeach()
# The launcher finds both relative to itself, so the installed tree can be moved.
file(RELATIVE_PATH OSTREL_LAUNCHER_DATA /${CMAKE_INSTALL_BINDIR} /${ostrel_install_data})
file(RELATIVE_PATH OSTREL_LAUNCHER_PROGRAM /${CMAKE_INSTALL_BINDIR} /${ostrel_install_program}/ostrel)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/ostrel.sh.in ${CMAKE_CURRENT_BINARY_DIR}/ostrel.sh @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/ostrel.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ostrel)

# --- Demo sounds --------------------------------------------------------------------------
# data/sounds/ (the sound bank, the segments and the Ogg files) is committed as generated;
# `cmake --build <dir> --target demo_sounds` makes it again with tools/gen_sounds.cpp.
add_custom_target(demo_sounds
  COMMAND gen_sounds ${OSTREL_DATA_DIR}
  DEPENDS gen_sounds
  COMMENT "Generating the demo sounds into data/sounds"
  VERBATIM)

# --- Demo pictures ------------------------------------------------------------------------
# The boot page and menu pictures (data/distro/, data/ui_img/) are committed as generated;
# `cmake --build <dir> --target demo_pictures` draws them again (tools/gen_pictures.cpp).
add_custom_target(demo_pictures
  COMMAND gen_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_pictures
  COMMENT "Drawing the demo pictures into data/"
  VERBATIM)

# --- Demo boot clip ----------------------------------------------------------------------------
# data/distro/intro.avi is committed as drawn; `cmake --build <dir> --target demo_boot_clip`
# draws and encodes it again (tools/gen_boot_clip.cpp, Cairo and FFmpeg's Motion JPEG).
add_custom_target(demo_boot_clip
  COMMAND gen_boot_clip ${OSTREL_DATA_DIR}
  DEPENDS gen_boot_clip
  COMMENT "Drawing the demo's boot clip into data/distro"
  VERBATIM)

# --- Demo effect pictures -----------------------------------------------------------------
# data/effects/ (lightning, light, rain drop and splash),
# data/decals/, the garden and board backdrops and the tripeaks and rune mahjong tables in
# data/backgrounds/ are committed as drawn;
# `cmake --build <dir> --target demo_effect_pictures` draws it again (tools/gen_effect_pictures.cpp).
add_custom_target(demo_effect_pictures
  COMMAND gen_effect_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_effect_pictures
  COMMENT "Drawing the demo's effect pictures into data/effects"
  VERBATIM)

# --- Demo figures -------------------------------------------------------------------------
# The bone pictures of the animated figures (data/bganim/cat/, data/bganim/lantern/) are
# committed as generated; `cmake --build <dir> --target demo_figures` draws them again with
# Cairo (tools/gen_figures.cpp).
add_custom_target(demo_figures
  COMMAND gen_figures ${OSTREL_DATA_DIR}
  DEPENDS gen_figures
  COMMENT "Drawing the demo figures into data/bganim"
  VERBATIM)

# --- Demo story pictures ------------------------------------------------------------------
# The picture stories' pages (data/story/), the blank page and the page frame (data/ui_img/) are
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
file(GLOB OSTREL_STRING_SOURCES ${OSTREL_DATA_DIR}/localization/*.txt)
add_custom_target(demo_fonts
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts "DejaVu Sans" 14 smallfont ${OSTREL_STRING_SOURCES}
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts "DejaVu Sans" 10 TinyFont ${OSTREL_STRING_SOURCES}
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts "DejaVu Sans" 18 mediumfont ${OSTREL_STRING_SOURCES}
  COMMAND make_smallfont ${OSTREL_DATA_DIR}/fonts "DejaVu Sans" 22 gamefont ${OSTREL_STRING_SOURCES}
  DEPENDS make_smallfont
  COMMENT "Rendering the demo bitmap fonts into data/fonts"
  VERBATIM)

# --- Demo Flash movie ------------------------------------------------------------------------
# data/flash/beacon.swf (and its fuzzing seed) is committed as generated;
# `cmake --build <dir> --target demo_flash` writes it again (tools/gen_flash.cpp).
add_custom_target(demo_flash
  COMMAND gen_flash ${OSTREL_DATA_DIR} ${CMAKE_SOURCE_DIR}/tests/fixtures/fuzz/swf_fuzz
  DEPENDS gen_flash
  COMMENT "Writing the demo Flash movie into data/flash"
  VERBATIM)

# --- Demo cursors ---------------------------------------------------------------------------
# data/cursors/*.ani and the click spark are committed as generated;
# `cmake --build <dir> --target demo_cursors` draws them again (tools/gen_cursors.cpp, Cairo).
add_custom_target(demo_cursors
  COMMAND gen_cursors ${OSTREL_DATA_DIR}
  DEPENDS gen_cursors
  COMMENT "Drawing the demo cursors into data/cursors"
  VERBATIM)

# --- Demo rooms -----------------------------------------------------------------------------
# data/rooms/ (room files, backgrounds and layer pictures) and data/inventory/ are committed as
# generated; `cmake --build <dir> --target demo_rooms` draws them again (tools/gen_rooms/, Cairo).
add_custom_target(demo_rooms
  COMMAND gen_rooms ${OSTREL_DATA_DIR}
  DEPENDS gen_rooms
  COMMENT "Drawing the demo rooms into data/rooms and data/inventory"
  VERBATIM)

# --- Demo pictures of the sequence and counting games ----------------------------------------
# data/minigames/ (common/, ss011a/, ss018a/, ss003a/, ct009/, ct014a/, count_mushroom/) is
# committed as drawn; `cmake --build <dir> --target demo_sequence_pictures` draws it again
# (tools/gen_sequence_pictures.cpp, Cairo).
add_custom_target(demo_sequence_pictures
  COMMAND gen_sequence_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_sequence_pictures
  COMMENT "Drawing the sequence and counting games' pictures into data/minigames"
  VERBATIM)

# --- Demo minigame pictures -------------------------------------------------------------------
# The jigsaw, picture-swap and part-swap pictures (data/minigames/, data/pictureswap/) are
# committed as drawn; `cmake --build <dir> --target demo_minigame_pictures` draws them again
# (tools/gen_minigame_pictures.cpp, Cairo).
add_custom_target(demo_minigame_pictures
  COMMAND gen_minigame_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_minigame_pictures
  COMMENT "Drawing the demo's minigame pictures into data/minigames and data/pictureswap"
  VERBATIM)

# --- Demo story pop-up pictures -------------------------------------------------------------
# The dialogue panel and portraits, the journal books and page pictures, the tutorial panel and
# the help pages in data/ui_img/ are committed as drawn; `cmake --build <dir> --target
# demo_story_ui` draws them again (tools/gen_story_ui.cpp, Cairo).
add_custom_target(demo_story_ui
  COMMAND gen_story_ui ${OSTREL_DATA_DIR}
  DEPENDS gen_story_ui
  COMMENT "Drawing the story pop-ups' pictures into data/ui_img"
  VERBATIM)

# --- Pair-matching minigame pictures ------------------------------------------------------
# data/minigames/butterflies/ and data/minigames/counterfeit/ is committed as drawn;
# `cmake --build <dir> --target demo_pair_pictures` draws it again (tools/gen_pair_pictures.cpp).
add_custom_target(demo_pair_pictures
  COMMAND gen_pair_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_pair_pictures
  COMMENT "Drawing the pair-matching pictures into data/minigames/butterflies and data/minigames/counterfeit"
  VERBATIM)

# --- Demo HUD pictures ----------------------------------------------------------------------
# The in-game HUD's pictures in data/ui_img/ (bottom bar, slots, arrows, info bar, journal and
# fairy buttons, speech bubbles) and the scene editor's veil data/framework/pause_bg.png are
# committed as drawn;
# `cmake --build <dir> --target demo_hud_pictures` draws them again (tools/gen_hud_pictures.cpp).
add_custom_target(demo_hud_pictures
  COMMAND gen_hud_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_hud_pictures
  COMMENT "Drawing the demo's HUD pictures into data/ui_img"
  VERBATIM)

# --- Demo menu pictures -----------------------------------------------------------------------
# The menus' pictures, the window icon (src/game/zav_icon.h) and the sprite sets of the
# minigame folders are committed as drawn; `cmake --build <dir> --target demo_menu_pictures`
# draws them again (tools/gen_menu_pictures.cpp).
add_custom_target(demo_menu_pictures
  COMMAND gen_menu_pictures ${OSTREL_DATA_DIR} ${CMAKE_SOURCE_DIR}/src
  DEPENDS gen_menu_pictures
  VERBATIM)

# --- Rune mahjong stones ----------------------------------------------------------------------
# data/minigames/mahjong/ (faces, edges, overlays and their sprite file) is committed as drawn;
# `cmake --build <dir> --target demo_rune_pictures` draws it again (tools/gen_rune_pictures.cpp).
add_custom_target(demo_rune_pictures
  COMMAND gen_rune_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_rune_pictures
  COMMENT "Drawing the rune mahjong stones into data/minigames/mahjong"
  VERBATIM)

# --- Tripeaks pictures --------------------------------------------------------------------
# data/minigames/tripeaks/ (card faces of the moon, number and star suits, the back, shadow and
# selection frame, the panel's buttons) is committed as drawn; `cmake --build <dir> --target
# demo_tripeaks_pictures` draws it again (tools/gen_tripeaks_pictures.cpp).
add_custom_target(demo_tripeaks_pictures
  COMMAND gen_tripeaks_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_tripeaks_pictures
  COMMENT "Drawing the tripeaks pictures into data/minigames/tripeaks"
  VERBATIM)

# --- Dwarven well pictures ----------------------------------------------------------------
# data/minigames/dwarven/ is committed as drawn; `cmake --build <dir> --target
# demo_dwarven_pictures` draws it again (tools/gen_dwarven_pictures.cpp, Cairo).
add_custom_target(demo_dwarven_pictures
  COMMAND gen_dwarven_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_dwarven_pictures
  COMMENT "Drawing the dwarven well's pictures into data/minigames/dwarven"
  VERBATIM)

# --- Combination close-up pictures ----------------------------------------------------------
# data/minigames/combination/ and the experiment's lamp data/count/light.png are committed as
# drawn; `cmake --build <dir> --target demo_combination_pictures` draws them again
# (tools/gen_combination_pictures.cpp, Cairo).
add_custom_target(demo_combination_pictures
  COMMAND gen_combination_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_combination_pictures
  COMMENT "Drawing the combination close-ups' pictures into data/minigames/combination"
  VERBATIM)

# --- Minigame control panel pictures ------------------------------------------------------------
# The control board and the skip bar in data/ui_img/ are committed as drawn;
# `cmake --build <dir> --target demo_control_pictures` draws them again (tools/gen_control_pictures.cpp).
add_custom_target(demo_control_pictures
  COMMAND gen_control_pictures ${OSTREL_DATA_DIR}
  DEPENDS gen_control_pictures
  COMMENT "Drawing the minigame control panel's pictures into data/ui_img"
  VERBATIM)
