# Makes the publisher key pair once; later builds keep it so the published
# key stays the same.
if(EXISTS ${DIR}/publisher.secret AND EXISTS ${DIR}/publisher.key)
  file(TOUCH_NOCREATE ${DIR}/publisher.secret ${DIR}/publisher.key)
  return()
endif()
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${KSIGN} keygen ${DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ksign keygen failed")
endif()
