# Writes the camera control's language file: the NVR control's file of the same language with the
# camera's own texts added. The camera's string entries go at the end of the string table; its
# dialog blocks (from the first line that opens a "DialogRS" on) go right after the string table.
#   cmake -DBASE=<nvr file> -DEXTRA=<camera strings> -DOUTPUT=<file> -P MergeLanguageFile.cmake
file(READ "${BASE}" base)
file(READ "${EXTRA}" extra)
set(end_tag "    </StringRS>\n")
string(FIND "${base}" "${end_tag}" position)
if(position EQUAL -1)
  message(FATAL_ERROR "${BASE} has no string table")
endif()
string(LENGTH "${end_tag}" end_length)
math(EXPR after "${position} + ${end_length}")
string(SUBSTRING "${base}" 0 ${position} head)
string(SUBSTRING "${base}" ${after} -1 tail)

set(strings "${extra}")
set(dialogs "")
string(FIND "${extra}" "<DialogRS" dialog_position)
if(NOT dialog_position EQUAL -1)
  # Cut at the start of that line, so that the block keeps its indentation.
  string(SUBSTRING "${extra}" 0 ${dialog_position} before)
  string(FIND "${before}" "\n" line_start REVERSE)
  math(EXPR line_start "${line_start} + 1")
  string(SUBSTRING "${extra}" 0 ${line_start} strings)
  string(SUBSTRING "${extra}" ${line_start} -1 dialogs)
  string(FIND "${strings}" "</DialogRS>" stray)
  if(NOT stray EQUAL -1)
    message(FATAL_ERROR "${EXTRA}: a dialog block closes before the first one opens")
  endif()
endif()
file(WRITE "${OUTPUT}.tmp" "${head}${strings}${end_tag}${dialogs}${tail}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
