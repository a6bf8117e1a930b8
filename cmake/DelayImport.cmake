# lexidart_delay_import(TARGET DLL NAME:ARGUMENT-BYTES ...) makes an interface library whose
# import library loads DLL on the first call into it rather than at process start, so that a
# process that never calls it never maps it. GNU dlltool writes the library from a .def file;
# i686 names carry the stdcall argument size, which the import by name leaves out.
#
# Such an import must be called through its stub, not through a dllimport pointer: the i686
# linker drops the stub of an entry referred to only by its pointer and leaves the pointer 0.
# Hence the headers that declare the entries are told to declare plain functions.
function(lexidart_delay_import target dll)
  set(lines "LIBRARY ${dll}\nEXPORTS\n")
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 bytes)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(APPEND lines "${name}@${bytes}\n")
    else()
      string(APPEND lines "${name}\n")
    endif()
  endforeach()
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a)
  file(GENERATE OUTPUT ${def} CONTENT "${lines}")
  add_custom_command(OUTPUT ${lib} COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -y ${lib} DEPENDS ${def} VERBATIM)
  add_custom_target(${target}_library DEPENDS ${lib})
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_library lexidart_delay_load)
  # The failure hook as an object, not from an archive: only the runtime's helper refers to it,
  # after every archive of ours has been searched.
  target_link_libraries(${target} INTERFACE ${lib} $<TARGET_OBJECTS:lexidart_delay_load>)
endfunction()
