# Writes the man page qxw32(1) with help2man: the tool's --help and --version make its head, the
# sections of SECTIONS (a help2man include file) follow, and a SUBCOMMANDS section holds the
# --help of every subcommand, so that the page says what the tool itself says.
#
#   cmake -DTOOL=qxw32 -DHELP2MAN=help2man -DSECTIONS=qxw32.h2m -DOUTPUT=qxw32.1 -P man_page.cmake
cmake_minimum_required(VERSION 3.20)

function(run_tool variable)
  execute_process(COMMAND "${TOOL}" ${ARGN} OUTPUT_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "'qxw32 ${ARGN}' failed")
  endif()
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

run_tool(listing help)
string(REPLACE "\n" ";" lines "${listing}")
set(subcommands)
set(in_list FALSE)
foreach(line IN LISTS lines)
  if(line STREQUAL "Subcommands:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^  ([a-z][a-z0-9-]*)  ")
    list(APPEND subcommands "${CMAKE_MATCH_1}")
  elseif(in_list)
    break()
  endif()
endforeach()
if(NOT subcommands)
  message(FATAL_ERROR "'qxw32 help' lists no subcommands")
endif()

file(READ "${SECTIONS}" include)
string(APPEND include "\n[SUBCOMMANDS]\n")
foreach(name IN LISTS subcommands)
  run_tool(help ${name} --help)
  # The help stands as it is printed: no filling, backslashes and leading dots escaped for roff.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND include ".SS \"qxw32 ${name}\"\n.nf\n${help}.fi\n")
endforeach()
set(include_file "${OUTPUT}.h2m")
file(WRITE "${include_file}" "${include}")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C
          "${HELP2MAN}" --no-info --section=1
          "--name=sort, convert and inspect text under the locales of the qxw32 library"
          "--include=${include_file}" "--output=${OUTPUT}" "${TOOL}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed")
endif()
