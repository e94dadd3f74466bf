// The request path without the network: the field encryption a model does and the header
// set the security context builds, per request.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/core/security/security_context.h"
#include "platform/foundation/sandbox.h"

namespace {

void useScratchSandbox() {
  static bool done = false;
  if (done) return;
  auto root = std::filesystem::temp_directory_path() / "velmora-bench-sandbox";
  std::filesystem::create_directories(root);
  platform::Sandbox::setRoot(root);
  done = true;
}

// A login's fields under a live key, plus the headers of a request that needs no exchange.
void BM_LoginRequestPath(benchmark::State& state) {
  useScratchSandbox();
  HttpServiceSecurityContext context("0B1E2C3D4E5F60718293A4B5C6D7E8F90");
  context.generateRequestHttpHeader();  // first key and exchange, outside the loop
  context.setSessionId("6E70ED84557779D3591506CCD880A796");
  context.setTerminalUserId("T0001234,01");
  for (auto _ : state) {
    auto account = context.encryptDes("demo01");
    auto password = context.encryptDes("demo1234");
    auto headers = context.generateRequestHttpHeader();
    benchmark::DoNotOptimize(account);
    benchmark::DoNotOptimize(password);
    benchmark::DoNotOptimize(headers);
  }
  state.counters["requests/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoginRequestPath);

// A request whose headers carry a new key exchange: seed, derivation and the RSA step.
void BM_KeyExchangeHeaders(benchmark::State& state) {
  useScratchSandbox();
  HttpServiceSecurityContext context("0B1E2C3D4E5F60718293A4B5C6D7E8F90");
  for (auto _ : state) {
    context.setSeedTimeOut();
    auto headers = context.generateRequestHttpHeader();
    benchmark::DoNotOptimize(headers);
  }
  state.counters["exchanges/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeyExchangeHeaders);

}  // namespace

BENCHMARK_MAIN();
