// Time of one request on the app scheme: address to path, resolution with
// its fallbacks, Brotli decompression, UTF-8 check of the page, sniffing and
// the response with its headers.

#include "loader_content.hpp"

#include "content/serve.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

constexpr std::string_view k_origin = "orvane://localhost";

void serve_request(benchmark::State& state, std::string_view url) {
    const content::ContentTable table(bench_content::loader);
    // Check once that the path under test is the one the app serves.
    const content::HttpResponse first = content::serve_app_request(table, url, k_origin, k_origin);
    if (first.status != 200 || first.body.empty()) {
        state.SkipWithError("the loader page was not served");
        return;
    }
    for (auto _ : state) {
        content::HttpResponse response = content::serve_app_request(table, url, k_origin, k_origin);
        benchmark::DoNotOptimize(response.body.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(first.body.size()));
}

void BM_IndexHtml(benchmark::State& state) { serve_request(state, "orvane://localhost/index.html"); }
void BM_AppOrigin(benchmark::State& state) { serve_request(state, "orvane://localhost"); }
void BM_DeepPathFallback(benchmark::State& state) { serve_request(state, "orvane://localhost/dashboard/settings"); }

}  // namespace

BENCHMARK(BM_IndexHtml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppOrigin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeepPathFallback)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
