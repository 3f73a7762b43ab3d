# Writes the camera control's language file: the NVR control's file of the same language with the
# camera's own texts added at the end of its string table.
#   cmake -DBASE=<nvr file> -DEXTRA=<camera strings> -DOUTPUT=<file> -P MergeLanguageFile.cmake
file(READ "${BASE}" base)
file(READ "${EXTRA}" extra)
string(FIND "${base}" "    </StringRS>" position)
if(position EQUAL -1)
  message(FATAL_ERROR "${BASE} has no string table")
endif()
string(SUBSTRING "${base}" 0 ${position} head)
string(SUBSTRING "${base}" ${position} -1 tail)
file(WRITE "${OUTPUT}.tmp" "${head}${extra}${tail}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
