# Generates the ONVIF bindings in the build tree; run by the build as a script (cmake -P), never by
# hand. Nothing it writes is checked in, and the staged descriptions are only read.
#
# Variables (-D):
#   DESCRIPTIONS  the staged folder: wsdl/, ext/, onvif-typemap.dat
#   WORK          the build folder that receives everything
#   SOURCE_DIR    this folder: the soapcpp2 inputs of the two modules
#   WSDL2H, SOAPCPP2, GSOAP_SHARE (the folder holding import/ and custom/)
#   UNITS         how many translation units the main module is spread over
#
# Steps:
# 1. The descriptions are copied and, in the copy only, the absolute docs.oasis-open.org import
#    locations become relative ones that wsdl2h finds with -I (the other absolute imports are
#    mapped to gSOAP's own headers by the typemap). wsdl2h is pointed at a proxy port that nothing
#    serves, so any import that would still go to the network fails the generation instead.
# 2. wsdl2h turns the device, media, PTZ and imaging services into onvif.h; -O2 drops the schema
#    types that no operation reaches and -P the polymorphic wrappers of xsd:anyType (both shrink
#    the code a fifth without losing a type the operations use).
# 2b. In onvif.h the level of a tt:User becomes a pointer (checked): an absent level is seen.
# 3. soapcpp2 makes the main module (global C++ namespace, SOAP 1.2, client proxies and server
#    objects sharing one context, serializers split 200 to a file) from OnvifBindings.h, which adds
#    the library's own header member to onvif.h. A second run makes the WS-Discovery module
#    (WS-Discovery 2005/04 with WS-Addressing 2004/08) in the C++ namespace Wsdd with the file
#    prefix Wsdd: its types cannot clash with the main module's, and it shares the main module's
#    SOAP header and fault as gSOAP's namespaced modules do.
# 3b. The generated reader of tt:VideoEncoderConfiguration is renamed (checked), so that the library's
#    own reader (VideoEncoderReader.cpp) serves every reply that holds one.
# 3c. The generated enumeration look-ups call the library's own, which also takes a text that
#    differs from one value only in letter case (checked).
# 4. The main module's sources are gathered into UNITS files of about equal size, so that the
#    module compiles as a few translation units that run side by side, each parsing the large
#    generated headers once.

cmake_minimum_required(VERSION 3.25)

foreach(variable DESCRIPTIONS WORK SOURCE_DIR WSDL2H SOAPCPP2 GSOAP_SHARE UNITS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "GenerateOnvifBindings: ${variable} is not set")
  endif()
endforeach()

function(run_tool log_name)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(WRITE "${WORK}/${log_name}.log" "${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${log_name} failed (${result}); see ${WORK}/${log_name}.log:\n${output}")
  endif()
endfunction()

# 1. The working copy of the descriptions.
set(copy "${WORK}/descriptions")
file(REMOVE_RECURSE "${copy}" "${WORK}/soap" "${WORK}/discovery")
file(MAKE_DIRECTORY "${copy}" "${WORK}/soap" "${WORK}/discovery")
file(COPY "${DESCRIPTIONS}/wsdl" "${DESCRIPTIONS}/ext" DESTINATION "${copy}")
file(GLOB_RECURSE described "${copy}/*.wsdl" "${copy}/*.xsd")
foreach(file_name IN LISTS described)
  file(READ "${file_name}" text)
  string(FIND "${text}" "ocation=\"http://docs.oasis-open.org/" found)
  if(found GREATER_EQUAL 0)
    string(REGEX REPLACE "([Ll]ocation=\")http://docs\\.oasis-open\\.org/" "\\1docs.oasis-open.org/"
      text "${text}")
    file(WRITE "${file_name}" "${text}")
  endif()
endforeach()

# 2. onvif.h
set(services
  "${copy}/wsdl/ver10/device/wsdl/devicemgmt.wsdl"
  "${copy}/wsdl/ver10/media/wsdl/media.wsdl"
  "${copy}/wsdl/ver20/ptz/wsdl/ptz.wsdl"
  "${copy}/wsdl/ver20/imaging/wsdl/imaging.wsdl")
run_tool(wsdl2h "${WSDL2H}" -c++11 -x -O2 -P -r127.0.0.1:9
  -t "${DESCRIPTIONS}/onvif-typemap.dat" -I "${copy}/ext" -o "${WORK}/soap/onvif.h" ${services})

# 2b. The level of a tt:User is read into a pointer: the schema requires it, but gSOAP gives an
#    absent required element its default, and the default level (0) is Administrator. With the
#    pointer an entry without a level reads as null and the library skips it. Checked as 3b is.
set(level_member "    tt__UserLevel                        UserLevel                      1;")
set(level_pointer "    tt__UserLevel*                       UserLevel                      1;")
file(READ "${WORK}/soap/onvif.h" text)
string(REPLACE "${level_member}" "" without "${text}")
string(LENGTH "${text}" length_before)
string(LENGTH "${without}" length_without)
string(LENGTH "${level_member}" member_length)
math(EXPR found "(${length_before} - ${length_without}) / ${member_length}")
if(NOT found EQUAL 1)
  message(FATAL_ERROR "GenerateOnvifBindings: the level member of tt:User was found ${found} times "
    "instead of once; an entry without a level could not be told from an Administrator")
endif()
string(REPLACE "${level_member}" "${level_pointer}" text "${text}")
file(WRITE "${WORK}/soap/onvif.h" "${text}")

# 3. The two modules.
set(imports "${GSOAP_SHARE}/import:${GSOAP_SHARE}:${WORK}/soap:${SOURCE_DIR}")
run_tool(soapcpp2-main "${SOAPCPP2}" -2 -j -x -w -L -f250 -c++11 "-I${imports}"
  -d "${WORK}/soap" "${SOURCE_DIR}/OnvifBindings.h")
run_tool(soapcpp2-discovery "${SOAPCPP2}" -2 -C -x -w -L -c++11 -pWsdd -qWsdd "-I${imports}"
  -d "${WORK}/discovery" "${SOURCE_DIR}/DiscoveryBindings.h")

# 3b. The reader of tt:VideoEncoderConfiguration is the library's own (VideoEncoderReader.cpp): the
#    generated definition is renamed, so that every caller (the element dispatcher, the class's
#    soap_in, the readers of the types that hold one) reaches ours by the generated name. The
#    step is checked: the build stops when the generated text is not found exactly once, so that a
#    new gSOAP cannot silently bring the generated reader back.
set(reader_head "SOAP_FMAC3 tt__VideoEncoderConfiguration * SOAP_FMAC4 soap_in_tt__VideoEncoderConfiguration(struct soap *soap, const char *tag, tt__VideoEncoderConfiguration *a, const char *type)\n{")
set(renamed_head "SOAP_FMAC3 tt__VideoEncoderConfiguration * SOAP_FMAC4 soap_in_tt__VideoEncoderConfiguration_AsGenerated(struct soap *soap, const char *tag, tt__VideoEncoderConfiguration *a, const char *type)\n{")
file(GLOB serializer_files "${WORK}/soap/soapC_*.cpp")
set(reader_count 0)
foreach(file_name IN LISTS serializer_files)
  file(READ "${file_name}" text)
  string(FIND "${text}" "${reader_head}" first)
  if(first GREATER_EQUAL 0)
    string(REPLACE "${reader_head}" "${renamed_head}" patched "${text}")
    string(REPLACE "${reader_head}" "" without "${text}")
    string(LENGTH "${text}" length_before)
    string(LENGTH "${without}" length_without)
    string(LENGTH "${reader_head}" head_length)
    math(EXPR found "(${length_before} - ${length_without}) / ${head_length}")
    math(EXPR reader_count "${reader_count} + ${found}")
    file(WRITE "${file_name}" "${patched}")
  endif()
endforeach()
if(NOT reader_count EQUAL 1)
  message(FATAL_ERROR "GenerateOnvifBindings: the generated reader of tt:VideoEncoderConfiguration "
    "was found ${reader_count} times instead of once; the library's own reader cannot replace it")
endif()

# 3c. Enumeration texts are looked up by the library's OnvifEnumCode (OnvifBindingsSupport.cpp)
#    instead of gSOAP's soap_code: the exact text first, then a text that differs from exactly one
#    of the type's values only in letter case (cameras answer "Auto" for AUTO, "On" for ON). The
#    step is checked: the build stops when no generated look-up is found.
set(lookup_call "map = soap_code(soap_codes_")
set(lookup_own "map = OnvifEnumCode(soap_codes_")
string(CONCAT lookup_declaration "struct soap_code_map;\nconst struct soap_code_map* OnvifEnumCode("
  "const struct soap_code_map* pMap, const char* pszText);\n")
set(lookup_count 0)
foreach(file_name IN LISTS serializer_files)
  file(READ "${file_name}" text)
  string(FIND "${text}" "${lookup_call}" first)
  if(first GREATER_EQUAL 0)
    string(REPLACE "${lookup_call}" "${lookup_own}" text "${text}")
    math(EXPR lookup_count "${lookup_count} + 1")
    file(WRITE "${file_name}" "${lookup_declaration}${text}")
  endif()
endforeach()
if(lookup_count EQUAL 0)
  message(FATAL_ERROR "GenerateOnvifBindings: no generated enumeration look-up was found; letter "
    "case in enumeration texts would fail the answers again")
endif()

# 4. The translation units of the main module: the largest file first into the lightest unit.
file(GLOB generated RELATIVE "${WORK}/soap" "${WORK}/soap/soapC_*.cpp"
  "${WORK}/soap/soap*BindingProxy.cpp" "${WORK}/soap/soap*BindingService.cpp")
set(sized "")
foreach(file_name IN LISTS generated)
  file(SIZE "${WORK}/soap/${file_name}" size)
  # Zero-padded so that a text sort is a size sort.
  string(LENGTH "${size}" digits)
  math(EXPR padding "12 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  list(APPEND sized "${zeros}${size}|${file_name}")
endforeach()
list(SORT sized ORDER DESCENDING)
math(EXPR last_unit "${UNITS} - 1")
foreach(unit RANGE ${last_unit})
  set(unit_size_${unit} 0)
  set(unit_files_${unit} "")
endforeach()
foreach(entry IN LISTS sized)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 size)
  list(GET parts 1 file_name)
  math(EXPR size "${size} + 0")
  set(lightest 0)
  foreach(unit RANGE ${last_unit})
    if(unit_size_${unit} LESS unit_size_${lightest})
      set(lightest ${unit})
    endif()
  endforeach()
  math(EXPR unit_size_${lightest} "${unit_size_${lightest}} + ${size}")
  list(APPEND unit_files_${lightest} "${file_name}")
endforeach()
foreach(unit RANGE ${last_unit})
  set(text "/* One translation unit of the generated ONVIF bindings (GenerateOnvifBindings.cmake). */\n")
  list(SORT unit_files_${unit})
  foreach(file_name IN LISTS unit_files_${unit})
    string(APPEND text "#include \"${file_name}\"\n")
  endforeach()
  file(WRITE "${WORK}/OnvifBindingsUnit${unit}.cpp" "${text}")
endforeach()
