# antemortem_add_translations(<target> TS_FILES <name>_<lang>.ts ...)
#
# Compiles a folder's Qt Linguist catalogues into <target>'s resources under
# the one prefix from which the language dispatcher loads every catalogue of
# the active language. <lang> is the dispatcher's catalogue suffix (pt, es,
# en); <name> must be unique in the module, so one folder's catalogue never
# shadows another's. Also gives <target>_lupdate (and the global
# update_translations target) to refresh the .ts files from the sources.
set(ANTEMORTEM_TRANSLATIONS_PREFIX "/antemortem/i18n" CACHE INTERNAL
    "Resource prefix of the module's compiled translation catalogues")

function(antemortem_add_translations target)
  cmake_parse_arguments(arg "" "" "TS_FILES" ${ARGN})
  if(NOT arg_TS_FILES)
    message(FATAL_ERROR "antemortem_add_translations(${target}): no TS_FILES given")
  endif()
  get_property(known GLOBAL PROPERTY ANTEMORTEM_TRANSLATION_CATALOGUES)
  foreach(ts IN LISTS arg_TS_FILES)
    get_filename_component(base "${ts}" NAME_WE)
    if(NOT base MATCHES "^[A-Za-z0-9]+_(pt|es|en)$")
      message(FATAL_ERROR "Translation catalogue '${ts}': the name must be <name>_<pt|es|en>.ts")
    endif()
    if(base IN_LIST known)
      message(FATAL_ERROR "Translation catalogue '${base}' is already part of the module: pick another <name>")
    endif()
    list(APPEND known "${base}")
  endforeach()
  set_property(GLOBAL PROPERTY ANTEMORTEM_TRANSLATION_CATALOGUES "${known}")

  qt_add_translations(${target}
    TS_FILES ${arg_TS_FILES}
    RESOURCE_PREFIX "${ANTEMORTEM_TRANSLATIONS_PREFIX}"
    LUPDATE_OPTIONS -no-obsolete -locations none
    LRELEASE_OPTIONS -silent)
endfunction()
