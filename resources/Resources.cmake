# Every file in resources/data/ is compiled into the program and found by its file name.
file(GLOB TOVIN_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/data/*)
set(TOVIN_RESOURCE_CPP ${CMAKE_BINARY_DIR}/generated/ResourceData.cpp)
add_custom_command(
  OUTPUT ${TOVIN_RESOURCE_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${TOVIN_RESOURCE_CPP} "-DFILES=${TOVIN_RESOURCE_FILES}"
          -P ${CMAKE_SOURCE_DIR}/resources/Embed.cmake
  DEPENDS ${TOVIN_RESOURCE_FILES} ${CMAKE_SOURCE_DIR}/resources/Embed.cmake
  COMMENT "Embedding resources"
  VERBATIM)
target_sources(tovin_engine PRIVATE ${TOVIN_RESOURCE_CPP})

# The drawn pictures (rendered from resources/icons/*.svg by scripts/make-icons) go into the Qt
# library: ":/toolbar/NAME-16.png" and "-32.png", ":/apps/tovin-reader-SIZE.png".
file(GLOB TOVIN_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/png/toolbar/*.png
  ${CMAKE_SOURCE_DIR}/resources/icons/png/apps/*.png)
qt_add_resources(tovin_qt "icons" PREFIX "/" BASE ${CMAKE_SOURCE_DIR}/resources/icons/png
  FILES ${TOVIN_ICON_FILES})
