# Run by cpack on the staged tree before the .deb is made (CPACK_PRE_BUILD_SCRIPTS):
# what Debian policy asks of a binary package beyond the plain install.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(src "${CPACK_TARVO_SOURCE_DIR}/packaging")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

# The changelog names the version being packaged, or the package would lie.
file(STRINGS "${src}/changelog" top LIMIT_COUNT 1)
if(NOT top MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${CPACK_PACKAGE_VERSION}: ${top}")
endif()

# zsh's completion where Debian's zsh looks for a package's.
set(zsh_site "${root}/share/zsh/site-functions")
if(EXISTS "${zsh_site}/_tarvo")
  file(MAKE_DIRECTORY "${root}/share/zsh/vendor-completions")
  file(RENAME "${zsh_site}/_tarvo" "${root}/share/zsh/vendor-completions/_tarvo")
  file(REMOVE_RECURSE "${zsh_site}")
endif()

# Manual pages gzip-compressed, without name or time stamp.
file(GLOB_RECURSE pages "${root}/share/man/*.[1-9]")
foreach(page IN LISTS pages)
  run(gzip -9nf "${page}")
endforeach()

file(MAKE_DIRECTORY "${doc}" "${root}/share/lintian/overrides")
file(COPY_FILE "${src}/copyright" "${doc}/copyright")
file(COPY_FILE "${src}/lintian-overrides" "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
run(sh -c "gzip -9n < \"$0\" > \"$1\"" "${src}/changelog" "${doc}/changelog.gz")

# As dh_strip does: the compiler's notes are of no use in the package.
run("${CPACK_TARVO_STRIP}" --remove-section=.comment --remove-section=.note
    "${root}/bin/${CPACK_PACKAGE_NAME}")

# Modes as policy wants them, whatever the umask of the build.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${root}/bin/${CPACK_PACKAGE_NAME}"
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
