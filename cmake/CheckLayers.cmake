# The layer rule (docs/architecture.md, "Layers"), run by ctest as "layers":
#   core/ (the foundation) includes none of game/, battle/, lobby/, platform/;
#   battle/, lobby/ and platform/ never include game/ (the flow).
# cmake -DROOT=<tree> -P CheckLayers.cmake; fails listing every offending line.
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source tree>")
endif()

set(violations "")
function(kh_check_folder folder forbidden_regex)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.cc)
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*[<\"](${forbidden_regex})/")
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(STRIP "${line}" line)
        list(APPEND violations "${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

kh_check_folder(core "game|battle|lobby|platform")
foreach(folder battle lobby platform)
  kh_check_folder(${folder} "game")
endforeach()

if(violations)
  list(LENGTH violations n)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "layer rule broken (${n}):\n  ${text}\n"
    "core/ is the foundation: it never includes game/, battle/, lobby/ or platform/; "
    "battle/, lobby/ and platform/ reach the flow through core/GameCoreSeam.h (FlowSeam), "
    "never by including game/.")
endif()
message(STATUS "layer rule holds")
