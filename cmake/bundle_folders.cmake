# Run by `cmake --install` before anything of the bundle is placed (CMakeLists.txt). Root places
# programs in these folders that sudo and the password's road run as root (the tool, the askpass
# program): a folder another account owns or can write would let that account rename them and put
# its own in their place. So every folder from "/" to the bundle's folders is walked first, each
# looked at as it is (a link is not followed): the folders down to the prefix must be root's, or the
# installing account's, and writable by their owner alone (a sticky folder of root's, such as /tmp,
# is taken: there no other account can rename or remove what is not its own); the bundle's own
# folders (Velmo.app and every folder in it) the same, without that exception. A folder that is
# missing is made here, 0755, and then looked at like the others, so one that another account makes
# first is found. Anything else ends the install with the folder named; nothing has been placed. The
# prefix is read as a path, whatever its folders' names hold; one holding a backslash is refused.
#
# In: VELMO_BUILD_RESOURCES, the build's Contents/Resources, whose folders the install makes too.

cmake_policy(VERSION 3.25)
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND id -u OUTPUT_VARIABLE installer OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT installer MATCHES "^[0-9]+$")
  message(FATAL_ERROR "Velmo's bundle is not installed: the installing account cannot be told")
endif()

# A line end in the folder's name is shown as "\n", so the name reads as one: a prefix holding a
# backslash is refused before any folder is looked at, so that cannot be read two ways.
function(velmo_refuse folder why)
  string(REPLACE "\n" "\\n" shown "${folder}")
  message(FATAL_ERROR "Velmo's bundle is not installed: the folder \"${shown}\" ${why}. "
                      "Remove it, or install into a prefix whose folders are root's and writable by root alone "
                      "(docs/authorization.md).")
endfunction()

# Looks at `folder` as it is, making it first when missing; `sticky_taken`: whether a sticky folder
# of root's that others can write is taken.
function(velmo_check_folder folder sticky_taken)
  if(NOT IS_SYMLINK "${folder}" AND NOT EXISTS "${folder}")
    # Without -p: only this folder, and it fails when another account made the name meanwhile.
    execute_process(COMMAND mkdir -m 0755 -- "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
  endif()
  # stat without -L looks at a link itself.
  execute_process(COMMAND stat -c "%F|%u|%a" -- "${folder}"
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    velmo_refuse("${folder}" "cannot be made or examined")
  endif()
  string(REPLACE "|" ";" found "${found}")
  list(GET found 0 type)
  list(GET found 1 owner)
  list(GET found 2 mode)
  if(type STREQUAL "symbolic link")
    velmo_refuse("${folder}" "is a link")
  elseif(NOT type STREQUAL "directory")
    velmo_refuse("${folder}" "is not a folder")
  endif()
  if(NOT owner STREQUAL "0" AND NOT owner STREQUAL installer)
    velmo_refuse("${folder}" "is owned by another account (uid ${owner})")
  endif()
  # %a is the mode in octal without leading zeros: the last two digits are the group's and others'.
  string(LENGTH "${mode}" length)
  math(EXPR group_at "${length} - 2")
  math(EXPR others_at "${length} - 1")
  string(SUBSTRING "${mode}" ${group_at} 1 group)
  string(SUBSTRING "${mode}" ${others_at} 1 others)
  set(special 0)
  if(length GREATER 3)
    string(SUBSTRING "${mode}" 0 1 special)
  endif()
  set(writable_digits 2 3 6 7)
  set(sticky_digits 1 3 5 7)
  if(group IN_LIST writable_digits OR others IN_LIST writable_digits)
    if(NOT (sticky_taken AND owner STREQUAL "0" AND special IN_LIST sticky_digits))
      velmo_refuse("${folder}" "is writable by others than its owner")
    endif()
  endif()
endfunction()

if(NOT IS_ABSOLUTE "${prefix}")
  message(FATAL_ERROR "Velmo's bundle is not installed: the prefix \"${prefix}\" is not an absolute path")
endif()
# CMake's install takes a backslash for a "/": it would make folders other than those named here.
string(FIND "${prefix}" "\\" backslash)
if(NOT backslash EQUAL -1)
  message(FATAL_ERROR "Velmo's bundle is not installed: the prefix \"${prefix}\" holds a backslash, "
                      "which CMake's install takes for a \"/\"")
endif()
# The prefix is walked as a path, from one "/" to the next, never as a CMake list: there a ";" in a
# folder's name would split it in two and a "[" would join the names up to its "]".
set(folder "")
velmo_check_folder("/" TRUE)
set(rest "${prefix}")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "/" slash)
  if(slash EQUAL -1)
    set(step "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${slash} step)
    math(EXPR slash "${slash} + 1")
    string(SUBSTRING "${rest}" ${slash} -1 rest)
  endif()
  if(step STREQUAL "" OR step STREQUAL ".")
    continue()
  elseif(step STREQUAL "..")
    message(FATAL_ERROR "Velmo's bundle is not installed: the prefix \"${prefix}\" holds \"..\"")
  endif()
  set(folder "${folder}/${step}")
  velmo_check_folder("${folder}" TRUE)
endwhile()
file(GLOB_RECURSE resource_folders LIST_DIRECTORIES true RELATIVE "${VELMO_BUILD_RESOURCES}" "${VELMO_BUILD_RESOURCES}/*")
set(bundle_folders Velmo.app Velmo.app/Contents Velmo.app/Contents/MacOS Velmo.app/Contents/Resources)
list(SORT resource_folders)
foreach(inside IN LISTS resource_folders)
  if(IS_DIRECTORY "${VELMO_BUILD_RESOURCES}/${inside}")
    list(APPEND bundle_folders "Velmo.app/Contents/Resources/${inside}")
  endif()
endforeach()
foreach(inside IN LISTS bundle_folders)
  velmo_check_folder("${folder}/${inside}" FALSE)
endforeach()
