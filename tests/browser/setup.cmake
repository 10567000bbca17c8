# Installs the browser driver's npm packages, exactly as package-lock.json pins them, into
# BINARY_DIR (the build's browser folder), once per version of the lock file. Without chromium
# there is nothing to drive: it says so and installs nothing.
#   cmake -DSOURCE_DIR=tests/browser -DBINARY_DIR=build/browser -P setup.cmake
find_program(CHROMIUM NAMES chromium chromium-browser)
if(NOT CHROMIUM)
  message("chromium is not installed (scripts/bootstrap.sh installs it): the browser tests will be skipped")
  return()
endif()
find_program(NPM npm)
if(NOT NPM)
  message(FATAL_ERROR "npm is not installed: run scripts/bootstrap.sh")
endif()

file(MAKE_DIRECTORY ${BINARY_DIR})
file(COPY_FILE ${SOURCE_DIR}/package.json ${BINARY_DIR}/package.json ONLY_IF_DIFFERENT)
file(COPY_FILE ${SOURCE_DIR}/package-lock.json ${BINARY_DIR}/package-lock.json ONLY_IF_DIFFERENT)
set(stamp ${BINARY_DIR}/node_modules/.installed-lock.json)
if(EXISTS ${stamp})
  file(SHA256 ${stamp} installed)
  file(SHA256 ${SOURCE_DIR}/package-lock.json wanted)
  if(installed STREQUAL wanted)
    return()
  endif()
endif()

# No install scripts: the packages need none, and none of them is to fetch a browser.
execute_process(COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund
                WORKING_DIRECTORY ${BINARY_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci failed in ${BINARY_DIR} (status ${status})")
endif()
file(COPY_FILE ${SOURCE_DIR}/package-lock.json ${stamp})
