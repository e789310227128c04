# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack around the Debian package, so that the package is the same
# whatever the umask of whoever builds it: before, every folder of the
# staged tree gets mode 0755 (CPack makes some itself, by the umask); after,
# every member of the .deb's ar archive is written with mode 0644 (CPack
# takes each member's mode from its file).
if(NOT CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  set(folders "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  foreach(path IN LISTS staged)
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      list(APPEND folders "${path}")
    endif()
  endforeach()
  file(CHMOD ${folders} DIRECTORY_PERMISSIONS
       OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  return()
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${deb}" total)
  # "!<arch>\n", then members: a 60-byte header (the mode in its bytes 40 to
  # 47, the size in 48 to 57), the data, and a pad byte after an odd size.
  set(at 8)
  while(at LESS total)
    file(READ "${deb}" size OFFSET ${at} LIMIT 58)
    string(SUBSTRING "${size}" 48 10 size)
    string(STRIP "${size}" size)
    math(EXPR mode_at "${at} + 40")
    execute_process(COMMAND sh -c "printf '100644  ' | dd of='${deb}' bs=1 seek=${mode_at} conv=notrunc status=none"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not set the modes of the members of ${deb}")
    endif()
    math(EXPR at "${at} + 60 + ${size} + (${size} % 2)")
  endwhile()
endforeach()
