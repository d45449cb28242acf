# The one-definition check (KV_ODR_CHECK=ON, GCC): every library's objects
# and the program's main linked once with link-time optimisation, where
# GCC compares the definitions of each type and inline function across all
# of them; two different definitions of one name fail the link. Build the
# target kv_odr_check (nothing else is needed from that build folder).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "KV_ODR_CHECK needs GCC (its link-time -Wodr)")
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets)
get_property(kv_libraries GLOBAL PROPERTY KV_LIBRARIES)
set(kv_all_objects)
foreach(lib IN LISTS kv_libraries)
  list(APPEND kv_all_objects $<TARGET_OBJECTS:${lib}>)
endforeach()
add_executable(kv_odr_check EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/src/app/main.cpp ${kv_all_objects})
target_link_libraries(kv_odr_check PRIVATE ${kv_libraries} Qt6::Widgets)
target_link_options(kv_odr_check PRIVATE -flto=auto -Wodr -Werror=odr -Werror=lto-type-mismatch)
