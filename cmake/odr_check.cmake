# The one-definition check (KV_ODR_CHECK=ON, GCC): every library's objects
# and the program's main linked once with link-time optimisation, where
# GCC compares the definitions of each type and inline function across all
# of them; two different definitions of one name fail the link. The objects
# are the build's own (kv_library compiles them with KV_ODR_COMPILE_OPTIONS),
# so the check compiles only main again. Not part of the default build;
# scripts/check-odr.sh builds it.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
get_property(kv_libraries GLOBAL PROPERTY KV_LIBRARIES)
set(kv_all_objects)
foreach(lib IN LISTS kv_libraries)
  list(APPEND kv_all_objects $<TARGET_OBJECTS:${lib}>)
endforeach()
add_executable(kv_odr_check EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/src/app/main.cpp ${kv_all_objects})
target_compile_options(kv_odr_check PRIVATE ${KV_ODR_COMPILE_OPTIONS})
target_link_libraries(kv_odr_check PRIVATE ${kv_libraries} Qt6::Widgets)
target_link_options(kv_odr_check PRIVATE ${KV_ODR_LINK_OPTIONS})
