# Runs when installing: writes the menu entry with the launcher's full path under the
# prefix installed to. Set before it: MOLARIX_DESKTOP_TEMPLATE (the entry with the
# placeholder @MOLARIX_LAUNCHER@), MOLARIX_DESKTOP_ENTRY_DIR (a folder of the build tree
# where the entry is written first), MOLARIX_LAUNCHER and MOLARIX_APPLICATIONS_DIR
# (relative to the prefix, or absolute).
foreach(var MOLARIX_LAUNCHER MOLARIX_APPLICATIONS_DIR)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()
file(READ "${MOLARIX_DESKTOP_TEMPLATE}" entry)
string(CONFIGURE "${entry}" entry @ONLY)
get_filename_component(name "${MOLARIX_DESKTOP_TEMPLATE}" NAME_WLE)
# Installed as every other file is (file(INSTALL) heeds DESTDIR, reports the file and
# lists it in install_manifest.txt), from the entry written for this prefix.
file(WRITE "${MOLARIX_DESKTOP_ENTRY_DIR}/${name}" "${entry}")
file(INSTALL "${MOLARIX_DESKTOP_ENTRY_DIR}/${name}" DESTINATION "${MOLARIX_APPLICATIONS_DIR}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
