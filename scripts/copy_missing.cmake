# cmake -DSRC=dist -DDST=bin -P copy_missing.cmake: copies the files of SRC that DST lacks, so
# that the configuration and data the user changed beside the program are never overwritten.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  if(NOT EXISTS ${DST}/${f})
    get_filename_component(dir ${DST}/${f} DIRECTORY)
    file(COPY ${SRC}/${f} DESTINATION ${dir})
  endif()
endforeach()
# The personal picture folder starts empty.
file(MAKE_DIRECTORY ${DST}/photos)
