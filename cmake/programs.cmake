# The programs link statically where the toolchain can: starting one then
# loads and relocates no shared library, which is about 7 % of a whole
# gaussmesh run.  Position-independent where the toolchain can do that too,
# so that the image still moves from run to run.  Not under sanitizers,
# whose run-time libraries are shared.
option(REZIREVI_STATIC_PROGRAMS "Link hexcheck and gaussmesh statically" ${PROJECT_IS_TOP_LEVEL})
if(REZIREVI_SANITIZED)
  set(REZIREVI_STATIC_PROGRAMS OFF)
endif()
set(rezirevi_program_link_options "")
if(REZIREVI_STATIC_PROGRAMS)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -static-pie REZIREVI_HAS_STATIC_PIE)
  if(REZIREVI_HAS_STATIC_PIE)
    set(rezirevi_program_link_options -static-pie)
  else()
    set(rezirevi_program_link_options -static)
  endif()
endif()

# A program from its main source and the libraries it links.  Valgrind
# cannot follow the heap of a static program, so for the tests' memory
# checks a static program has a twin, <name>_shared: the same source and
# libraries, linked with the shared C library.
function(rezirevi_add_program name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE ${rezirevi_program_link_options})
  if(rezirevi_program_link_options AND REZIREVI_TESTS)
    add_executable(${name}_shared ${source})
    target_link_libraries(${name}_shared PRIVATE ${ARGN})
  endif()
endfunction()
