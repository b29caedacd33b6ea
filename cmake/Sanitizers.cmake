# AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer for the
# whole build; undefined behaviour aborts instead of only printing.
if(QUILLABY_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "QUILLABY_SANITIZE needs GCC or Clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
