# Everything is compiled with libFuzzer's coverage and the sanitizers, but
# only the targets in fuzz/ link libFuzzer's main: the other executables keep
# their own.
if(QUILLABY_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUILLABY_FUZZ needs Clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
