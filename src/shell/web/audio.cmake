# The browser's sound, in the web shell's orvane-web: the effects handed to web/audio.js, the
# music rendered by DUMB for the audio worklet.
include(${CMAKE_CURRENT_LIST_DIR}/dumb.cmake)
target_sources(orvane-web PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_render.cpp)
target_link_libraries(orvane-web PRIVATE orvane_dumb_web orvane_datcheck)
# dumb.h joins strings and macros without a space, which C++11 reads as a literal's suffix.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/music_render.cpp PROPERTIES
  COMPILE_OPTIONS -Wno-reserved-user-defined-literal)
list(APPEND ORVANE_WEB_EXPORTS _web_audio_music_block)
