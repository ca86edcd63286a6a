# skyloom_library(<name> [DIR <dir>] [PREFIX <include prefix>] [DEPS <targets>...] [EXCLUDE <files>...])
# Builds skyloom_<name> from every .cpp and .h of src/<name> (or DIR). Its sources are included as
# "<PREFIX>/File.h" (PREFIX defaults to <name>). A folder without sources yet becomes an interface library so
# that the dependency graph stays the same while it grows.
#
# A library sees only its own folder and those of the libraries it declares: its include directory is a
# folder of the build holding a single link, <PREFIX> -> its source folder, and linking passes each
# library's folder on to what links it. An include of an undeclared library therefore fails to compile.
# Every unit (library, test program, tool) is also written to include-graph.txt for the include graph test,
# which covers headers that no compiled file reaches.
function(skyloom_include_root unit dir prefix out)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${unit})
  get_filename_component(parent ${root}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  # Made afresh at every configure, so a moved folder never leaves a stale link behind.
  file(REMOVE ${root}/${prefix})
  file(CREATE_LINK ${dir} ${root}/${prefix} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# skyloom_graph_unit(<unit> <folder relative to the source tree> <include prefix or -> <targets>...)
# Records a unit and the Skyloom libraries among its targets (others, Qt and system libraries, are left out).
function(skyloom_graph_unit unit folder prefix)
  set(deps "")
  foreach(t ${ARGN})
    if(t MATCHES "^skyloom_(.+)$")
      list(APPEND deps ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(JOIN deps " " deps)
  set_property(GLOBAL APPEND PROPERTY SKYLOOM_GRAPH_LINES "${unit} ${folder} ${prefix} : ${deps}")
endfunction()

function(skyloom_library name)
  cmake_parse_arguments(ARG "" "DIR;PREFIX" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_SOURCE_DIR}/src/${name})
  endif()
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${ARG_DIR}/${ex})
  endforeach()
  skyloom_include_root(${name} ${ARG_DIR} ${ARG_PREFIX} root)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${ARG_DIR})
  skyloom_graph_unit(${name} ${folder} ${ARG_PREFIX} ${ARG_DEPS})
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(skyloom_${name} STATIC ${sources})
    target_include_directories(skyloom_${name} PUBLIC ${root})
    target_link_libraries(skyloom_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(skyloom_${name} INTERFACE)
    target_include_directories(skyloom_${name} INTERFACE ${root})
    target_link_libraries(skyloom_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Writes the recorded units; call once, after every unit is declared.
function(skyloom_write_include_graph)
  get_property(lines GLOBAL PROPERTY SKYLOOM_GRAPH_LINES)
  list(JOIN lines "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/include-graph.txt
       "# unit folder include-prefix : declared Skyloom libraries (written by CMake)\n${text}\n")
endfunction()
