# Fails when a source includes a header of a folder above its own. Folders stand bottom to top as
# ranked here; a qt/ subfolder ranks with its folder. resources/ is compiled-in data beside the
# bottom layer.
set(ranks platform 0 resources 0 settings 1 core 2 formats 3 dict 3 records 4 layout 5 view 6
  app 7 tools 8)
function(rank_of folder out)
  list(FIND ranks ${folder} at)
  if(at EQUAL -1)
    set(${out} -1 PARENT_SCOPE)
  else()
    math(EXPR at "${at} + 1")
    list(GET ranks ${at} value)
    set(${out} ${value} PARENT_SCOPE)
  endif()
endfunction()

set(bad "")
foreach(dir platform resources settings core formats dict records layout view app tools)
  rank_of(${dir} own)
  file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/.*" "\\1" used "${line}")
      rank_of(${used} theirs)
      if(theirs GREATER own)
        list(APPEND bad "${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
# Inside formats/, each reader's folder includes only its own headers and markup/, what they all
# share; EPUB books also read their archive. HTML books are read by the EPUB reader's builder, a
# book of one document, and a member of a ZIP archive reads its sheets and pictures from the
# archive. MOBI books are read by the same builder, their documents from the book's own records.
# The choice of reader, at the top, sees them all.
set(format_folders markup plaintext archive palm fictionbook epub html mobi)
file(GLOB format_dirs LIST_DIRECTORIES true ${ROOT}/formats/*)
foreach(dir ${format_dirs})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(sub ${dir} NAME)
  list(FIND format_folders ${sub} known)
  if(known EQUAL -1)
    list(APPEND bad "${dir}: a formats/ folder the layer rules do not name")
    continue()
  endif()
  file(GLOB_RECURSE files ${dir}/*.h ${dir}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"formats/[a-z]+/")
    foreach(line ${lines})
      string(REGEX REPLACE ".*\"formats/([a-z]+)/.*" "\\1" used "${line}")
      if(NOT used STREQUAL sub AND NOT used STREQUAL "markup" AND
         NOT (sub STREQUAL "epub" AND used STREQUAL "archive") AND
         NOT (sub STREQUAL "html" AND (used STREQUAL "epub" OR used STREQUAL "archive")) AND
         NOT (sub STREQUAL "mobi" AND (used STREQUAL "epub" OR used STREQUAL "palm")))
        list(APPEND bad "${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" text "${bad}")
  message(FATAL_ERROR "Includes that climb above their folder or reach into another reader's:\n${text}")
endif()
