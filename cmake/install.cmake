# The release's version, for "ostrel --version" (driver/main.cpp).
target_compile_definitions(ostrel PRIVATE OSTREL_VERSION="${PROJECT_VERSION}")
if(TARGET ostrel_tests)
  target_compile_definitions(ostrel_tests PRIVATE OSTREL_VERSION="${PROJECT_VERSION}")
endif()
