#pragma once

// Starting a program from a multi-threaded process: argv[0] is the absolute
// path of the program and every entry reaches it as one argument, never through
// a command interpreter. Standard input, output and error are the null device,
// and no other descriptor of this process is passed on.
//
// Errors carry the operating system's text for the failure ("No such file or
// directory"); a failure to execute in the child is reported back through a
// close-on-exec pipe, so the call answers only once the program has started.

#include "base/result.hpp"

#include <string>
#include <vector>

namespace open_external {

// Starts the program in a session of its own, through an intermediate process
// that is reaped at once, so the program is not a child of this process and
// leaves no zombie here. Does not wait for the program.
base::Result<void> start_detached(const std::vector<std::string>& argv);

// Runs the program as a child and waits for it; answers its wait status.
base::Result<int> run_and_wait(const std::vector<std::string>& argv);

}  // namespace open_external
