# Binds one case form to a small window class and compiles it. A form with "# expect: <line>:
# <name>" comments must fail to build with exactly those errors, each naming the form's file,
# that line and the name; a form without them must build.
#   cmake -DGENERATOR=<FormBindings.cmake> -DFORM=<case.form> -DWORK=<scratch dir>
#         -DCXX=<compiler> -DSOURCE=<project root> -P ExpectBuild.cmake

cmake_minimum_required(VERSION 3.20)

get_filename_component(stem "${FORM}" NAME_WE)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/designed")
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DFORM=${FORM}" "-DOUT=${WORK}/designed/${stem}.h" -P "${GENERATOR}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator refused ${FORM}:\n${err}")
endif()
file(WRITE "${WORK}/window.cpp" "#include \"designed/${stem}.h\"
#include \"ui/Form.h\"
#include \"ui/StdCtrls.h\"

struct TCaseForm : ui::TForm {
  using TForm::TForm;
  ui::TPanel* Panel1 = nullptr;
  void FormCreate(ui::TObject*) {}
};

void Load(TCaseForm& form) { ui::LoadDesignedForm<ui::designed::${stem}Design>(form); }
")
execute_process(
  COMMAND "${CXX}" -std=c++20 -fsyntax-only "-I${SOURCE}" "-I${WORK}" "${WORK}/window.cpp"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND err "${out}")

file(STRINGS "${FORM}" expectations REGEX "^# expect: ")
if(expectations STREQUAL "")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${FORM} should build but did not:\n${err}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "${FORM} built; expected it to stop the build")
endif()
string(REGEX MATCHALL "error: " errors "${err}")
list(LENGTH errors error_count)
list(LENGTH expectations expected_count)
if(NOT error_count EQUAL expected_count)
  message(FATAL_ERROR "expected ${expected_count} errors, got ${error_count}:\n${err}")
endif()
foreach(expectation IN LISTS expectations)
  string(REGEX MATCH "^# expect: ([0-9]+): ([A-Za-z0-9_]+)" _ "${expectation}")
  set(line "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  string(REGEX MATCH "${FORM}:${line}:[0-9]+: error: [^\n]*${name}" found "${err}")
  if(found STREQUAL "")
    message(FATAL_ERROR "expected an error at ${FORM}:${line} naming ${name}; got:\n${err}")
  endif()
endforeach()
