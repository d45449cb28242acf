// Runs the file reader child (korvant-file-reader, file_reader_main.cpp)
// for the libraries that are not safe on damaged files, and takes back what
// it read. The child is started with fork and exec (nothing else runs
// between the two, so the threads of the caller do not matter), with its
// memory, processor time and file writes limited, no network where the
// system allows a namespace of its own, standard input and error on
// /dev/null and standard output a pipe. Its output is read under a byte
// budget and a wall-clock limit; a crash, a limit or a refusal of the child
// is a false result with the reason.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/access/reader_wire.h"

namespace kv {

// The limits for a file of fileBytes bytes: they grow with the file.
struct SandboxLimits {
  std::size_t memoryBytes = 0;  // address space of the child
  int cpuSeconds = 0;
  double wallSeconds = 0;
  std::size_t outputBytes = 0;  // what the parent takes and holds
  static SandboxLimits ForFile(std::size_t fileBytes);
};

// Runs the reader with the arguments (after the program name); out holds
// what it sent. error is the reason on failure.
bool Sandbox_Read(const std::vector<std::string>& args, const SandboxLimits& limits, WireResult& out,
                  std::string& error);

// Runs the reader and hands take each record it sends ('E' and 'Z' taken
// here) as it arrives, none held; take's false ends it.
bool Sandbox_ReadEach(const std::vector<std::string>& args, const SandboxLimits& limits,
                      const std::function<bool(char, std::string_view)>& take, std::string& error);

// Runs a reader that sends one table ('F' fields, then 'R' and 'V' rows):
// the rows go to out as they arrive, none is held.
bool Sandbox_ReadTable(const std::vector<std::string>& args, const SandboxLimits& limits, TableSink& out,
                       std::string& error);

// A reader child that serves a data source (backend_child.h): its process
// and the socket that is its standard input and output.
struct SandboxChild {
  int pid = -1;
  int fd = -1;
};

// Starts the reader with the arguments to serve one data source: like the
// file reader, under an address-space limit of memoryBytes and ended with
// its parent, but with the network, file writes and processor time the
// engines and their client libraries need (the caller bounds each call).
bool Sandbox_StartServer(const std::vector<std::string>& args, std::size_t memoryBytes, SandboxChild& child,
                         std::string& error);

// Closes the socket and waits for the child, ending it first when kill is
// set; the child's wait status.
int Sandbox_End(SandboxChild& child, bool kill);

// Closes the socket, which ends the child, and waits for it; a child not
// gone within a second is ended. The child's wait status.
int Sandbox_Close(SandboxChild& child);

// Where the reader program is (Paths_Helper); tests may point elsewhere.
std::string Sandbox_ReaderPath();

}  // namespace kv
