# Module discovery: every folder with a CMakeLists.txt is a module and is added; a folder
# without one only groups modules (platform/, services/, flash/) and is searched below.
# A module adds its own tests/ folder, so tests/ is never picked up here.

set(ORBIS_SKIPPED_FOLDERS tests cmake scripts docs .ci .git)

function(orbis_add_subdirectories)
  _orbis_add_subdirectories_in(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(_orbis_add_subdirectories_in dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    set(path ${dir}/${child})
    if(NOT IS_DIRECTORY ${path} OR child IN_LIST ORBIS_SKIPPED_FOLDERS OR child MATCHES "^build")
      continue()
    endif()
    if(EXISTS ${path}/CMakeLists.txt)
      add_subdirectory(${path})
    else()
      _orbis_add_subdirectories_in(${path})
    endif()
  endforeach()
endfunction()
