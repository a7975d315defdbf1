# Compares the defined dynamic symbols of LIBRARY (read with NM) with EXPECTED.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(found "")
foreach(line IN LISTS lines)
  # Local entries of the dynamic table (lower-case types other than "u", a
  # unique global) are no exports: the linker keeps them there when a shared
  # library the module links also defines the symbol (libqpdf and the inline
  # std::function base, for one).
  if(NOT line MATCHES "^[0-9a-fA-F]* *[A-Zu] +")
    continue()
  endif()
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" symbol "${line}")
  list(APPEND found "${symbol}")
endforeach()
list(SORT found)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exports of ${LIBRARY}: ${found}; expected: ${expected}")
endif()
message(STATUS "exports: ${found}")
