// Replies decoded per second: a login reply and a 200-row record list, as source text and
// precompiled.
#include <benchmark/benchmark.h>

#include <string>

#include "app/core/lua/lua_reply_decoder.h"
#include "sim/gateway/lua_reply.h"

namespace {

// A login reply as Lua source that assigns one table to data; the text is fixed, so every run
// decodes the same bytes.
std::string loginReply() {
  return R"(data = {responseCode = "00", errMessage = "", merchantId = "898310048990123", )"
         R"(merchantName = "星河便利店", terminalId = "10042317", sessionKey = "8F3A21C07B5E4D19", )"
         R"(lastLogin = 20240611093015, balance = 1234567, feeRate = 0.38, needUpdate = false})";
}

// Record fields are built from the index; for i = 3 that gives amount 1111, fee 6, batchNo "100"
// and traceNo 4. Each record ends with a comma, which Lua table constructors accept, and the final
// "}}" closes records and data.
std::string recordList() {
  std::string body = R"(data = {responseCode = "00", errMessage = "", total = 200, records = {)";
  for (int i = 0; i < 200; ++i) {
    std::string n = std::to_string(i);
    body += R"({orderId = "2024061100)" + n + R"(", amount = )" + std::to_string(1000 + i * 37) +
            R"(, fee = )" + std::to_string(3 + i % 7) + R"(, status = "00", statusText = "交易成功", )" +
            R"(cardNo = "622588******)" + std::to_string(1000 + i) + R"(", cardType = "借记卡", )" +
            R"(time = 20240611)" + std::to_string(100000 + i) + R"(, terminalId = "10042317", )" +
            R"(batchNo = ")" + std::to_string(100 + i / 50) + R"(", traceNo = )" + std::to_string(i + 1) +
            R"(, refundable = true},)";
  }
  return body + "}}";
}

platform::Bytes compiled(const std::string& source) {
  auto chunk = sim::luaCompile(source);
  // Gives an empty body when compilation fails, which the decode loop then reports as an error.
  return chunk ? platform::Bytes(chunk->begin(), chunk->end()) : platform::Bytes();
}

void decodeEach(benchmark::State& state, const platform::Bytes& body) {
  for (auto _ : state) {
    platform::Value reply = decodeResponse(body);
    // An empty decoded value marks the run as failed rather than timing a broken decode.
    if (reply.empty()) state.SkipWithError("reply did not decode");
    benchmark::DoNotOptimize(reply);
  }
  state.counters["replies"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Bytes count the body as given, so source runs and precompiled runs report throughput over
  // different sizes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_LoginReply(benchmark::State& state) {
  std::string source = loginReply();
  decodeEach(state, platform::Bytes(source.begin(), source.end()));
}

void BM_LoginReplyPrecompiled(benchmark::State& state) { decodeEach(state, compiled(loginReply())); }

void BM_RecordList(benchmark::State& state) {
  std::string source = recordList();
  decodeEach(state, platform::Bytes(source.begin(), source.end()));
}

void BM_RecordListPrecompiled(benchmark::State& state) { decodeEach(state, compiled(recordList())); }

BENCHMARK(BM_LoginReply);
BENCHMARK(BM_LoginReplyPrecompiled);
BENCHMARK(BM_RecordList);
BENCHMARK(BM_RecordListPrecompiled);

}  // namespace

// Supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
