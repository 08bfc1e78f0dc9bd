# The layer order (docs/architecture.md, "Layers"), run by ctest as "layers".
# Each folder includes only folders below it in this one list; folders on one
# line of the list (the lobby features) include none of each other; the
# lobby's client includes no UI (it calls the hooks of session/ServiceUi.h), and
# no lobby screen includes the battle view.
# Any two folders that include each other are reported as a circle as well.
# cmake -DROOT=<tree> [-DEXPECT=<n>] -P CheckLayers.cmake: fails listing every
# offending line; with EXPECT, passes exactly when that many lines offend.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source tree>")
endif()

# From the ground up; "a|b" puts folders side by side.
set(KH_LAYERS
  "engine|proto"
  "widgets"
  "core"
  "ui"
  "platform"
  "session"
  "battle/protocol"
  "battle/sim"
  "battle/view"
  "battle/hud"
  "battle/controller"
  "lobby/match|lobby/fleet|lobby/shop|lobby/legion|lobby/personal|lobby/login"
  "lobby/root"
  "game"
  "app")
# Pairs "from>to" that the order alone would allow but the design forbids: the
# lobby's client shows nothing itself, and no lobby screen borrows the battle
# view's helpers (what both use lies below both).
set(KH_FORBIDDEN "session>ui")
foreach(f match fleet shop legion personal login root)
  list(APPEND KH_FORBIDDEN "lobby/${f}>battle/view")
endforeach()

set(folders "")
set(rank 0)
foreach(layer IN LISTS KH_LAYERS)
  string(REPLACE "|" ";" members "${layer}")
  foreach(m IN LISTS members)
    set(RANK_${m} ${rank})
    list(APPEND folders ${m})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The deepest listed folder a path lies in, empty when none.
function(kh_folder_of path out)
  set(best "")
  foreach(f IN LISTS folders)
    string(LENGTH "${f}" n)
    string(LENGTH "${best}" bn)
    string(LENGTH "${path}" pn)
    if(pn GREATER n AND n GREATER bn)
      string(SUBSTRING "${path}" 0 ${n} head)
      string(SUBSTRING "${path}" ${n} 1 slash)
      if(head STREQUAL f AND slash STREQUAL "/")
        set(best ${f})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(violations "")
set(edges "")
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/*.h ${ROOT}/*.hpp ${ROOT}/*.cpp ${ROOT}/*.cc)
foreach(rel IN LISTS files)
  kh_folder_of("${rel}" from)
  if(from STREQUAL "")
    continue()
  endif()
  file(STRINGS ${ROOT}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    kh_folder_of("${CMAKE_MATCH_1}" to)
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    list(APPEND edges "${from}>${to}")
    set(why "")
    if(RANK_${to} GREATER RANK_${from})
      set(why "${to} lies above ${from}")
    elseif(RANK_${to} EQUAL RANK_${from})
      set(why "${to} and ${from} lie side by side")
    elseif("${from}>${to}" IN_LIST KH_FORBIDDEN)
      set(why "${from} may not include ${to}")
    endif()
    if(why)
      string(STRIP "${line}" line)
      list(APPEND violations "${rel}: ${line} (${why})")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES edges)
foreach(e IN LISTS edges)
  string(REPLACE ">" ";" ab "${e}")
  list(GET ab 0 a)
  list(GET ab 1 b)
  if("${b}>${a}" IN_LIST edges AND a STRLESS b)
    list(APPEND violations "circle: ${a} and ${b} include each other")
  endif()
endforeach()

list(LENGTH violations n)
if(DEFINED EXPECT)
  if(NOT n EQUAL EXPECT)
    string(REPLACE ";" "\n  " text "${violations}")
    message(FATAL_ERROR "expected ${EXPECT} breaks of the layer order, found ${n}:\n  ${text}")
  endif()
  message(STATUS "all ${n} breaks found")
elseif(violations)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "layer order broken (${n}):\n  ${text}\n"
    "Each folder includes only folders below it (docs/architecture.md, \"Layers\"); "
    "a lower layer asks a higher one through a seam it declares and the higher one fills.")
else()
  message(STATUS "layer order holds")
endif()
