# Writes the PEM certificate blocks of INPUT to OUTPUT, one after another with LF line ends and
# nothing else, whatever comments or CR LF line ends the source holds.
file(READ ${INPUT} content)
string(REPLACE "\r" "" content "${content}")
string(REGEX MATCHALL "-----BEGIN CERTIFICATE-----\n[A-Za-z0-9+/=\n]+-----END CERTIFICATE-----" blocks "${content}")
list(LENGTH blocks count)
if(count EQUAL 0)
  message(FATAL_ERROR "No PEM certificates in ${INPUT}")
endif()
list(JOIN blocks "\n" bundle)
file(WRITE ${OUTPUT}.tmp "${bundle}\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
