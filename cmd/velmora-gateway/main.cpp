// velmora-gateway [--port N] [--bytecode] [--quiet]
// Serves the simulated payment gateway on 127.0.0.1 until interrupted, printing each request.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

#include "sim/gateway/simulated_gateway.h"

namespace {

void usage() {
  std::cerr << "usage: velmora-gateway [--port N] [--bytecode] [--quiet]\n"
               "  --port N     listen on 127.0.0.1:N (default: a free port)\n"
               "  --bytecode   answer with compiled Lua chunks instead of source text\n"
               "  --quiet      do not print the requests\n";
}

}  // namespace

// Options are read in one pass. Anything unknown prints usage and exits 0 only for --help or -h, 2
// otherwise. A trailing --port with no number also lands in that branch.
int main(int argc, char** argv) {
  sim::SimulatedGateway::Options options;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      // The whole argument must be a number in range: "80x" leaves end on the x and fails, and so
      // does 70000.
      if (*end != '\0' || port < 0 || port > 65535) {
        usage();
        return 2;
      }
      options.port = static_cast<uint16_t>(port);
    } else if (arg == "--bytecode") {
      options.bytecodeReplies = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }

  // Block the stop signals before any thread starts, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  sim::SimulatedGateway gateway(options);
  std::mutex printing;
  if (!quiet) {
    gateway.setRequestObserver([&printing](const sim::ReceivedRequest& request) {
      // The lock keeps one request's lines together if the observer runs on more than one thread.
      std::lock_guard<std::mutex> lock(printing);
      std::cout << request.action << " -> " << request.httpStatus << " "
                << (request.responseCode.empty() ? "-" : request.responseCode);
      if (!request.fault.empty()) std::cout << " [" << request.fault << "]";
      // Fields print on one line, with invalid UTF-8 replaced rather than raising an error.
      std::cout << "\n  fields " << request.fields.dump(-1, ' ', false, platform::Value::error_handler_t::replace) << std::endl;
    });
  }
  // Failing to listen exits with 1 before anything is printed to standard output.
  if (!gateway.start()) {
    std::cerr << "velmora-gateway: cannot listen on port " << options.port << "\n";
    return 1;
  }
  std::cout << "velmora-gateway listening at " << gateway.baseUrl() << " (demo merchant demo01 / demo1234)"
            << std::endl;

  int received = 0;
  // Blocks here until SIGINT or SIGTERM arrives, while the gateway keeps serving.
  sigwait(&stopSignals, &received);
  gateway.stop();
  std::cout << "velmora-gateway stopped" << std::endl;
  return 0;
}
