# The project's own code is built with warnings on and treated as errors.
function(vtl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    # Game classes derive from one another with data in each; their
    # offsetof checks are well defined on g++ for single inheritance.
    -Wno-invalid-offsetof)
endfunction()

# g++ 12 reports false "may be used uninitialized" inside the standard
# library (std::regex, std::function) when sanitizer instrumentation is on.
if(VTL_SANITIZE OR VTL_TSAN)
  add_compile_options(-Wno-maybe-uninitialized)
endif()
