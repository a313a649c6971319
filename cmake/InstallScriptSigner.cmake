# ZELVO_INSTALL_SCRIPT_SIGNER: the OpenSSH public key whose signatures the
# installer accepts on the remote installation script. Empty (the default): the
# script is run unverified, as it always was.
#
# The value is one line of a .pub file: "<type> <base64 key> [comment]". It ends
# up inside a single-quoted word of a shell line and inside a C string, so it is
# checked here, once: one line, a key type ssh-keygen signs with, the key in
# base64. The comment is dropped. When ssh-keygen is on the build machine it must
# read the key too. The result, "<type> <base64 key>" or empty, is
# ZELVO_INSTALL_SCRIPT_SIGNER_KEY.
function(zelvo_check_install_script_signer value out_var)
  if(value STREQUAL "")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  string(FIND "${value}" "\n" newline)
  string(FIND "${value}" "\r" carriage_return)
  if(NOT newline EQUAL -1 OR NOT carriage_return EQUAL -1)
    message(FATAL_ERROR "ZELVO_INSTALL_SCRIPT_SIGNER must be one line of a .pub file")
  endif()
  string(STRIP "${value}" value)
  set(types ssh-ed25519 sk-ssh-ed25519@openssh.com ecdsa-sha2-nistp256 ecdsa-sha2-nistp384
      ecdsa-sha2-nistp521 sk-ecdsa-sha2-nistp256@openssh.com ssh-rsa)
  # Type, one space, base64 (only its own alphabet), then maybe a comment, which
  # goes nowhere.
  if(NOT value MATCHES "^([a-z0-9@.-]+) +(AAAA[A-Za-z0-9+/]*=?=?)( .*)?$")
    message(FATAL_ERROR "ZELVO_INSTALL_SCRIPT_SIGNER is not an OpenSSH public key line "
                        "(\"<type> <base64 key> [comment]\"): ${value}")
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(key "${CMAKE_MATCH_2}")
  if(NOT type IN_LIST types)
    list(JOIN types ", " known)
    message(FATAL_ERROR "ZELVO_INSTALL_SCRIPT_SIGNER: unknown key type \"${type}\" (known: ${known})")
  endif()
  string(LENGTH "${key}" length)
  math(EXPR remainder "${length} % 4")
  if(NOT remainder EQUAL 0)
    message(FATAL_ERROR "ZELVO_INSTALL_SCRIPT_SIGNER: the key is not whole base64 (${length} characters)")
  endif()
  find_program(ZELVO_SSH_KEYGEN ssh-keygen)
  if(ZELVO_SSH_KEYGEN)
    set(file "${CMAKE_BINARY_DIR}/CMakeFiles/zelvo-install-script-signer.pub")
    file(WRITE "${file}" "${type} ${key}\n")
    execute_process(COMMAND "${ZELVO_SSH_KEYGEN}" -l -f "${file}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE fingerprint ERROR_VARIABLE error
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "ZELVO_INSTALL_SCRIPT_SIGNER: ssh-keygen cannot read the key: ${error}")
    endif()
    message(STATUS "The installation script must be signed by ${fingerprint}")
  endif()
  set(${out_var} "${type} ${key}" PARENT_SCOPE)
endfunction()
