# The libraries the formats decode with (libogg, libvorbis, zlib), each as an
# interface target `vlm_codec_<name>`. A target that sets the property
# VLM_CODECS_INSIDE (the component module) links their static archives into
# itself, with their symbols hidden: a host then maps three libraries fewer
# and binds no calls into them when it creates the first object, and the
# component's copies neither see nor disturb other copies the host loads.
# Everything else (tests, tools) links the shared libraries. Without the
# archives, or with VLM_STATIC_CODECS off (a packager who wants the system's
# copies updated in place), the module links the shared ones too.
option(VLM_STATIC_CODECS "Link libogg, libvorbis and zlib into the component module" ON)

# vlm_codec(<name> <shared target> INCLUDES <dirs...> ARCHIVES <names, in link order...>)
function(vlm_codec name shared)
  cmake_parse_arguments(PARSE_ARGV 2 CODEC "" "" "INCLUDES;ARCHIVES")
  set(archives)
  if(VLM_STATIC_CODECS)
    foreach(lib ${CODEC_ARCHIVES})
      find_library(VLM_ARCHIVE_${lib} NAMES lib${lib}.a HINTS ${VORBIS_LIBRARY_DIRS})
      if(NOT VLM_ARCHIVE_${lib})
        message(STATUS "No lib${lib}.a: the component links the shared ${name} libraries")
        set(archives)
        break()
      endif()
      list(APPEND archives ${VLM_ARCHIVE_${lib}})
    endforeach()
  endif()
  add_library(vlm_codec_${name} INTERFACE)
  if(archives)
    # libvorbis calls into libm; the archives do not say so themselves.
    list(APPEND archives m)
    string(REPLACE ";" "$<SEMICOLON>" archives "${archives}")
    target_link_libraries(vlm_codec_${name} INTERFACE
      "$<IF:$<BOOL:$<TARGET_PROPERTY:VLM_CODECS_INSIDE>>,${archives},${shared}>")
    target_include_directories(vlm_codec_${name} INTERFACE ${CODEC_INCLUDES})
  else()
    target_link_libraries(vlm_codec_${name} INTERFACE ${shared})
  endif()
endfunction()

# Links the codec archives into `target` and keeps every symbol of every
# archive out of its exports.
function(vlm_codecs_inside target)
  set_target_properties(${target} PROPERTIES VLM_CODECS_INSIDE ON)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
endfunction()
