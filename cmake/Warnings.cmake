# Every target links this to get the same warnings.
add_library(quillaby_warnings INTERFACE)
add_library(quillaby::warnings ALIAS quillaby_warnings)

if(MSVC)
    target_compile_options(quillaby_warnings INTERFACE /W4 $<$<BOOL:${QUILLABY_WARNINGS_AS_ERRORS}>:/WX>)
else()
    target_compile_options(quillaby_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
        $<$<BOOL:${QUILLABY_WARNINGS_AS_ERRORS}>:-Werror>)
endif()
