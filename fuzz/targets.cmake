# The fuzz targets, included by the fuzz project (CMakeLists.txt here) and by
# the main build when KV_FUZZ is on; the libraries are built with
# -fsanitize=fuzzer-no-link by the includer.
set(KV_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
function(kv_fuzzer name)
  add_executable(${name} ${KV_FUZZ_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${KV_FUZZ_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
kv_fuzzer(label_load_fuzzer kv_storage)
kv_fuzzer(label_draw_fuzzer kv_storage kv_label_draw)
kv_fuzzer(ini_fuzzer kv_platform)
kv_fuzzer(picture_fuzzer kv_render)
kv_fuzzer(kvt_fuzzer kv_render)
kv_fuzzer(encoders_fuzzer kv_barcode_render)
kv_fuzzer(header_fuzzer kv_headers kv_platform_gdi)
kv_fuzzer(batch_file_fuzzer kv_batch)
kv_fuzzer(dbf_fuzzer kv_data_access)
kv_fuzzer(xlsx_fuzzer kv_data_access)
kv_fuzzer(text_table_fuzzer kv_data_access)
kv_fuzzer(edb_fuzzer kv_platform_edb)
kv_fuzzer(snapshot_fuzzer kv_storage)
# The .xls and Access targets read through the file reader child, as the
# program does; it is built beside them.
kv_fuzzer(xls_fuzzer kv_data_access)
kv_fuzzer(access_fuzzer kv_data_access)
# Its folder comes from one generated file, not from a definition on their
# compiles: those then name no folder and compile alike in every clone.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_reader_dir.cpp CONTENT
     "namespace kv::fuzz { extern const char* const kReaderDir = R\"kv($<TARGET_FILE_DIR:korvant-file-reader>)kv\"; }\n")
add_library(kv_fuzz_reader_dir OBJECT ${CMAKE_BINARY_DIR}/fuzz_reader_dir.cpp)
foreach(t xls_fuzzer access_fuzzer)
  target_link_libraries(${t} PRIVATE kv_fuzz_reader_dir)
  add_dependencies(${t} korvant-file-reader)
endforeach()

# Seeds of each target: the label files and reproducers, or a folder of seeds/.
set(KV_FUZZ_SEEDS_label_load ${KV_FUZZ_DIR}/corpus)
set(KV_FUZZ_SEEDS_label_draw ${KV_FUZZ_DIR}/corpus:${KV_FUZZ_DIR}/seeds/label_draw)
set(KV_FUZZ_SEEDS_header ${KV_FUZZ_DIR}/corpus)
set(KV_FUZZ_SEEDS_snapshot ${KV_FUZZ_DIR}/corpus)
# The sample Access databases beside the project, when they are there.
set(KV_FUZZ_SEEDS_access ${KV_FUZZ_DIR}/seeds/access)
if(IS_DIRECTORY ${KV_FUZZ_DIR}/../../shared/fixtures/access)
  set(KV_FUZZ_SEEDS_access ${KV_FUZZ_SEEDS_access}:${KV_FUZZ_DIR}/../../shared/fixtures/access)
endif()
foreach(t ini picture kvt encoders batch_file dbf xlsx xls text_table edb)
  set(KV_FUZZ_SEEDS_${t} ${KV_FUZZ_DIR}/seeds/${t})
endforeach()
set(KV_FUZZ_TARGETS label_load label_draw header ini picture kvt encoders batch_file dbf xlsx xls text_table access edb snapshot)

# Writes the label seeds that reproduce drawing faults (see its head).
add_executable(make_label_seeds ${KV_FUZZ_DIR}/make_label_seeds.cpp)
target_link_libraries(make_label_seeds PRIVATE kv_storage)
