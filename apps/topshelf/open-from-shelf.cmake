# The Top Shelf end to end: the host lists the carousel from the stand-in services, then opens the first item's
# display action in orvio-tv, which runs a script on the virtual clock against its own services. Passes when the
# carousel had items and the app's script held (the exit status of the app, which the host becomes).
#   cmake -DHOST=<orvio-topshelf-host> -DDATA=<data dir> -DSCRIPT=<app script> [-DITEM=0] -P open-from-shelf.cmake
foreach(required HOST DATA SCRIPT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "open-from-shelf.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED ITEM)
  set(ITEM 0)
endif()
execute_process(COMMAND "${HOST}" --data-dir "${DATA}" --local-services --open "${ITEM}" --
                        --virtual-clock --script "${SCRIPT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(errors)
  message("${errors}")
endif()
if(NOT output MATCHES "\\{\"style\":\"details\",\"items\":\\[\\{\"identifier\":\"[^\"]+\",\"title\"")
  message(FATAL_ERROR "the host printed no carousel with items")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the app opened from the shelf ended with status ${status}")
endif()
