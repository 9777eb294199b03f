# Runs when installing: writes the menu entry with the launcher's full path under the
# prefix installed to. Set before it: MOLARIX_DESKTOP_TEMPLATE (the entry with the
# placeholder @MOLARIX_LAUNCHER@), MOLARIX_LAUNCHER and MOLARIX_APPLICATIONS_DIR (relative
# to the prefix, or absolute).
foreach(var MOLARIX_LAUNCHER MOLARIX_APPLICATIONS_DIR)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()
file(READ "${MOLARIX_DESKTOP_TEMPLATE}" entry)
string(CONFIGURE "${entry}" entry @ONLY)
get_filename_component(name "${MOLARIX_DESKTOP_TEMPLATE}" NAME_WLE)
set(installed "${MOLARIX_APPLICATIONS_DIR}/${name}")
message(STATUS "Installing: $ENV{DESTDIR}${installed}")
file(WRITE "$ENV{DESTDIR}${installed}" "${entry}")
file(CHMOD "$ENV{DESTDIR}${installed}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")
